#include "host/gen/gen_profiler.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace {

struct PROFILER_STATE {
  std::vector<GEN_PROFILER_SECTION> sections;
  std::vector<size_t> open;  // records of the open sections, outermost first
  // The record last found for a tag and a name at these addresses: a section
  // entered again (once per instance of a design) is found without a search.
  std::unordered_map<const char*, std::pair<const char*, size_t>> recent;
};

PROFILER_STATE& state() {
  static PROFILER_STATE s;
  return s;
}

bool is_section(const GEN_PROFILER_SECTION& s, const char* tag, const char* name) {
  return s.tag == tag && s.name == name;
}

size_t section_record(const char* tag, const char* name, unsigned mask) {
  PROFILER_STATE& profiler = state();
  auto& sections = profiler.sections;
  const auto recent = profiler.recent.find(name);
  if (recent != profiler.recent.end() && recent->second.first == tag && recent->second.second < sections.size() &&
      is_section(sections[recent->second.second], tag, name))
    return recent->second.second;
  auto found = std::find_if(sections.begin(), sections.end(),
                            [&](const GEN_PROFILER_SECTION& s) { return is_section(s, tag, name); });
  if (found == sections.end()) {
    sections.push_back({tag, name, mask, 0, std::chrono::nanoseconds(0)});
    found = sections.end() - 1;
  }
  const size_t index = size_t(found - sections.begin());
  profiler.recent[name] = {tag, index};
  return index;
}

const char* or_empty(const char* text) { return text ? text : ""; }

}  // namespace

GEN_PROFILER::GEN_PROFILER(const char* tag, const char* section, unsigned mask, const char*, const char*)
    : m_tag(or_empty(tag)), m_name(or_empty(section)), m_mask(mask), m_start(std::chrono::steady_clock::now()) {
  // Entered sections keep their place in the record even while still open.
  m_index = section_record(m_tag, m_name, m_mask);
  state().open.push_back(m_index);
}

GEN_PROFILER::~GEN_PROFILER() {
  auto& sections = state().sections;
  // A reset while the section was open makes its record anew.
  if (m_index >= sections.size() || !is_section(sections[m_index], m_tag, m_name))
    m_index = section_record(m_tag, m_name, m_mask);
  GEN_PROFILER_SECTION& record = sections[m_index];
  ++record.calls;
  record.total += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_start);
  auto& open = state().open;
  // Scope guards close innermost first; search from the back all the same.
  auto it = std::find(open.rbegin(), open.rend(), m_index);
  if (it != open.rend()) open.erase(std::next(it).base());
}

const std::vector<GEN_PROFILER_SECTION>& GEN_PROFILER::sections() { return state().sections; }

const GEN_PROFILER_SECTION* GEN_PROFILER::find(const std::string& tag, const std::string& name) {
  for (const GEN_PROFILER_SECTION& s : state().sections)
    if (s.tag == tag && s.name == name && s.calls) return &s;
  return nullptr;
}

std::vector<std::string> GEN_PROFILER::open_sections() {
  std::vector<std::string> names;
  for (const size_t index : state().open) names.push_back(state().sections[index].tag + ":" + state().sections[index].name);
  return names;
}

void GEN_PROFILER::reset() {
  state().sections.clear();
  state().open.clear();
  state().recent.clear();
}
