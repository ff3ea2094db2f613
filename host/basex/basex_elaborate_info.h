// The host's elaboration context: what a front end asks about the design unit
// it elaborates, and where it hands its results. The host implements it for
// each elaboration request.
#pragma once

class CMP_FACADE;
class HDB_NAMESPACE;

class BASEX_ELABORATE_INFO {
 public:
  BASEX_ELABORATE_INFO() = default;
  virtual ~BASEX_ELABORATE_INFO();
  BASEX_ELABORATE_INFO(const BASEX_ELABORATE_INFO&) = delete;
  BASEX_ELABORATE_INFO& operator=(const BASEX_ELABORATE_INFO&) = delete;

  // ---- Side outputs ----
  // The project namespace of the request.
  virtual HDB_NAMESPACE* get_namespace() const = 0;
  // The compiler facade of the current compilation.
  virtual CMP_FACADE* get_compiler_facade() const = 0;
};
