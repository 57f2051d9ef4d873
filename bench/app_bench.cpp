// The object model under the load of the class statistics run and the grade
// import: a score sheet of 4,998 students and 13 statistics blocks, driven
// through the public classes only (Range, Worksheet, Workbook).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/class_workbook.h"

namespace {

using namespace tally;
using namespace tally::bench;
using rt::Variant;

// Kilobytes of a /proc/self/status field.
double status_kb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  }
  return 0;
}

// Resident memory in MB before the sheets exist, once they are built and
// computed, and after the freeze; the peak is counted from the start of the
// build (VmHWM reset through clear_refs).
void BM_Memory(benchmark::State& state) {
  for (auto _ : state) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = status_kb("VmRSS");
    ClassWorkbook book;
    fill_score_sheet(*book.score);
    write_ranks(*book.score);
    write_blocks(book);
    benchmark::DoNotOptimize(evaluate_all(book));
    const double built = status_kb("VmRSS");
    freeze(*book.score);
    freeze(*book.stats);
    const double frozen = status_kb("VmRSS");
    const double peak = status_kb("VmHWM");
    state.counters["rss_before_MB"] = before / 1024;
    state.counters["rss_built_MB"] = built / 1024;
    state.counters["rss_frozen_MB"] = frozen / 1024;
    state.counters["peak_MB"] = peak / 1024;
  }
}
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Writes the rank column and the 13 blocks and reads every figure they give.
// Each round starts from the score sheet with its totals and an empty
// statistics sheet.
void BM_RankAndBlocks(benchmark::State& state) {
  ClassWorkbook book;
  fill_score_sheet(*book.score);
  double sum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    book.score->range("S2:S4999")->clear_contents();
    reset_stats_sheet(*book.stats);
    state.ResumeTiming();
    write_ranks(*book.score);
    write_blocks(book);
    sum += evaluate_all(book);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RankAndBlocks)->Unit(benchmark::kMillisecond);

// Range("a1:gg10000").Value = .Value on both sheets, as the run finishes.
// With the argument 1 every figure was read beforehand, so only the freeze
// is timed; with 0 the formulas are computed by the freeze's read.
void BM_FreezeBothSheets(benchmark::State& state) {
  const bool computed = state.range(0) != 0;
  ClassWorkbook book;
  fill_score_sheet(*book.score);
  for (auto _ : state) {
    state.PauseTiming();
    book.score->range("R2:R4999")->set_formula_r1c1("=SUM(RC3:RC[-1])");
    write_ranks(*book.score);
    reset_stats_sheet(*book.stats);
    write_blocks(book);
    if (computed) benchmark::DoNotOptimize(evaluate_all(book));
    state.ResumeTiming();
    freeze(*book.score);
    freeze(*book.stats);
  }
}
BENCHMARK(BM_FreezeBothSheets)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The sort of the student rows by total, highest first, with the ranks
// frozen and the totals computed, as the statistics run sorts them.
void BM_SortByTotal(benchmark::State& state) {
  ClassWorkbook book;
  fill_score_sheet(*book.score);
  write_ranks(*book.score);
  freeze(*book.score);
  book.score->range("R2:R4999")->set_formula_r1c1("=SUM(RC3:RC[-1])");
  for (auto _ : state) {
    state.PauseTiming();
    app::SortArgs back;
    back.key1 = book.score->range("A2");
    back.order1 = app::xlAscending;
    book.score->range("A2:S4999")->sort(back);
    benchmark::DoNotOptimize(book.score->range("R2:R4999")->values().filled());
    state.ResumeTiming();
    app::SortArgs by_total;
    by_total.key1 = book.score->range("R2:R4999");
    by_total.order1 = app::xlDescending;
    by_total.header = app::xlGuess;
    book.score->range("A2:S4999")->sort(by_total);
  }
}
BENCHMARK(BM_SortByTotal)->Unit(benchmark::kMillisecond);

// A grade score sheet of 6,000 rows with scattered rows without a name
// (one in seven) and an empty tail, and a statistics sheet whose formulas
// read it: SpecialCells(xlCellTypeBlanks) of b2:b6000, then the deletion of
// their entire rows.
void fill_grade_sheet(ClassWorkbook& book) {
  fill_score_sheet(*book.score);
  write_ranks(*book.score);
  freeze(*book.score);
  book.score->range("A5000:S6000")->clear_contents();
  for (int32_t row = 7; row <= 4999; row += 7) book.score->cells(row, 2)->set_value(Variant(""));
  // Values past the students keep the used range at row 6000.
  book.score->range("A6000")->set_value(Variant("end"));
  write_blocks(book);
}

void BM_DeleteBlankRows(benchmark::State& state) {
  int64_t areas = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ClassWorkbook book;
    fill_grade_sheet(book);
    state.ResumeTiming();
    rt::Ref<app::Range> blanks =
        book.score->range("b2:b6000")->special_cells(app::xlCellTypeBlanks);
    areas = blanks->area_count();
    blanks->entire_row()->delete_();
    state.PauseTiming();
    book = ClassWorkbook();  // the old one goes untimed
    state.ResumeTiming();
  }
  state.counters["areas"] = double(areas);
}
BENCHMARK(BM_DeleteBlankRows)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
