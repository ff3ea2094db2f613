// The host's UDM netlist: a database of modules (views of design units), each
// with ports and port buses, nets and net buses, and instances of other
// modules whose instance ports connect to the nets. Every object carries
// properties (udm_property.h); modules also carry string traits.
//
// Objects are made with their static allocate and ended with their deallocate;
// the database owns them all. Modules, nets and instances keep the order they
// were made in. Names are copied into the database. Misuse (a port index out
// of range, a second port at one index, deallocating a module that still has
// instances, moving an instance to a master without one of its connected ports)
// throws a std::exception, as the host's libraries do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/gen/gen_small_pool.h"
#include "host/osi/osi_huge_pages.h"
#include "host/udm/udm_pool.h"
#include "host/udm/udm_property.h"

class DDM_LIBRARY_MANAGER;
class GTN_CONSTRAINT_STMT;
class UDM_RELATIVE_OBJECT;
class UDM_DB;
class UDM_DB_CACHE;
class UDM_INSTANCE;
class UDM_INST_PORT;
class UDM_MODULE;
class UDM_NET;
class UDM_NET_BUS;
class UDM_PORT;
class UDM_PORT_BUS;

// How names are written: a number field, a flag, and the separators of
// hierarchy levels and of bus indices. Objects here answer their own local
// names, so the style does not change them.
struct UDM_NAME_STYLE {
  UDM_NAME_STYLE(int field = 0, bool flag = false, char hierarchy_separator = '/', char index_separator = ':')
      : field(field), flag(flag), hierarchy_separator(hierarchy_separator), index_separator(index_separator) {}
  int field;
  bool flag;
  char hierarchy_separator;
  char index_separator;
};

struct UDM_BOX {
  int left = 0;
  int bottom = 0;
  int right = 0;
  int top = 0;
};

enum UDM_ORIENTATION : int { UDM_ORIENTATION_R0 = 0 };

struct UDM_TRANSFORM {
  UDM_TRANSFORM(int x = 0, int y = 0, UDM_ORIENTATION orientation = UDM_ORIENTATION_R0)
      : x(x), y(y), orientation(orientation) {}
  int x;
  int y;
  UDM_ORIENTATION orientation;
};

// A string trait of modules: a named slot each module may hold a text in.
class UDM_STRING_TRAIT {
 public:
  explicit UDM_STRING_TRAIT(std::string name) : m_name(std::move(name)) {}
  const std::string& get_name() const { return m_name; }

 private:
  std::string m_name;
};

// Objects of one kind in the order they were added, with constant-time
// removal; each object holds its own links.
template <class T>
struct UDM_LINK {
  T* prev = nullptr;
  T* next = nullptr;
};

template <class T, UDM_LINK<T> T::*LINK>
class UDM_LIST {
 public:
  UDM_LIST() = default;
  // (a copy would share the objects' links with this list)
  UDM_LIST(const UDM_LIST&) = delete;
  UDM_LIST& operator=(const UDM_LIST&) = delete;
  class iterator {
   public:
    explicit iterator(T* at) : m_at(at) {}
    T* operator*() const { return m_at; }
    iterator& operator++() {
      m_at = (m_at->*LINK).next;
      return *this;
    }
    bool operator!=(const iterator& other) const { return m_at != other.m_at; }

   private:
    T* m_at;
  };
  iterator begin() const { return iterator(m_first); }
  iterator end() const { return iterator(nullptr); }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T* front() const { return m_first; }

  void push_back(T* object) {
    (object->*LINK).prev = m_last;
    (object->*LINK).next = nullptr;
    (m_last ? (m_last->*LINK).next : m_first) = object;
    m_last = object;
    ++m_size;
  }
  void remove(T* object) {
    UDM_LINK<T>& link = object->*LINK;
    (link.prev ? (link.prev->*LINK).next : m_first) = link.next;
    (link.next ? (link.next->*LINK).prev : m_last) = link.prev;
    link = {};
    --m_size;
  }
  // Takes every object off.
  void clear() {
    for (T* at = m_first; at;) {
      T* next = (at->*LINK).next;
      at->*LINK = {};
      at = next;
    }
    m_first = m_last = nullptr;
    m_size = 0;
  }

 private:
  T* m_first = nullptr;
  T* m_last = nullptr;
  size_t m_size = 0;
};

class UDM_PORT : public UDM_PROPERTY_HOLDER {
 public:
  enum DIRECTION : uint8_t { NONE = 0, INPUT = 1, OUTPUT = 2, BIDIR = 3 };

  // A port of the module at index (below the module's port count, not taken),
  // connected to net when one is given.
  static UDM_PORT* allocate(UDM_MODULE* module, const char* name, unsigned index, UDM_NET* net);
  // Disconnects the port, leaves its bus, drops the instances' pins for it
  // and frees its index.
  void deallocate();

  void set_input(bool on) { set_direction(INPUT, on); }
  void set_output(bool on) { set_direction(OUTPUT, on); }
  void set_bidir(bool on) { set_direction(BIDIR, on); }
  bool is_input() const { return m_direction == INPUT; }
  bool is_output() const { return m_direction == OUTPUT; }
  bool is_bidir() const { return m_direction == BIDIR; }
  DIRECTION get_direction() const { return m_direction; }

  // Moves the port onto net (null disconnects).
  void connect(UDM_NET* net);
  UDM_NET* get_net() const { return m_net; }
  UDM_PORT_BUS* get_bus() const { return m_bus; }
  unsigned get_index() const { return m_index; }
  UDM_MODULE* get_parent() const { return m_module; }
  const char* name() const { return m_name; }
  std::string get_name(const UDM_NAME_STYLE&) const { return m_name; }

  // ---- Changes after creation ----
  // Renames the port (the database keeps the name).
  void set_name(const char* name);
  // The signal is inverted where it meets the port (uutil_set_port_invert).
  bool is_inverted() const { return m_inverted; }
  void set_inverted(bool inverted) { m_inverted = inverted; }

 private:
  friend class UDM_MODULE;
  friend class UDM_NET;
  friend class UDM_PORT_BUS;
  template <class>
  friend class UDM_BUS;
  UDM_PORT(UDM_MODULE* module, const char* name, unsigned index) : m_module(module), m_name(name), m_index(index) {}
  void set_direction(DIRECTION direction, bool on);

  UDM_MODULE* m_module;
  const char* m_name;
  unsigned m_index;
  unsigned m_bus_position = 0;  // where it is in its bus, when in one
  DIRECTION m_direction = NONE;
  bool m_inverted = false;
  UDM_NET* m_net = nullptr;
  UDM_PORT_BUS* m_bus = nullptr;
  UDM_LINK<UDM_PORT> m_net_link;  // among the net's ports
};

// Port buses and net buses: a named range [left:right] whose elements are
// placed by bus index.
template <class ELEMENT>
class UDM_BUS : public UDM_PROPERTY_HOLDER {
 public:
  int get_left() const { return m_left; }
  int get_right() const { return m_right; }
  unsigned get_width() const { return unsigned(m_elements.size()); }
  UDM_MODULE* get_parent() const { return m_module; }
  const char* name() const { return m_name; }
  std::string get_name(const UDM_NAME_STYLE&) const { return m_name; }
  // The element at a bus index, or null.
  ELEMENT* get_element(int index) const {
    const long position = position_of(index);
    return position < 0 ? nullptr : m_elements[size_t(position)];
  }
  // The bus index of the element at a position from the left.
  int index_at(size_t position) const { return m_left <= m_right ? m_left + int(position) : m_left - int(position); }
  const std::vector<ELEMENT*>& elements() const { return m_elements; }

 protected:
  UDM_BUS(UDM_MODULE* module, const char* name, int left, int right);
  // -1 when the index is outside the range.
  long position_of(int index) const {
    const long position = m_left <= m_right ? long(index) - m_left : long(m_left) - index;
    return position < 0 || size_t(position) >= m_elements.size() ? -1 : position;
  }
  // Places the element at the position, out of any bus it was in; the
  // element there before leaves this bus.
  void place(size_t position, ELEMENT* element);
  // Takes the element out of this bus. Each element keeps where it is, so
  // the nets of a wide bus leave it without a search each.
  void take(ELEMENT* element);

  UDM_MODULE* m_module;
  const char* m_name;
  int m_left;
  int m_right;
  std::vector<ELEMENT*> m_elements;
};

class UDM_PORT_BUS : public UDM_BUS<UDM_PORT> {
 public:
  static UDM_PORT_BUS* allocate(UDM_MODULE* module, const char* name, int left, int right);
  void deallocate();
  // Places the port at a bus index, taking it out of any bus it was in.
  void set_port(int index, UDM_PORT* port);
  UDM_PORT* get_port(int index) const { return get_element(index); }
  UDM_PORT* operator[](int index) const { return get_element(index); }
  void remove_port(UDM_PORT* port);
  int get_left_index() const { return m_left; }
  int get_right_index() const { return m_right; }
  // The ports placed, from the left index on.
  std::vector<UDM_PORT*> iter_ports() const;
  // A new range; ports keep their bus index, those outside the range leave
  // the bus.
  void set_indices(int left, int right);

 private:
  friend class UDM_MODULE;
  using UDM_BUS::UDM_BUS;
};

class UDM_NET_BUS : public UDM_BUS<UDM_NET> {
 public:
  static UDM_NET_BUS* allocate(UDM_MODULE* module, const char* name, int left, int right);
  void deallocate();
  // Places the net at a bus index, taking it out of any bus it was in.
  void set_net(int index, UDM_NET* net);
  UDM_NET* get_net(int index) const { return get_element(index); }
  void remove_net(UDM_NET* net);

 private:
  friend class UDM_MODULE;
  using UDM_BUS::UDM_BUS;
};

// The pin of an instance for one port of its master (the port of the same
// index).
class UDM_INST_PORT {
 public:
  // The instance's pin for the master port, on net when one is given; the
  // pin already made for that port when there is one.
  static UDM_INST_PORT* allocate(UDM_INSTANCE* instance, UDM_PORT* master_port, UDM_NET* net);

  // Moves the pin onto net (null disconnects).
  void connect(UDM_NET* net);
  UDM_NET* get_net() const { return m_net; }
  UDM_INSTANCE* get_inst() const { return m_inst; }
  unsigned get_index() const { return m_index; }
  // The master's port, or null when the master no longer has one at the index.
  UDM_PORT* get_master_port() const;
  bool is_input() const;
  bool is_output() const;
  const char* name() const;
  std::string get_name(const UDM_NAME_STYLE&) const { return name(); }
  void disconnect() { connect(nullptr); }
  // The signal is inverted where it meets the pin (uutil_set_iport_invert).
  bool is_inverted() const { return m_inverted; }
  void set_inverted(bool inverted) { m_inverted = inverted; }

 private:
  friend class UDM_INSTANCE;
  friend class UDM_NET;
  UDM_INSTANCE* m_inst = nullptr;  // null: no pin here yet
  UDM_NET* m_net = nullptr;
  UDM_LINK<UDM_INST_PORT> m_net_link;  // among the net's instance ports
  unsigned m_index = 0;
  bool m_inverted = false;
};

class UDM_NET : public UDM_PROPERTY_HOLDER {
 public:
  static UDM_NET* allocate(UDM_MODULE* module, const char* name);
  // Disconnects every port and instance port, leaves its bus and the module.
  void deallocate();

  UDM_MODULE* get_parent() const { return m_module; }
  const char* name() const { return m_name; }
  std::string get_name(const UDM_NAME_STYLE&) const { return m_name; }
  UDM_NET_BUS* get_bus() const { return m_bus; }
  // The module ports and instance ports on the net, in connection order;
  // each port and pin holds its own links, so one leaves a net of any fanout
  // at once (a list searched for it made a clock's pins cost their square).
  using PORT_LIST = UDM_LIST<UDM_PORT, &UDM_PORT::m_net_link>;
  using INST_PORT_LIST = UDM_LIST<UDM_INST_PORT, &UDM_INST_PORT::m_net_link>;
  const PORT_LIST& iter_ports() const { return m_ports; }
  const INST_PORT_LIST& iter_inst_ports() const { return m_inst_ports; }
  // Moves every port and instance port of other onto this net, takes other's
  // place in its bus when this net has none, and deallocates other.
  void merge(UDM_NET* other);

  UDM_LINK<UDM_NET> m_link;

 private:
  friend class UDM_INST_PORT;
  friend class UDM_MODULE;
  friend class UDM_NET_BUS;
  friend class UDM_PORT;
  template <class>
  friend class UDM_BUS;
  UDM_NET(UDM_MODULE* module, const char* name) : m_module(module), m_name(name) {}
  ~UDM_NET() = default;

  UDM_MODULE* m_module;
  const char* m_name;
  UDM_NET_BUS* m_bus = nullptr;
  unsigned m_bus_position = 0;  // where it is in its bus, when in one
  PORT_LIST m_ports;
  INST_PORT_LIST m_inst_ports;
};

class UDM_INSTANCE : public UDM_PROPERTY_HOLDER {
 public:
  // A new instance of master in parent; it has no pins until they are made
  // with UDM_INST_PORT::allocate.
  static UDM_INSTANCE* allocate(UDM_MODULE* parent, const char* name, UDM_MODULE* master,
                                const UDM_TRANSFORM& transform);
  // Disconnects every pin and leaves both modules.
  void deallocate();

  UDM_MODULE* get_parent() const { return m_parent; }
  UDM_MODULE* get_master() const { return m_master; }
  const UDM_TRANSFORM& get_transform() const { return m_transform; }
  const char* name() const { return m_name; }
  std::string get_name(const UDM_NAME_STYLE&) const { return m_name; }
  // The pin of the master port at index, or null when none was made.
  UDM_INST_PORT* get_inst_port_by_index(unsigned index) const;
  // The pins made, in master port order.
  std::vector<UDM_INST_PORT*> iter_inst_ports() const;
  // Calls visit on each pin made, in master port order, without listing them.
  template <class VISIT>
  void for_each_inst_port(VISIT&& visit) const {
    for (unsigned index = 0, limit = pin_limit(); index < limit; ++index)
      if (UDM_INST_PORT* pin = get_inst_port_by_index(index)) visit(pin);
  }
  // Moves the instance to another master: a pin is made for every port of the
  // new master and each connected pin goes to the port of the same name. A
  // connected pin whose name the new master lacks throws std::invalid_argument
  // and leaves the instance unchanged.
  void change_master(UDM_MODULE* master);

  UDM_LINK<UDM_INSTANCE> m_link;         // in the parent
  UDM_LINK<UDM_INSTANCE> m_master_link;  // among the master's instances

 private:
  friend class UDM_INST_PORT;
  friend class UDM_PORT;
  UDM_INSTANCE(UDM_MODULE* parent, const char* name, UDM_MODULE* master, const UDM_TRANSFORM& transform,
               unsigned inline_pins);
  ~UDM_INSTANCE() = default;
  UDM_INST_PORT* inline_pins_begin() const {
    return reinterpret_cast<UDM_INST_PORT*>(const_cast<UDM_INSTANCE*>(this) + 1);
  }
  // The slot of the pin at index, made when missing (for allocate).
  UDM_INST_PORT* slot(unsigned index);
  unsigned pin_limit() const;
  void drop_pins();
  void drop_pin(unsigned index);

  UDM_MODULE* m_parent;
  UDM_MODULE* m_master;
  const char* m_name;
  UDM_TRANSFORM m_transform;
  unsigned m_inline_pins;
  // Pins for master ports beyond the ones the instance was made with; a deque
  // keeps their addresses when it grows.
  std::unique_ptr<std::deque<UDM_INST_PORT>> m_more_pins;
};

class UDM_MODULE : public UDM_PROPERTY_HOLDER {
 public:
  using PORT_BUS_LIST = std::vector<UDM_PORT_BUS*>;
  using NET_LIST = UDM_LIST<UDM_NET, &UDM_NET::m_link>;
  using INSTANCE_LIST = UDM_LIST<UDM_INSTANCE, &UDM_INSTANCE::m_link>;
  using INSTANCE_OF_LIST = UDM_LIST<UDM_INSTANCE, &UDM_INSTANCE::m_master_link>;

  // A new module with room for num_ports ports; a name the database has in
  // that view already throws std::invalid_argument.
  static UDM_MODULE* allocate(UDM_DB* db, const char* name, unsigned num_ports, int view, const UDM_BOX& box,
                              const char* library, int flags);
  // Frees the module and everything in it; it must have no instances left.
  void deallocate();
  // The trait of that name of the database, made when missing; the four texts
  // are the host's descriptions of it.
  static UDM_STRING_TRAIT* find_or_create_string_trait(UDM_DB* db, const char* name, const char*, const char*,
                                                       const char*, const char*);
  void set_value(const UDM_STRING_TRAIT* trait, const std::string& value);
  // Empty when the module holds no text for the trait.
  std::string get_value(const UDM_STRING_TRAIT* trait) const;
  bool has_value(const UDM_STRING_TRAIT* trait) const;

  UDM_DB* get_db() const { return m_db; }
  int get_view() const { return m_view; }
  const char* name() const { return m_name.c_str(); }
  std::string get_name(const UDM_NAME_STYLE&) const { return m_name; }

  // True until the module holds a net or an instance.
  bool is_empty() const { return m_nets.empty() && m_instances.empty(); }
  unsigned get_num_ports() const { return unsigned(m_ports.size()); }
  void increase_num_ports(unsigned count) { m_ports.resize(m_ports.size() + count, nullptr); }
  // Drops the free indices at the end of the port table.
  void update_num_ports();
  UDM_PORT* get_port(unsigned index) const { return index < m_ports.size() ? m_ports[index] : nullptr; }
  // The ports made, in index order.
  std::vector<UDM_PORT*> iter_ports() const;
  // Calls visit on each port made, in index order, without listing them.
  template <class VISIT>
  void for_each_port(VISIT&& visit) const {
    for (UDM_PORT* port : m_ports)
      if (port) visit(port);
  }
  const PORT_BUS_LIST& iter_port_buses() const { return m_port_buses; }
  const NET_LIST& iter_nets() const { return m_nets; }
  const std::vector<UDM_NET_BUS*>& iter_net_buses() const { return m_net_buses; }
  const INSTANCE_LIST& iter_instances() const { return m_instances; }
  // The instances whose master this module is.
  const INSTANCE_OF_LIST& iter_instances_of() const { return m_instances_of; }

  // Design-model details kept by the host's gtn_ and uutil_ functions.
  const std::string& entity_name() const { return m_entity_name; }
  void set_entity_name(const std::string& name) { m_entity_name = name; }
  bool case_sensitive() const { return m_case_sensitive; }
  void set_case_sensitive(bool on) { m_case_sensitive = on; }
  const std::string& library() const { return m_library; }

 private:
  friend class UDM_DB;
  friend class UDM_INSTANCE;
  friend class UDM_NET;
  friend class UDM_NET_BUS;
  friend class UDM_PORT;
  friend class UDM_PORT_BUS;
  UDM_MODULE(UDM_DB* db, const char* name, unsigned num_ports, int view, const char* library);
  ~UDM_MODULE();

  UDM_DB* m_db;
  std::string m_name;
  int m_view;
  std::string m_library;
  std::vector<UDM_PORT*> m_ports;
  PORT_BUS_LIST m_port_buses;
  NET_LIST m_nets;
  std::vector<UDM_NET_BUS*> m_net_buses;
  INSTANCE_LIST m_instances;
  INSTANCE_OF_LIST m_instances_of;
  std::vector<std::pair<const UDM_STRING_TRAIT*, std::string>> m_trait_values;
  std::string m_entity_name;
  bool m_case_sensitive = true;
};

class UDM_DB {
 public:
  explicit UDM_DB(std::string name = "");
  ~UDM_DB();
  UDM_DB(const UDM_DB&) = delete;
  UDM_DB& operator=(const UDM_DB&) = delete;

  const std::string& get_name() const { return m_name; }
  // The module of that name and view, or null; the flag asks for an empty
  // module of that name when there is none.
  UDM_MODULE* find_module(const char* name, int view, bool create);
  UDM_MODULE* get_top_module(int view) const;
  // Makes the module the top module of view 4 (the design's view).
  void set_top_module(UDM_MODULE* module, int view = 4);
  // The modules in the order they were made.
  const std::vector<UDM_MODULE*>& modules() const { return m_modules; }

  const std::vector<std::unique_ptr<UDM_STRING_TRAIT>>& string_traits() const { return m_traits; }
  const std::vector<std::unique_ptr<GTN_CONSTRAINT_STMT>>& constraint_statements() const { return m_statements; }

  // The database's copy of a name; it lives as long as the database.
  const char* keep_name(std::string_view name);
  // The library manager of this database's primitive modules, made on first use.
  DDM_LIBRARY_MANAGER* library_manager();
  // The lookup cache that must hear of objects leaving the database, or null.
  void set_cache(UDM_DB_CACHE* cache) { m_cache = cache; }
  UDM_DB_CACHE* cache() const { return m_cache; }
  // Where the database's ports, nets and instances live.
  UDM_OBJECT_POOL& pool() { return m_pool; }

 private:
  friend class UDM_MODULE;
  friend class GTN_CONSTRAINT_STMT_MANAGER;
  friend class GTN_RELATIVE_OBJECT_MANAGER;
  static std::string module_key(std::string_view name, int view);

  UDM_OBJECT_POOL m_pool;  // first made, last gone: it holds the objects
  std::string m_name;
  std::vector<UDM_MODULE*> m_modules;
  std::unordered_map<std::string, UDM_MODULE*> m_by_name;
  std::unordered_map<int, UDM_MODULE*> m_top;
  std::vector<std::unique_ptr<UDM_STRING_TRAIT>> m_traits;
  std::vector<std::unique_ptr<GTN_CONSTRAINT_STMT>> m_statements;
  std::unordered_map<std::string, std::unique_ptr<UDM_RELATIVE_OBJECT>> m_relative_objects;
  // Declared last but one: primitive modules outlive the instances of them here.
  std::unique_ptr<DDM_LIBRARY_MANAGER> m_library;
  std::vector<OSI_HUGE_BLOCK> m_name_blocks;
  size_t m_block_used = 0;
  size_t m_block_size = 0;
  UDM_DB_CACHE* m_cache = nullptr;
};

// (Defined once the module is complete: a writer asks every pin its name.)
inline UDM_PORT* UDM_INST_PORT::get_master_port() const { return m_inst->get_master()->get_port(m_index); }

inline const char* UDM_INST_PORT::name() const {
  const UDM_PORT* port = get_master_port();
  return port ? port->name() : "";
}
