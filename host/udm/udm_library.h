// The library of primitive modules: front ends describe a gate (its master
// name, subtype and port counts or widths) in a request and get the module
// that stands for such gates, made once per description in the library's own
// database.
//
// Each primitive module carries "GTN:LIB:sgate_type", "GTN:LIB:sgate_subtype",
// "GTN:LIB:master" and "GTN:LIB:input_left_index", the index of its first
// input port: the output is port 0 and the inputs follow it in the order of
// the master's table (buffers i; gates i0..; DFFE d, clk, clrn, prn, ena;
// LATCH d, ena, aload, clrn, prn; IO_BUF i, oe; MUX21 a, b, s). Operators
// ("OPER") have the ports of their subtype: buses named a, b, amount, sel,
// data and o, written "<bus>[k]" from the most significant bit, and the single
// ports cin, cout and en.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/udm/udm_property.h"

class UDM_DB;
class UDM_MODULE;

// Request names ("GTN:LPRQ:master", "GTN:LPRQ:sgate_subtype", ...) to values.
using DDM_LIBRARY_REQUEST = std::map<std::string, UDM_PROPERTY_VALUE>;

class DDM_LIBRARY_MANAGER {
 public:
  DDM_LIBRARY_MANAGER();
  virtual ~DDM_LIBRARY_MANAGER();
  DDM_LIBRARY_MANAGER(const DDM_LIBRARY_MANAGER&) = delete;
  DDM_LIBRARY_MANAGER& operator=(const DDM_LIBRARY_MANAGER&) = delete;

  // The primitive module for the request, or null when the request names no
  // known master, lacks a count the master needs, or holds a value of the
  // wrong kind.
  virtual UDM_MODULE* get_module(const DDM_LIBRARY_REQUEST& request);
  // Requests answered so far, those that made a module included.
  unsigned requests() const { return m_requests; }
  UDM_DB* library_db() const { return m_db.get(); }
  // A module of this library (outputs first, as the masters' tables list them).
  bool is_lib_cell(const UDM_MODULE* module) const;

 private:
  std::unique_ptr<UDM_DB> m_db;
  unsigned m_requests = 0;
};
