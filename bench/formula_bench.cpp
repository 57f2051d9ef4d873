// The formula engine on a score sheet of 4,998 students: the rank column of
// the class statistics run and the score-band counts of a statistics block.
#include <benchmark/benchmark.h>

#include <map>
#include <tuple>
#include <vector>

#include "platform/formula/formula.h"

namespace {

using namespace tally::formula;

constexpr int32_t kFirst = 2, kLast = 4999;

// Scores in column F of sheet 0; every range read once and shared, as the
// cell store does while nothing changes.
class ScoreSheet : public EvalContext {
 public:
  ScoreSheet() {
    uint32_t seed = 12345;
    for (int32_t r = kFirst; r <= kLast; ++r) {
      seed = seed * 1103515245u + 12345u;
      scores_.push_back(double((seed >> 16) % 751));  // totals 0 … 750
    }
  }
  SheetId find_sheet(std::string_view name) const override {
    return name == "登分表" ? 0 : kNoSheet;
  }
  std::string sheet_name(SheetId) const override { return "登分表"; }
  Value cell_value(SheetId, int32_t row, int32_t col) override {
    if (col == 6 && row >= kFirst && row <= kLast) return scores_[size_t(row - kFirst)];
    if (col == 7 && row == 1) return 750.0;
    if (col == 8 && row == 1) return 1.0;
    return Value();
  }
  double today() const override { return 46000; }
  CellPos active_cell() const override { return {}; }
  bool used_rect(SheetId, Rect& out) const override {
    out = Rect{1, 1, kLast, 8};
    return true;
  }
  std::shared_ptr<const std::vector<Value>> range_values(SheetId s, const Rect& r) override {
    auto key = std::make_tuple(r.row1, r.col1, r.row2, r.col2);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    auto v = EvalContext::range_values(s, r);
    cache_.emplace(key, v);
    return v;
  }

 private:
  std::vector<double> scores_;
  std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>,
           std::shared_ptr<const std::vector<Value>>>
      cache_;
};

// The rank column as the statistics run writes it (counted from the sorted
// column), and with its factor 1 read from a cell, which takes the general
// element-by-element path.
void BM_RankColumn(benchmark::State& state) {
  ScoreSheet sheet;
  const FormulaPtr rank = parse(state.range(0) ? "=SUMPRODUCT((R2C[-1]:R4999C[-1]>RC[-1])*1)+1"
                                               : "=SUMPRODUCT((R2C[-1]:R4999C[-1]>RC[-1])*R1C8)+1",
                                Notation::R1C1, {0, 2, 7}, sheet);
  for (auto _ : state) {
    double sum = 0;
    for (int32_t r = kFirst; r <= kLast; ++r)
      sum += std::get<double>(evaluate(*rank, {0, r, 7}, sheet));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kLast - kFirst + 1));
}
BENCHMARK(BM_RankColumn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One statistics block: participants, pass count and 75 ten-point bands.
void BM_BandCounts(benchmark::State& state) {
  ScoreSheet sheet;
  const std::string scores = "登分表!R2C6:R4999C6";
  std::vector<FormulaPtr> formulas;
  formulas.push_back(
      parse("=SUMPRODUCT((" + scores + "<>\"\")*(" + scores + ">=0)*(" + scores + "<=R1C7))",
            Notation::R1C1, {0, 3, 2}, sheet));
  formulas.push_back(
      parse("=SUMPRODUCT((" + scores + "<>\"\")*(" + scores + ">=R1C7*0.6)*(" + scores + "<=R1C7))",
            Notation::R1C1, {0, 3, 4}, sheet));
  for (int lo = 0; lo < 750; lo += 10)
    formulas.push_back(parse("=SUMPRODUCT((" + scores + "<>\"\")*(" + scores +
                                 ">=" + std::to_string(lo) + ")*(" + scores +
                                 "<=" + std::to_string(lo + 9.5) + "))",
                             Notation::R1C1, {0, 3, 11}, sheet));
  for (auto _ : state) {
    double sum = 0;
    for (const auto& f : formulas) sum += std::get<double>(evaluate(*f, {0, 3, 11}, sheet));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_BandCounts)->Unit(benchmark::kMillisecond);

void BM_ParseRank(benchmark::State& state) {
  ScoreSheet sheet;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        parse("=SUMPRODUCT((R2C[-1]:R4999C[-1]>RC[-1])*1)+1", Notation::R1C1, {0, 2, 7}, sheet));
}
BENCHMARK(BM_ParseRank);

}  // namespace

BENCHMARK_MAIN();
