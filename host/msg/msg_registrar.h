// Registration of message numbers with their types, and the memory-accounting
// objects that every module constructs at load.
#pragma once

#include <cstddef>
#include <string>

#include "host/msg/msg_base.h"

class MSG_ID_REGISTRAR {
 public:
  MSG_ID_REGISTRAR(const unsigned* ids, const MSG_POST_TYPE* types, size_t count);
  ~MSG_ID_REGISTRAR();
  MSG_ID_REGISTRAR(const MSG_ID_REGISTRAR&) = delete;
  MSG_ID_REGISTRAR& operator=(const MSG_ID_REGISTRAR&) = delete;

  // What the host knows of a number; false when it was never registered.
  static bool registered_type(unsigned id, MSG_POST_TYPE* type);
  static size_t registered_count();

 private:
  // The caller's tables, which outlive the object.
  const unsigned* m_ids;
  const MSG_POST_TYPE* m_types;
  size_t m_count;
};

class MEM_INITIALIZER {
 public:
  explicit MEM_INITIALIZER(const char* module);
  ~MEM_INITIALIZER();
  MEM_INITIALIZER(const MEM_INITIALIZER&) = delete;
  MEM_INITIALIZER& operator=(const MEM_INITIALIZER&) = delete;

  // Live objects constructed under this module name.
  static size_t count(const char* module);

 private:
  // A copy: the caller's text need not outlive the object.
  std::string m_module;
};
