// How the command-line host's own part grows with its input: a shape is a
// project generated at a size N, run at N and 2N as a child process. The
// tool's own processor time and peak memory are measured apart from the
// engines it runs (child_runs' traced run), so the counters say what the kit,
// the library and the host add to the engines' work:
//   own_s_n, own_s_2n   the tool's own processor seconds at N and 2N (medians)
//   growth              own_s_2n / own_s_n (linear is 2)
//   engine_s_2n         the engines' processor seconds at 2N
//   own_to_engine       own_s_2n / engine_s_2n
//   own_mb_2n           the tool's own peak resident memory at 2N
//   peak_mb_2n          the largest peak of the tool and its engines at 2N
//   own_below_engine    1 when an engine's peak is above the tool's own
// The smallest designs have no second size worth the name: their row
// (measure_smallest) reports own_s, engine_s, own_to_engine, own_mb and
// peak_mb of one size, medians of many runs.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "child_runs.h"

namespace growth_runs {

namespace fs = std::filesystem;

// A generated project: its files and the tool's arguments after the program.
struct PROJECT {
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> args;
};

using MAKER = std::function<PROJECT(long n)>;

struct SIZE_RUNS {
  double own_s = 0, engine_s = 0, own_mb = 0, peak_mb = 0;
};

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The project written into a folder of its own under the temporary folder.
inline fs::path write_project(const std::string& shape, long n, const PROJECT& project) {
  const fs::path dir = fs::temp_directory_path() / ("zelt2-growth-" + shape + "-" + std::to_string(n));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& [name, text] : project.files) {
    fs::create_directories((dir / name).parent_path());
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  return dir;
}

// Medians of `runs` runs of the project at size n; false when a run failed.
inline bool run_size(const std::string& shape, long n, const MAKER& make, int runs, SIZE_RUNS& out) {
  const PROJECT project = make(n);
  const fs::path dir = write_project(shape, n, project);
  std::vector<std::string> args{KOVANE_HDL_PATH};
  args.insert(args.end(), project.args.begin(), project.args.end());
  std::vector<double> own, engine, own_mb, peak_mb;
  for (int k = 0; k < runs; ++k) {
    const child_runs::RUN run = child_runs::run_child(dir, args, /*own_peak=*/true);
    if (!run.ok) return false;
    own.push_back(run.own_seconds);
    engine.push_back(std::max(0.0, run.seconds - run.own_seconds));
    own_mb.push_back(run.own_peak_mb);
    peak_mb.push_back(run.peak_mb);
  }
  fs::remove_all(dir);
  out = {median(own), median(engine), median(own_mb), median(peak_mb)};
  return true;
}

// The benchmark body of a shape: N and 2N, the counters above.
inline void measure(benchmark::State& state, const std::string& shape, long n, const MAKER& make, int runs = 3) {
  SIZE_RUNS small, large;
  for (auto _ : state) {
    if (!run_size(shape, n, make, runs, small) || !run_size(shape, 2 * n, make, runs, large))
      return state.SkipWithError("a run of the tool failed");
    state.SetIterationTime(large.own_s);
  }
  state.counters["own_s_n"] = small.own_s;
  state.counters["own_s_2n"] = large.own_s;
  state.counters["growth"] = small.own_s > 0 ? large.own_s / small.own_s : 0;
  state.counters["engine_s_2n"] = large.engine_s;
  state.counters["own_to_engine"] = large.engine_s > 0 ? large.own_s / large.engine_s : 0;
  state.counters["own_mb_2n"] = large.own_mb;
  state.counters["peak_mb_2n"] = large.peak_mb;
  state.counters["own_below_engine"] = large.peak_mb > large.own_mb;
}

// The benchmark body of a design too small to grow: what the tool's start and
// its fixed costs take against the engines' own start.
inline void measure_smallest(benchmark::State& state, const std::string& shape, const MAKER& make, int runs = 51) {
  SIZE_RUNS sizes;
  for (auto _ : state) {
    if (!run_size(shape, 1, make, runs, sizes)) return state.SkipWithError("a run of the tool failed");
    state.SetIterationTime(sizes.own_s);
  }
  state.counters["own_s"] = sizes.own_s;
  state.counters["engine_s"] = sizes.engine_s;
  state.counters["own_to_engine"] = sizes.engine_s > 0 ? sizes.own_s / sizes.engine_s : 0;
  state.counters["own_mb"] = sizes.own_mb;
  state.counters["peak_mb"] = sizes.peak_mb;
}

// A row of a growth benchmark: its shape, made at n and 2n.
struct SHAPE {
  const char* name;
  PROJECT (*make)(long n);
  long n;
};

// The main function of a benchmark of growth rows: each row registered, then
// the ones the command line selects run.
inline int run_shapes(int argc, char** argv, std::span<const SHAPE> shapes) {
  for (const SHAPE& shape : shapes)
    benchmark::RegisterBenchmark(shape.name, [shape](benchmark::State& state) {
      measure(state, shape.name, state.range(0), shape.make);
    })->Arg(shape.n)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace growth_runs
