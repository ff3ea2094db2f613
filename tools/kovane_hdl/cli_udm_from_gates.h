// The UDM netlist of kovane_hdl: the gate hierarchies the elaboration built,
// converted through the library's UDM exports as a host converts them (the
// top first, then each component below its parent, every hierarchy
// registered after its conversion), written as JSON.
#pragma once

#include <memory>
#include <string>
#include <vector>

class BASEX_ELABORATE_RECORD;

class CLI_UDM_FROM_GATES {
 public:
  CLI_UDM_FROM_GATES();
  // Empties the exports' component registrations, also when a conversion
  // stopped.
  ~CLI_UDM_FROM_GATES();
  CLI_UDM_FROM_GATES(const CLI_UDM_FROM_GATES&) = delete;
  CLI_UDM_FROM_GATES& operator=(const CLI_UDM_FROM_GATES&) = delete;

  // Takes the record's gate hierarchy over and converts it; the first record
  // is the top's, every later one's parent came before it. A hierarchy
  // without component nodes is no later conversion's parent: it goes at
  // once, so the next hierarchies take its memory.
  void convert(BASEX_ELABORATE_RECORD& from);
  // Writes the converted netlist to path; false, with a line saying why, when
  // the top had no hierarchy or the file cannot be written. One line says
  // what was written. The database and its records go to kept, for the
  // process's end.
  bool write(const std::string& path, std::vector<std::string>* lines, std::shared_ptr<void>* kept);

 private:
  struct CONVERTED;
  std::shared_ptr<CONVERTED> m_converted;
  bool m_no_top = false;  // the top came without a hierarchy: nothing is converted
};
