// The exported extractor: the host's way to elaborate one design unit
// top-down and get its netlists. Each request either converts a netlist an
// earlier request stored for a component, or sets the kit up (library search
// order, runtime flags), elaborates, applies the host's parameter values,
// registers $readmem data files, renames escaped names and converts the
// netlist, or in quick elaboration extracts the IP information.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "zelt2_platform.h"

class BASEX_ELABORATE_INFO;
class HDB_ENTITY;

namespace new_verific {

class ZELT2_ANALYZER;
class ZELT2_ENTITY_EXISTENCE_CHECKER;

class ZELT2_EXPORT ZELT2_EXTRACTOR {
 public:
  // Reads "zelt2_verbose". The analyzer, if any, re-analyses the file of a
  // unit the kit no longer knows; neither it nor the checker is owned.
  explicit ZELT2_EXTRACTOR(ZELT2_ANALYZER* analyzer = nullptr);

  void set_entity_existence_checker(ZELT2_ENTITY_EXISTENCE_CHECKER* checker) { m_entity_checker = checker; }

  // Elaborates top (a Verilog module when is_verilog, else a VHDL entity or
  // configuration) in the library of the unit the context elaborates, with
  // the secondary tops for hierarchy-tree elaboration. report_search_order
  // shows the library search order; check_ksf_parameters warns of KSF
  // parameters the unit does not have; quick_elab extracts the IP
  // information instead of converting. True on success.
  bool extract_hierarchy(const char* top, std::vector<HDB_ENTITY*>& secondary_tops,
                         BASEX_ELABORATE_INFO* elaborate_info, bool is_verilog, bool report_search_order,
                         bool check_ksf_parameters, bool quick_elab);

  // Forgets every stored netlist; the next use starts an empty store.
  static void clear_topdown_mgr();

 private:
  // Registers the data files this request's elaboration read with $readmemh
  // / $readmemb as project source files, leaving files the namespace knows.
  void register_readmem_files_into_hdb(BASEX_ELABORATE_INFO* elaborate_info);
  // Appends the module's parameter names in declaration order; re-analyses
  // the file of the unit being elaborated when the kit does not know the
  // module (still unknown: an internal error).
  void get_expected_parameters_verilog(const char* module, const char* library, std::vector<std::string>& parameters,
                                       BASEX_ELABORATE_INFO* elaborate_info);

  bool m_verbose;
  ZELT2_ANALYZER* m_analyzer;
  ZELT2_ENTITY_EXISTENCE_CHECKER* m_entity_checker = nullptr;
  // How many data files the kit had read when this request began to
  // elaborate: the files after them are this request's.
  size_t m_readmem_mark = 0;
};

}  // namespace new_verific
