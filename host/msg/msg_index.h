// The host's message index: numbers the user has disabled outright.
#pragma once

#include <set>

class MSG_INDEX {
 public:
  static MSG_INDEX* get_default_index();
  bool is_id_disabled(unsigned id) const;
  void disable_id(unsigned id) { m_disabled.insert(id); }
  void enable_id(unsigned id) { m_disabled.erase(id); }
  void clear() { m_disabled.clear(); }

 private:
  std::set<unsigned> m_disabled;
};
