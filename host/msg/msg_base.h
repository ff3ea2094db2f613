// Host messages: the base with its text and number, the postable message, the
// three kinds and the null twins that accept everything and show nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>
#include <cstdarg>

class MSG_REPORT;

// Registered type of a message number.
enum MSG_POST_TYPE : unsigned { MSG_POST_TYPE_ERROR = 0, MSG_POST_TYPE_INFO = 1, MSG_POST_TYPE_WARNING = 2 };

// A place a message or a design unit refers to; the host copies what it keeps.
class MSG_LOCATION_SCHEMA {
 public:
  virtual ~MSG_LOCATION_SCHEMA() = default;
  virtual MSG_LOCATION_SCHEMA* clone() const = 0;
};

// A place in a source file. Copies share the file's text, so the many
// places kept in one file (a design unit each) hold its path once.
class MSG_TEXT_LOCATION_SCHEMA : public MSG_LOCATION_SCHEMA {
 public:
  MSG_TEXT_LOCATION_SCHEMA(const std::string& file, int line, int column)
      : MSG_TEXT_LOCATION_SCHEMA(std::make_shared<const std::string>(file), line, column) {}
  // The file's text as another place already holds it (never null).
  MSG_TEXT_LOCATION_SCHEMA(std::shared_ptr<const std::string> file, int line, int column)
      : m_file(std::move(file)), m_line(line), m_column(column) {}
  MSG_LOCATION_SCHEMA* clone() const override { return new MSG_TEXT_LOCATION_SCHEMA(*this); }
  const std::string& get_file() const { return *m_file; }
  int get_line() const { return m_line; }
  int get_column() const { return m_column; }

 private:
  std::shared_ptr<const std::string> m_file;
  int m_line;
  int m_column;
};

class MSG_BASE {
 public:
  explicit MSG_BASE(MSG_REPORT* report);
  virtual ~MSG_BASE();
  MSG_BASE(const MSG_BASE&) = delete;
  MSG_BASE& operator=(const MSG_BASE&) = delete;

  // Sets the text from a format whose placeholders are "%N!L!" (N from 1,
  // L one of s d c x u) followed by one value per placeholder number, in
  // number order: s as const char*, d and c as int, x and u as unsigned.
  // The symbolic name is what follows the last '/' of the format when that is
  // an upper-case name; placeholders stand only in the text before it.
  virtual void fill_args(const char* format, ...);
  virtual void vfill_args(const char* format, va_list args);
  virtual void set_severity_level(int level);
  virtual void set_id(unsigned id);
  unsigned get_id() const { return m_id; }

  // A bare message, such as a probe of a number's shown state, is never
  // posted; it counts as information.
  virtual MSG_POST_TYPE get_type() const { return MSG_POST_TYPE_INFO; }
  // True for a null twin: it carries nothing and posts nothing.
  virtual bool is_null() const { return false; }

  const std::string& get_text() const { return m_text; }
  const std::string& get_name() const { return m_name; }
  const std::string& get_format() const { return m_format; }
  // The arguments as they were shown, in placeholder-number order.
  const std::vector<std::string>& get_args() const { return m_args; }
  // -1 when no severity level was set.
  int get_severity_level() const { return m_severity_level; }
  MSG_REPORT* get_report() const { return m_report; }

 private:
  MSG_REPORT* m_report;
  unsigned m_id = 0;
  int m_severity_level = -1;
  std::string m_format;
  std::string m_text;
  std::string m_name;
  std::vector<std::string> m_args;
};

struct MSG_LOCATION {
  std::string file;
  int line = 0;
  int column = 0;
};

class MSG_POST : public MSG_BASE {
 public:
  using MSG_BASE::MSG_BASE;

  virtual void add_location(const std::string& path, const MSG_TEXT_LOCATION_SCHEMA* location,
                            const std::string& entity, const std::string& instance);
  virtual void set_hierarchy_path(const std::string& path);
  // Shows the message on its report (the default report when built with none),
  // unless the report suppresses its number.
  virtual void post();

  const std::vector<MSG_LOCATION>& get_locations() const { return m_locations; }
  const std::string& get_hierarchy_path() const { return m_hierarchy_path; }

 private:
  std::vector<MSG_LOCATION> m_locations;
  std::string m_hierarchy_path;
};

class MSG_E : public MSG_POST {
 public:
  explicit MSG_E(MSG_REPORT* report) : MSG_POST(report) {}
  MSG_POST_TYPE get_type() const override { return MSG_POST_TYPE_ERROR; }
};

class MSG_W : public MSG_POST {
 public:
  explicit MSG_W(MSG_REPORT* report) : MSG_POST(report) {}
  MSG_POST_TYPE get_type() const override { return MSG_POST_TYPE_WARNING; }
};

class MSG_I : public MSG_POST {
 public:
  explicit MSG_I(MSG_REPORT* report) : MSG_POST(report) {}
  MSG_POST_TYPE get_type() const override { return MSG_POST_TYPE_INFO; }
};

// Null twins: every operation is accepted and changes nothing.
template <class KIND>
class MSG_NULL_TWIN : public KIND {
 public:
  MSG_NULL_TWIN() : KIND(nullptr) {}
  bool is_null() const override { return true; }
  void fill_args(const char*, ...) override {}
  void vfill_args(const char*, va_list) override {}
  void set_severity_level(int) override {}
  void set_id(unsigned) override {}
  void add_location(const std::string&, const MSG_TEXT_LOCATION_SCHEMA*, const std::string&,
                    const std::string&) override {}
  void set_hierarchy_path(const std::string&) override {}
  void post() override {}
};

class MSG_W_NULL : public MSG_NULL_TWIN<MSG_W> {};
class MSG_I_NULL : public MSG_NULL_TWIN<MSG_I> {};
