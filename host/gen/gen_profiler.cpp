#include "host/gen/gen_profiler.h"

#include <algorithm>

namespace {

struct PROFILER_STATE {
  std::vector<GEN_PROFILER_SECTION> sections;
  std::vector<std::string> open;
};

PROFILER_STATE& state() {
  static PROFILER_STATE s;
  return s;
}

GEN_PROFILER_SECTION& section_record(const std::string& tag, const std::string& name, unsigned mask) {
  auto& sections = state().sections;
  auto found = std::find_if(sections.begin(), sections.end(),
                            [&](const GEN_PROFILER_SECTION& s) { return s.tag == tag && s.name == name; });
  if (found != sections.end()) return *found;
  sections.push_back({tag, name, mask, 0, std::chrono::nanoseconds(0)});
  return sections.back();
}

}  // namespace

GEN_PROFILER::GEN_PROFILER(const char* tag, const char* section, unsigned mask, const char*, const char*)
    : m_tag(tag ? tag : ""), m_name(section ? section : ""), m_mask(mask), m_start(std::chrono::steady_clock::now()) {
  // Entered sections keep their place in the record even while still open.
  section_record(m_tag, m_name, m_mask);
  state().open.push_back(m_tag + ":" + m_name);
}

GEN_PROFILER::~GEN_PROFILER() {
  GEN_PROFILER_SECTION& record = section_record(m_tag, m_name, m_mask);
  ++record.calls;
  record.total += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_start);
  auto& open = state().open;
  // Scope guards close innermost first; search from the back all the same.
  auto it = std::find(open.rbegin(), open.rend(), m_tag + ":" + m_name);
  if (it != open.rend()) open.erase(std::next(it).base());
}

const std::vector<GEN_PROFILER_SECTION>& GEN_PROFILER::sections() { return state().sections; }

const GEN_PROFILER_SECTION* GEN_PROFILER::find(const std::string& tag, const std::string& name) {
  for (const GEN_PROFILER_SECTION& s : state().sections)
    if (s.tag == tag && s.name == name && s.calls) return &s;
  return nullptr;
}

std::vector<std::string> GEN_PROFILER::open_sections() { return state().open; }

void GEN_PROFILER::reset() {
  state().sections.clear();
  state().open.clear();
}
