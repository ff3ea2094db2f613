// Generated projects for the whole-tool scale benchmarks: the fixture designs
// of tests/fixtures replicated with renamed units until a project has the
// lines asked for, written to a directory as one file or as many files.
#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace scale_sources {

struct PROJECT {
  std::vector<std::string> files;  // relative to the project directory, in dependency order
  size_t lines = 0;
  size_t bytes = 0;
};

inline std::string read_fixture(const std::string& relative) {
  std::ifstream in(std::string(ZELT2_FIXTURES_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline size_t count_lines(const std::string& text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// Every whole-word use of each name gets the suffix.
inline std::string renamed(std::string text, const std::vector<std::string>& names, const std::string& suffix) {
  for (const std::string& name : names)
    text = std::regex_replace(text, std::regex("\\b" + name + "\\b"), name + suffix);
  return text;
}

// A text renamed once with a marker after each name; each copy then only
// swaps the marker for its suffix (regular expressions per copy are slow).
constexpr char kMarker = '\x01';

inline std::string with_suffix(const std::string& marked, const std::string& suffix) {
  std::string out;
  out.reserve(marked.size() + 64 * suffix.size());
  for (char c : marked)
    if (c == kMarker)
      out += suffix;
    else
      out += c;
  return out;
}

inline void write_file(const std::filesystem::path& dir, const std::string& name, const std::string& text,
                       PROJECT& project, bool listed = true) {
  std::ofstream(dir / name, std::ios::binary) << text;
  project.lines += count_lines(text);
  project.bytes += text.size();
  if (listed) project.files.push_back(name);
}

// The small processor of tests/fixtures/verilog/cpu, without its ROM file
// (another tool would have to find it), as one text per module.
struct CPU_COPY {
  std::vector<std::string> modules;
};

inline const std::vector<std::string>& cpu_modules() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    for (const char* name : {"cpu_regfile.v", "cpu_alu.v", "cpu_top.v"}) {
      std::string text = read_fixture(std::string("verilog/cpu/") + name);
      text = std::regex_replace(text, std::regex("  initial begin\n    \\$readmemh[^\n]*\n  end\n"), "");
      t.push_back(text);
    }
    return t;
  }();
  return texts;
}

inline std::vector<std::string> cpu_copy(size_t n) {
  static const std::vector<std::string> marked = [] {
    std::vector<std::string> t;
    for (const std::string& text : cpu_modules())
      t.push_back(renamed(text, {"cpu_regfile", "cpu_alu", "cpu_top"}, std::string(1, kMarker)));
    return t;
  }();
  std::vector<std::string> out;
  for (const std::string& text : marked) out.push_back(with_suffix(text, "_" + std::to_string(n)));
  return out;
}

// Verilog: copies of the processor until the lines are reached; one file, or
// one file per copy (three modules, about 200 lines). Every module includes
// the shared configuration header, as the fixture does.
inline PROJECT write_verilog(const std::filesystem::path& dir, size_t lines, bool one_file) {
  std::filesystem::create_directories(dir);
  PROJECT project;
  write_file(dir, "cpu_config.vh", read_fixture("verilog/cpu/cpu_config.vh"), project, false);
  std::string all;
  size_t all_lines = 0;
  for (size_t n = 0; project.lines + all_lines < lines; ++n) {
    std::string text;
    for (const std::string& module : cpu_copy(n)) text += module + "\n";
    if (one_file) {
      all_lines += count_lines(text);
      all += text;
    } else {
      write_file(dir, "cpu_" + std::to_string(n) + ".v", text, project);
    }
  }
  if (one_file) write_file(dir, "cpu_all.v", all, project);
  return project;
}

// Includes: one file that includes `headers` different headers once each and
// the guarded configuration header `repeats` times.
inline PROJECT write_includes(const std::filesystem::path& dir, size_t headers, size_t repeats) {
  std::filesystem::create_directories(dir / "inc");
  PROJECT project;
  write_file(dir / "inc", "cpu_config.vh", read_fixture("verilog/cpu/cpu_config.vh"), project, false);
  std::string top = "module include_top (output [15:0] y);\n";
  for (size_t h = 0; h < headers; ++h) {
    const std::string id = std::to_string(h);
    write_file(dir / "inc", "part_" + id + ".vh",
               "`ifndef PART_" + id + "_VH\n`define PART_" + id + "_VH\n`define PART_" + id + "_VALUE " + id +
                   "\n`endif\n",
               project, false);
    top += "`include \"part_" + id + ".vh\"\n  localparam P" + id + " = `PART_" + id + "_VALUE;\n";
  }
  for (size_t r = 0; r < repeats; ++r) top += "`include \"cpu_config.vh\"\n";
  top += "  assign y = `CPU_DATA_WIDTH;\nendmodule\n";
  write_file(dir, "include_top.v", top, project);
  return project;
}

// VHDL: copies of the system of tests/fixtures/vhdl/system, each copy in two
// files of about 400 lines (packages and leaf entities; the rest), in an order
// an analyser reading files one by one can follow.
inline PROJECT write_vhdl(const std::filesystem::path& dir, size_t lines) {
  static const std::vector<std::string> first = {"soc_pkg", "util_pkg", "alu",      "bus_arbiter",
                                                 "debounce", "fifo",    "reg_file", "pwm"};
  static const std::vector<std::string> second = {"gpio",    "timer",   "uart_rx", "uart_tx",
                                                  "cpu_core", "soc_top", "soc_cfg"};
  static const std::vector<std::string> units = {"soc_pkg",  "util_pkg", "alu",     "bus_arbiter", "debounce",
                                                 "fifo",     "reg_file", "pwm",     "gpio",        "timer",
                                                 "uart_rx",  "uart_tx",  "cpu_core", "soc_top",    "soc_cfg"};
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    for (const auto* group : {&first, &second}) {
      std::string text;
      for (const std::string& name : *group) {
        std::string unit = read_fixture("vhdl/system/" + name + ".vhd");
        // The fixture's timer names a signal like its generic; other tools refuse that.
        if (name == "timer") unit = std::regex_replace(unit, std::regex("\\bprescale\\b"), "prescale_cnt");
        text += unit + "\n";
      }
      t.push_back(renamed(text, units, std::string(1, kMarker)));
    }
    return t;
  }();
  std::filesystem::create_directories(dir);
  PROJECT project;
  for (size_t n = 0; project.lines < lines; ++n)
    for (size_t part = 0; part < texts.size(); ++part)
      write_file(dir, "sys_" + std::to_string(n) + "_" + std::to_string(part) + ".vhd",
                 with_suffix(texts[part], "_" + std::to_string(n)), project);
  return project;
}

}  // namespace scale_sources
