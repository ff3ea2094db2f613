// Broken invariants. report() does not return: this host throws an exception
// of its own type, deliberately not a std::exception, so that code catching
// std::exception to report it cannot swallow an internal error.
#pragma once

#include <string>

class MSG_INTERNAL_ERROR_EXCEPTION {
 public:
  MSG_INTERNAL_ERROR_EXCEPTION(std::string condition, std::string tag, std::string file, int line)
      : m_condition(std::move(condition)), m_tag(std::move(tag)), m_file(std::move(file)), m_line(line) {}
  const std::string& condition() const { return m_condition; }
  const std::string& tag() const { return m_tag; }
  const std::string& file() const { return m_file; }
  int line() const { return m_line; }
  // "Internal Error: <tag>: <condition> (<file>:<line>)"
  std::string text() const;

 private:
  std::string m_condition;
  std::string m_tag;
  std::string m_file;
  int m_line;
};

class MSG_INTERNAL_ERROR {
 public:
  [[noreturn]] static void report(const char* condition, const char* tag, const char* file, int line);
};
