// Constraint statements of a UDM database: a command with a source file and
// line, flags, and arguments that are texts or collections of objects named
// relative to a module. The source-level assignments of a design are kept
// this way ("source_assignment").
#pragma once

#include <memory>
#include <string>
#include <vector>

class UDM_DB;
class UDM_MODULE;

// An object named relative to a module: type 1 the module itself, type 0 the
// object of that name inside it.
class UDM_RELATIVE_OBJECT {
 public:
  UDM_RELATIVE_OBJECT(int type, std::string module_name, std::string name)
      : m_type(type), m_module_name(std::move(module_name)), m_name(std::move(name)) {}
  int get_type() const { return m_type; }
  const std::string& get_module_name() const { return m_module_name; }
  const std::string& get_name() const { return m_name; }

 private:
  int m_type;
  std::string m_module_name;
  std::string m_name;
};

class UDM_CONSTRAINT_COLLECTION {
 public:
  // A new empty collection; the argument it is put in takes it over.
  static UDM_CONSTRAINT_COLLECTION* allocate() { return new UDM_CONSTRAINT_COLLECTION(); }
  // The object stays its manager's.
  void add_relative_object(const UDM_RELATIVE_OBJECT* object) { m_objects.push_back(object); }
  const std::vector<const UDM_RELATIVE_OBJECT*>& objects() const { return m_objects; }

 private:
  UDM_CONSTRAINT_COLLECTION() = default;
  std::vector<const UDM_RELATIVE_OBJECT*> m_objects;
};

class UDM_CONSTRAINT_ARG {
 public:
  enum VALUE_TYPE : int { COLLECTION_VALUE = 4, STRING_VALUE = 5 };

  // New arguments; the statement they are added to takes them over.
  static UDM_CONSTRAINT_ARG* allocate_string_arg(const char* name, const char* value);
  static UDM_CONSTRAINT_ARG* allocate_collection_arg(const char* name, UDM_CONSTRAINT_COLLECTION* collection);
  ~UDM_CONSTRAINT_ARG();

  const std::string& get_name() const { return m_name; }
  VALUE_TYPE get_value_type() const { return m_type; }
  const std::string& get_string_value() const { return m_text; }
  // Null for a string argument.
  const UDM_CONSTRAINT_COLLECTION* get_collection() const { return m_collection.get(); }

 private:
  UDM_CONSTRAINT_ARG(std::string name, VALUE_TYPE type) : m_name(std::move(name)), m_type(type) {}
  std::string m_name;
  VALUE_TYPE m_type;
  std::string m_text;
  std::unique_ptr<UDM_CONSTRAINT_COLLECTION> m_collection;
};

class UDM_CONSTRAINT_STMT {
 public:
  virtual ~UDM_CONSTRAINT_STMT();
  // Takes the argument over; arguments keep the order they were added in.
  void add_constraint_arg(UDM_CONSTRAINT_ARG* argument) { m_arguments.emplace_back(argument); }
  const std::vector<std::unique_ptr<UDM_CONSTRAINT_ARG>>& arguments() const { return m_arguments; }
  // The argument of that name, or null.
  const UDM_CONSTRAINT_ARG* find_argument(const std::string& name) const;

 private:
  std::vector<std::unique_ptr<UDM_CONSTRAINT_ARG>> m_arguments;
};

class GTN_CONSTRAINT_STMT : public UDM_CONSTRAINT_STMT {
 public:
  GTN_CONSTRAINT_STMT(std::string command, std::string file, int line)
      : m_command(std::move(command)), m_file(std::move(file)), m_line(line) {}
  const std::string& get_command() const { return m_command; }
  const std::string& get_file() const { return m_file; }
  int get_line() const { return m_line; }
  void set_flag(unsigned flag) { m_flags |= 1u << flag; }
  bool has_flag(unsigned flag) const { return flag < 32 && (m_flags >> flag & 1u); }

 private:
  std::string m_command;
  std::string m_file;
  int m_line;
  unsigned m_flags = 0;
};

class GTN_CONSTRAINT_STMT_MANAGER {
 public:
  static GTN_CONSTRAINT_STMT_MANAGER* get();
  // A new statement kept by the database, in the order made; null without a
  // database.
  GTN_CONSTRAINT_STMT* create(UDM_DB* db, const char* command, const std::string& file, int line);
};

class GTN_RELATIVE_OBJECT_MANAGER {
 public:
  static GTN_RELATIVE_OBJECT_MANAGER* get();
  // The database's object of that type, module and name, made on first use.
  const UDM_RELATIVE_OBJECT* find_or_create_relative_object(UDM_DB* db, int type, const UDM_MODULE* module,
                                                            const char* name);
};

// A name holds a wildcard ('*' or '?').
bool dcl_has_wildcards(const char* name);
