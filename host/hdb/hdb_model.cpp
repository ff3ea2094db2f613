/*
 * Answers the model's class-name text, and logs each namespace request before answering it.
 */
#include "host/hdb/hdb_model.h"

#include "host/msg/msg_call_log.h"

const char* const HDB_MODEL::s_model_type_string = "HDB_MODEL";

HDB_NAMESPACE* HDB_MODEL::get_namespace() const {
  MSG_CALL_LOG::record("HDB_MODEL::get_namespace");
  return m_namespace;
}
