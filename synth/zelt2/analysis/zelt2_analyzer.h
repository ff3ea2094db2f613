// The exported analyzer: the host's way into the analysis of a project's HDL
// files, and the global clean-up of everything the library keeps between
// calls.
#pragma once

#include <string>
#include <vector>

#include "host/basex/basex_analyzer.h"
#include "zelt2_platform.h"

class HDB_NAMESPACE;
class HDB_SOURCE_FILE;
class ZELT2_ANALYZER_IMPL;

namespace new_verific {

class ZELT2_EXPORT ZELT2_ANALYZER : public BASEX_ANALYZER {
 public:
  // quick_elab selects quick-elaboration mode (a macro tells the HDL).
  explicit ZELT2_ANALYZER(bool quick_elab);
  ~ZELT2_ANALYZER() override;
  // An analyzer's state is its own: copying one would share it, so a second
  // analyzer is made with clone.
  ZELT2_ANALYZER(const ZELT2_ANALYZER&) = delete;
  ZELT2_ANALYZER& operator=(const ZELT2_ANALYZER&) = delete;

  // Not supported: use auto_discover_and_analyze_files. An internal error.
  bool analyze(BASEX_ANALYZE_INFO* info) override;
  // A new analyzer of the same mode that has analysed nothing yet; the
  // segment is not used.
  BASEX_ANALYZER* clone(MEM_SEGMENT* segment) override;

  // Analyses the project's files (with the files the kit discovers) and
  // registers every new design unit in the namespace and in info's list.
  // top may be null or empty. True when every file analysed without error.
  bool auto_discover_and_analyze_files(BASEX_ANALYZE_INFO* info, HDB_NAMESPACE* ns,
                                       std::vector<HDB_SOURCE_FILE*>* files, const char* top);
  // Analyses one file again; registers no design unit.
  bool re_analyze_source_file(HDB_SOURCE_FILE* file, HDB_NAMESPACE* ns);

  // A parameter value as Verilog or VHDL text: on success value becomes the
  // kit's printed form of it; on failure value stays and error names it.
  // True when error is empty (pass it empty).
  static bool convert_kii_parameter_to_verilog(std::string& value, std::string& error);
  static bool convert_kii_parameter_to_vhdl(std::string& value, std::string& error);

  // Releases everything the library keeps between calls and resets the kit,
  // so that the next analysis works as in a fresh process.
  static void delete_all_zelt_static_data();

 private:
  ZELT2_ANALYZER_IMPL* m_impl;
};

}  // namespace new_verific
