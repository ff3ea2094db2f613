// The project kovane_hdl analyses: a namespace built from the command line
// (settings, macros, source files with their libraries), the search paths
// and target part of the host, and the current host project whose "names"
// model is that namespace.
#pragma once

#include <string>
#include <vector>

#include "cli_options.h"
#include "host/hdb/hdb_namespace.h"

class CLI_PROJECT {
 public:
  CLI_PROJECT();
  ~CLI_PROJECT();
  CLI_PROJECT(const CLI_PROJECT&) = delete;
  CLI_PROJECT& operator=(const CLI_PROJECT&) = delete;

  // False with the reason for a setting the host refuses (an unknown part).
  bool configure(const CLI_OPTIONS& options, std::string* error);

  HDB_NAMESPACE* name_space() { return &m_namespace; }
  std::vector<HDB_SOURCE_FILE*>* files() { return &m_files; }

 private:
  HDB_NAMESPACE m_namespace;
  std::vector<HDB_SOURCE_FILE*> m_files;
};
