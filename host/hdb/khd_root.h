// The host's projects: the root, its open projects, each project's snapshot and
// the snapshot's named models. One project is current: the one of the empty name.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/hdb/hdb_model.h"

class KHD_MODELS {
 public:
  // The model of that name, or null when there is none; with must_exist a
  // missing model is an internal error instead.
  KHD_MODEL* get_model(const std::string& name, bool must_exist) const;
  // Takes the model over, replacing one of the same name.
  KHD_MODEL* add_model(const std::string& name, std::unique_ptr<KHD_MODEL> model);
  void remove_model(const std::string& name);

 private:
  std::map<std::string, std::unique_ptr<KHD_MODEL>> m_models;
};

class KHD_SNAPSHOT {
 public:
  KHD_MODELS* get_models() { return &m_models; }

 private:
  KHD_MODELS m_models;
};

class KHD_PROJECT {
 public:
  explicit KHD_PROJECT(const std::string& name) : m_name(name) {}
  const std::string& get_name() const { return m_name; }
  KHD_SNAPSHOT* get_snapshot() { return &m_snapshot; }

 private:
  std::string m_name;
  KHD_SNAPSHOT m_snapshot;
};

class KHD_ROOT {
 public:
  static KHD_ROOT* get();

  // The project of that name; the empty name is the current project. Null
  // when there is no such project.
  KHD_PROJECT* get_project(const std::string& name) const;
  // Opens a project (a new one when none has that name) and makes it current.
  KHD_PROJECT* open_project(const std::string& name);
  // Closes the project; when it was current, no project is current.
  void close_project(const std::string& name);

 private:
  std::map<std::string, std::unique_ptr<KHD_PROJECT>> m_projects;
  KHD_PROJECT* m_current = nullptr;
};
