// The class statistics run as a whole, through the component layer, on
// classes of 50, 500 and 4,998 students with all twelve subjects and both
// comprehensive columns; and the workbook files of each size opened and
// saved in both formats. Every benchmark reports the peak resident memory
// of its rounds (VmHWM, restarted at its start) in MB.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/run_fixture.h"
#include "platform/app/constants.h"

namespace {

using namespace tally;
using namespace tally::bench;

void count_peak(benchmark::State& state) {
  state.counters["peak_MB"] = status_kb("VmHWM") / 1024;
  state.counters["students"] = double(state.range(0));
}

// (2) she1 from the call to its return: the save in place and the report
// export to the class folder included.
void BM_She1(benchmark::State& state) {
  const int students = int(state.range(0));
  reset_peak();
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<ClassRun>(students);
    state.ResumeTiming();
    run->she1();
    state.PauseTiming();
    if (const std::string why = run->run_problem(); !why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
    run.reset();
    state.ResumeTiming();
  }
  count_peak(state);
}

// The two disk steps of the run alone, on the workbook a run left: the save
// of the host in place and the export of the report. She1 less these two is
// the run in memory.
void BM_She1Save(benchmark::State& state) {
  ClassRun run(int(state.range(0)));
  run.she1();
  reset_peak();
  for (auto _ : state) run.save();
  count_peak(state);
}

void BM_She1Export(benchmark::State& state) {
  ClassRun run(int(state.range(0)));
  run.she1();
  reset_peak();
  for (auto _ : state) run.export_report();
  count_peak(state);
}

// (3) The workbook a run left, saved under a new name and opened again, in
// .xlsx (arg 1 = 0) and .xls (arg 1 = 1).
std::string book_name(bool xls) { return xls ? "book.xls" : "book.xlsx"; }
rt::Variant book_format(bool xls) {
  return xls ? rt::Variant(int32_t(app::xlExcel8)) : rt::Variant();
}

void BM_SaveAs(benchmark::State& state) {
  const bool xls = state.range(1) != 0;
  ClassRun run(int(state.range(0)));
  run.she1();
  const std::string path = (run.dir() / book_name(xls)).string();
  reset_peak();
  for (auto _ : state) run.host->save_as(path, book_format(xls));
  count_peak(state);
  state.counters["file_kB"] = double(std::filesystem::file_size(path)) / 1024;
}

void BM_Open(benchmark::State& state) {
  const bool xls = state.range(1) != 0;
  ClassRun run(int(state.range(0)));
  run.she1();
  const std::string path = (run.dir() / book_name(xls)).string();
  run.host->save_as(path, book_format(xls));
  run.host->close(rt::Variant(false));
  reset_peak();
  for (auto _ : state) {
    rt::Ref<app::Workbook> wb = run.app->workbooks()->open(path);
    state.PauseTiming();
    wb->close(rt::Variant(false));
    state.ResumeTiming();
  }
  count_peak(state);
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {50, 500, 4998}) b->Arg(n);
}

void sizes_and_formats(benchmark::internal::Benchmark* b) {
  for (int xls : {0, 1}) {
    for (int n : {50, 500, 4998}) b->Args({n, xls});
  }
}

BENCHMARK(BM_She1)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_She1Save)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_She1Export)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAs)->Apply(sizes_and_formats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Apply(sizes_and_formats)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
