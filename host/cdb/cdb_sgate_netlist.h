// The gate netlist (its nodes in insertion order) and the gate hierarchy a
// front end hands the host: one netlist, the instance it was elaborated for,
// and the state machines of the netlist.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/osi/osi_huge_pages.h"

class CDB_SGATE_NODE;
class CDB_STATE_MACHINE;
class HDB_INSTANCE_NAME;

class CDB_SGATE_NETLIST {
 public:
  // A netlist of a million nodes holds a list of 8 MB.
  using NODE_LIST = std::vector<CDB_SGATE_NODE*, OSI_HUGE_PAGE_ALLOCATOR<CDB_SGATE_NODE*>>;

  CDB_SGATE_NETLIST() = default;
  // Deletes the nodes it took over.
  ~CDB_SGATE_NETLIST();
  CDB_SGATE_NETLIST(const CDB_SGATE_NETLIST&) = delete;
  CDB_SGATE_NETLIST& operator=(const CDB_SGATE_NETLIST&) = delete;

  // Appends the node; with take_over the netlist deletes it. A node in a
  // netlist already is an internal error.
  void add_node(CDB_SGATE_NODE* node, bool take_over);
  // Room for count more nodes, made at once: a large list is not copied
  // into ever larger blocks as it grows.
  void reserve_nodes(size_t count) { m_nodes.reserve(m_nodes.size() + count); }
  // Destroys a node of this netlist; its slot in the walk is skipped from now on.
  void delete_node(CDB_SGATE_NODE* node);
  // Nodes present.
  size_t get_node_count() const { return m_live; }
  // Slots of the walk, deleted nodes' included, and a node's slot (kNoSlot
  // for a node of no slot here).
  static constexpr size_t kNoSlot = ~size_t(0);
  size_t get_slot_count() const { return m_nodes.size(); }
  size_t slot_of(const CDB_SGATE_NODE* node) const;

  // The nodes in insertion order; deleted ones are skipped.
  class NODE_ITERATOR {
   public:
    NODE_ITERATOR(const NODE_LIST* nodes, size_t at) : m_nodes(nodes), m_at(at) { settle(); }
    CDB_SGATE_NODE* operator*() const { return (*m_nodes)[m_at]; }
    NODE_ITERATOR& operator++() {
      ++m_at;
      settle();
      return *this;
    }
    bool operator!=(const NODE_ITERATOR& other) const { return m_at != other.m_at; }
    bool operator==(const NODE_ITERATOR& other) const { return m_at == other.m_at; }

   private:
    void settle() {
      while (m_at < m_nodes->size() && !(*m_nodes)[m_at]) ++m_at;
    }
    const NODE_LIST* m_nodes;
    size_t m_at;
  };
  NODE_ITERATOR begin_node_list() const { return NODE_ITERATOR(&m_nodes, 0); }
  NODE_ITERATOR end_node_list() const { return NODE_ITERATOR(&m_nodes, m_nodes.size()); }
  struct NODE_RANGE {
    const CDB_SGATE_NETLIST* netlist;
    NODE_ITERATOR begin() const { return netlist->begin_node_list(); }
    NODE_ITERATOR end() const { return netlist->end_node_list(); }
  };
  NODE_RANGE nodes() const { return {this}; }

  // The netlist is built for an equivalence-checking tool.
  void initialize_verification_mode() { m_verification_mode = true; }
  bool is_verification_mode() const { return m_verification_mode; }
  // State machines keep the position their reset state had before it was put first.
  void set_keep_orig_reset_position(bool keep) { m_keep_orig_reset_position = keep; }
  bool keeps_orig_reset_position() const { return m_keep_orig_reset_position; }

 private:
  NODE_LIST m_nodes;
  size_t m_live = 0;
  bool m_verification_mode = false;
  bool m_keep_orig_reset_position = false;
};

class CDB_HIERARCHY_BASE {
 public:
  CDB_HIERARCHY_BASE() = default;
  virtual ~CDB_HIERARCHY_BASE();
  CDB_HIERARCHY_BASE(const CDB_HIERARCHY_BASE&) = delete;
  CDB_HIERARCHY_BASE& operator=(const CDB_HIERARCHY_BASE&) = delete;

  // Keeps the instance's hierarchical path ("a|b|c"); null keeps none.
  void set_instance_name(const HDB_INSTANCE_NAME* instance);
  const std::string& get_instance_name() const { return m_instance_path; }
  // The name of the design unit the instance is of (its source component),
  // kept with the path; empty when the instance names none.
  const std::string& get_source_component_name() const { return m_source_component; }

 protected:
  void set_instance_path(const std::string& path) { m_instance_path = path; }
  void set_source_component_name(const std::string& name) { m_source_component = name; }

 private:
  std::string m_instance_path;
  std::string m_source_component;
};

class CDB_SGATE_HIERARCHY : public CDB_HIERARCHY_BASE {
 public:
  CDB_SGATE_HIERARCHY() = default;
  // Deletes its netlist and state machines.
  ~CDB_SGATE_HIERARCHY() override;

  // Takes the netlist over (a netlist set before is deleted).
  void set_netlist(CDB_SGATE_NETLIST* netlist);
  CDB_SGATE_NETLIST* get_netlist() const { return m_netlist; }
  // The machines in the order they were made; the hierarchy owns them.
  std::vector<CDB_STATE_MACHINE*>* get_machines() { return &m_machines; }
  const std::vector<CDB_STATE_MACHINE*>& machines() const { return m_machines; }

  // A deep copy: every node, term, connection, name and machine.
  CDB_SGATE_HIERARCHY* clone() const;

 private:
  CDB_SGATE_NETLIST* m_netlist = nullptr;
  std::vector<CDB_STATE_MACHINE*> m_machines;
};
