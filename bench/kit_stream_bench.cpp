// Reading HDL sources through the kit's streams: the whole-file copy the
// readers use and plain block reads, on a 4 MiB file; and a project's many
// small files each read whole, as the analysis reads them.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "analysis/zelt2_kit_hooks.h"

namespace {

// Holds a temporary file of repeated netlist-style lines, at least kSize bytes long, removed when
// the program ends.
class SOURCE_FILE {
 public:
  SOURCE_FILE() {
    // mkstemp fills in the X's and creates the file; the descriptor is closed at once because the
    // file is then rewritten by name.
    char name[] = "/tmp/zelt2-bench-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    m_path = name;
    std::ofstream out(m_path, std::ios::binary);
    const std::string line = "  assign w[7:0] = a[7:0] ^ b[7:0]; // a typical line of a netlist-sized source\n";
    // The loop stops only once written reaches kSize, so the file is kSize rounded up to whole
    // lines.
    for (size_t written = 0; written < kSize; written += line.size()) out << line;
  }
  ~SOURCE_FILE() { std::remove(m_path.c_str()); }
  const char* path() const { return m_path.c_str(); }
  // 4 << 20 is 4194304 bytes; the byte rates use this figure, not the slightly larger size of the
  // file.
  static constexpr size_t kSize = 4 << 20;

 private:
  std::string m_path;
};

// The static is made on the first call only, so every benchmark shares one file and none of them
// times its creation.
const SOURCE_FILE& source() {
  static SOURCE_FILE file;
  return file;
}

// Counts what it is given and keeps nothing, so the copy itself is measured.
class DISCARD : public std::streambuf {
 public:
  size_t bytes = 0;

 protected:
  // Returning the full count here, and c in overflow, reports success, so a copy never stops
  // early.
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += size_t(n);
    return n;
  }
  int_type overflow(int_type c) override {
    ++bytes;
    return c;
  }
};

// A fresh stream is opened in each iteration, so the time includes opening and closing the file as
// well as the copy.
void copy_through(benchmark::State& state, Verific::verific_stream* (*open)(const char*)) {
  for (auto _ : state) {
    std::unique_ptr<Verific::verific_stream> stream(open(source().path()));
    DISCARD sink;
    std::ostream out(&sink);
    benchmark::DoNotOptimize(stream->copy_to(out));
    benchmark::DoNotOptimize(sink.bytes);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SOURCE_FILE::kSize));
}

void BM_SourceStreamCopy(benchmark::State& state) { copy_through(state, zelt2_open_kit_stream); }
void BM_KitStreamCopy(benchmark::State& state) {
  // A lambda that captures nothing converts to the plain function pointer that copy_through
  // expects.
  copy_through(state, [](const char* path) -> Verific::verific_stream* { return new Verific::verific_ifstream(path); });
}

void BM_SourceStreamBlockReads(benchmark::State& state) {
  std::string buffer(size_t(state.range(0)), '\0');
  for (auto _ : state) {
    std::unique_ptr<Verific::verific_stream> stream(zelt2_open_kit_stream(source().path()));
    while (!stream->eof() && stream->read(buffer.data(), state.range(0))) benchmark::DoNotOptimize(stream->gcount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(SOURCE_FILE::kSize));
}

// Small sources, each of the size of a typical module file.
class SMALL_SOURCES {
 public:
  SMALL_SOURCES() {
    char name[] = "/tmp/zelt2-bench-files-XXXXXX";
    if (mkdtemp(name)) m_dir = name;
    const std::string line = "  assign w[7:0] = a[7:0] ^ b[7:0]; // a typical line of a module\n";
    std::string text;
    while (text.size() < kSize) text += line;
    for (int i = 0; i < kCount; ++i) {
      m_paths.push_back(m_dir + "/m_" + std::to_string(i) + ".v");
      std::ofstream(m_paths.back(), std::ios::binary) << text;
    }
  }
  ~SMALL_SOURCES() {
    for (const std::string& path : m_paths) std::remove(path.c_str());
    rmdir(m_dir.c_str());
  }
  const std::vector<std::string>& paths() const { return m_paths; }
  static constexpr int kCount = 1000;
  static constexpr size_t kSize = 5500;

 private:
  std::string m_dir;
  std::vector<std::string> m_paths;
};

void BM_SourceStreamSmallFiles(benchmark::State& state) {
  // The 1000 files are made on the first run only and removed at exit, so their creation is never
  // timed.
  static const SMALL_SOURCES files;
  for (auto _ : state) {
    for (const std::string& path : files.paths()) {
      const Verific::KitTextPtr text = Verific::ReadKitFile(zelt2_open_kit_stream, path.c_str());
      benchmark::DoNotOptimize(text->size());
    }
  }
  // Items here are files: 1000 counted per iteration.
  state.SetItemsProcessed(int64_t(state.iterations()) * SMALL_SOURCES::kCount);
}

}  // namespace

BENCHMARK(BM_SourceStreamCopy);
BENCHMARK(BM_KitStreamCopy);
BENCHMARK(BM_SourceStreamBlockReads)->Arg(4095)->Arg(1 << 16);
BENCHMARK(BM_SourceStreamSmallFiles);
BENCHMARK_MAIN();
