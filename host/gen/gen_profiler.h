// The host's profiler: a section is timed for the life of a GEN_PROFILER
// object. Sections are summed by (tag, section name) in the order they were
// first entered; tests read the record to see which sections ran.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct GEN_PROFILER_SECTION {
  std::string tag;
  std::string name;
  unsigned mask = 0;           // the profiling categories the section belongs to
  unsigned long long calls = 0;  // completed sections
  std::chrono::nanoseconds total{0};
};

class GEN_PROFILER {
 public:
  // The tag and the section name outlive the object (they are literals). The
  // two texts are details the host may show beside the section; the record
  // keeps neither.
  GEN_PROFILER(const char* tag, const char* section, unsigned mask = 0x7fffffff, const char* detail = nullptr,
               const char* more_detail = nullptr);
  ~GEN_PROFILER();
  GEN_PROFILER(const GEN_PROFILER&) = delete;
  GEN_PROFILER& operator=(const GEN_PROFILER&) = delete;

  static const std::vector<GEN_PROFILER_SECTION>& sections();
  // The summed record of one section, or null when it never completed.
  static const GEN_PROFILER_SECTION* find(const std::string& tag, const std::string& name);
  // Sections open now, outermost first, as "tag:name".
  static std::vector<std::string> open_sections();
  static void reset();

 private:
  const char* m_tag;
  const char* m_name;
  unsigned m_mask;
  size_t m_index;  // of the section's record
  std::chrono::steady_clock::time_point m_start;
};
