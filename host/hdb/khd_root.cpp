/*
 * Holds the process-wide root of open projects, each with a snapshot of named models. open_project
 * makes a project current, get_project with an empty name returns that project, and close_project
 * clears it when the current project closes.
 */
#include "host/hdb/khd_root.h"

#include "host/msg/msg_call_log.h"
#include "host/msg/msg_internal_error.h"

KHD_MODEL* KHD_MODELS::get_model(const std::string& name, bool must_exist) const {
  MSG_CALL_LOG::record("KHD_MODELS::get_model " + name);
  auto found = m_models.find(name);
  if (found != m_models.end()) return found->second.get();
  if (must_exist)
    MSG_INTERNAL_ERROR::report(("model " + name + " exists").c_str(), "KHD", "host/hdb/khd_root.cpp", __LINE__);
  return nullptr;
}

KHD_MODEL* KHD_MODELS::add_model(const std::string& name, std::unique_ptr<KHD_MODEL> model) {
  // operator[] creates an empty slot for a new name, so one call both adds and replaces; a
  // replaced model is destroyed.
  std::unique_ptr<KHD_MODEL>& slot = m_models[name];
  slot = std::move(model);
  return slot.get();
}

void KHD_MODELS::remove_model(const std::string& name) { m_models.erase(name); }

KHD_ROOT* KHD_ROOT::get() {
  // A function-local static, built on first use and shared by every caller.
  static KHD_ROOT root;
  return &root;
}

KHD_PROJECT* KHD_ROOT::get_project(const std::string& name) const {
  MSG_CALL_LOG::record("KHD_ROOT::get_project " + name);
  if (name.empty()) return m_current;
  auto found = m_projects.find(name);
  return found == m_projects.end() ? nullptr : found->second.get();
}

KHD_PROJECT* KHD_ROOT::open_project(const std::string& name) {
  std::unique_ptr<KHD_PROJECT>& slot = m_projects[name];
  // Reopening an existing name keeps its project and snapshot and only makes it current.
  if (!slot) slot = std::make_unique<KHD_PROJECT>(name);
  m_current = slot.get();
  return m_current;
}

void KHD_ROOT::close_project(const std::string& name) {
  auto found = m_projects.find(name);
  if (found == m_projects.end()) return;
  // Cleared before the erase so m_current never points at a destroyed project.
  if (m_current == found->second.get()) m_current = nullptr;
  m_projects.erase(found);
}
