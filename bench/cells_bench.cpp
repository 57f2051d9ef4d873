// The cell store under the load of a full score sheet: 4,998 students with
// 15 score columns, a total and a competition rank per row.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/cells/book.h"

namespace {

using tally::cells::Book;
using tally::cells::Cell;
using tally::cells::Rect;
using tally::cells::SheetId;
using tally::cells::Value;
using tally::formula::Notation;

constexpr int32_t kFirstRow = 2;
constexpr int32_t kLastRow = 4999;
constexpr int32_t kFirstScore = 3;                 // C
constexpr int32_t kScores = 15;                    // C..Q
constexpr int32_t kTotal = kFirstScore + kScores;  // R
constexpr int32_t kRank = kTotal + 1;              // S
constexpr int32_t kGG = 189;

double score(int32_t row, int32_t col) { return double((row * 37 + col * 11) % 151); }

void fill(Book& book, SheetId s) {
  for (int32_t r = kFirstRow; r <= kLastRow; ++r) {
    for (int32_t c = kFirstScore; c < kTotal; ++c) book.set_value(s, r, c, score(r, c));
    book.set_formula(s, r, kTotal, "=SUM(RC3:RC[-1])", Notation::R1C1);
    book.set_formula(s, r, kRank, "=SUMPRODUCT((R2C[-1]:R4999C[-1]>RC[-1])*1)+1", Notation::R1C1);
  }
}

// Every rank evaluated after one score changed: the totals and the ranks
// are all stale, and the rank formulas share one array of totals.
void BM_RankColumn(benchmark::State& state) {
  Book book;
  SheetId s = book.add_sheet("登分表");
  fill(book, s);
  double sum = 0;
  int64_t tick = 0;
  for (auto _ : state) {
    book.set_value(s, kFirstRow, kFirstScore, double(++tick % 150));
    for (int32_t r = kFirstRow; r <= kLastRow; ++r)
      sum += std::get<double>(book.value(s, r, kRank));
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * (kLastRow - kFirstRow + 1));
}
BENCHMARK(BM_RankColumn)->Unit(benchmark::kMillisecond);

// Filling 4,998 cells with one R1C1 text, as AutoFill does.
void BM_FillIdenticalFormulas(benchmark::State& state) {
  for (auto _ : state) {
    Book book;
    SheetId s = book.add_sheet("登分表");
    for (int32_t r = kFirstRow; r <= kLastRow; ++r)
      book.set_formula(s, r, kRank, "=SUMPRODUCT((R2C[-1]:R4999C[-1]>RC[-1])*1)+1", Notation::R1C1);
    benchmark::DoNotOptimize(book.cell_count(s));
  }
}
BENCHMARK(BM_FillIdenticalFormulas)->Unit(benchmark::kMillisecond);

// Freezing A1:GG10000: every value read and written back as a constant,
// cell by cell. With the argument 1 the sheet was computed beforehand, so
// only the store's own work is timed; with 0 the ranks are evaluated too.
void BM_FreezeSheet(benchmark::State& state) {
  const bool computed = state.range(0) != 0;
  const Rect all{1, 1, 10000, kGG};
  for (auto _ : state) {
    state.PauseTiming();
    Book book;
    SheetId s = book.add_sheet("登分表");
    fill(book, s);
    if (computed)
      book.for_each_cell(s, all, [&](int32_t r, int32_t c, const Cell&) { book.value(s, r, c); });
    std::vector<std::pair<int32_t, int32_t>> cells;
    state.ResumeTiming();
    book.for_each_cell(s, all,
                       [&](int32_t r, int32_t c, const Cell&) { cells.emplace_back(r, c); });
    for (auto [r, c] : cells) book.set_value(s, r, c, book.value(s, r, c));
    benchmark::DoNotOptimize(book.cell(s, kLastRow, kRank));
  }
}
BENCHMARK(BM_FreezeSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
