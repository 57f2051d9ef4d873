#include "classstats/stats_block.h"

#include "classstats/block_text.h"
#include "common/borders.h"
#include "common/last_used.h"
#include "platform/runtime/compare.h"
#include "platform/runtime/convert.h"

namespace tally::classstats::detail {

namespace {

rt::Variant text(const char* s) { return rt::Variant(s); }

}  // namespace

BlockWriter::BlockWriter(rt::Ref<app::Application> app, rt::Int16 k) : app_(std::move(app)), k_(k) {
  stats_ = app_->sheets(rt::Variant(int16_t(2)));
  score_ = app_->sheets(rt::Variant(int16_t(1)));
  n_ = common::last_used_row(stats_, kColA);
}

rt::Ref<app::Range> BlockWriter::at(int32_t offset, int32_t col) const {
  return stats_->cells(rt::add16(n_, offset), col);
}

bool BlockWriter::title_is_one_of(std::initializer_list<const char*> texts) const {
  bool any = false;
  for (const char* t : texts) any = rt::equals_text(at(1, kColA)->value(), t) || any;
  return any;
}

double BlockWriter::title_full_marks() const { return rt::to_double(at(1, kColC)->value()); }

void BlockWriter::header_row(const char* teacher_label) {
  const char* labels[] = {teacher_label, "实考人数", "平均分", "及格人数", "及格率",
                          "最高分",      "最高姓名", "最低分", "最低姓名", "分数段："};
  for (int32_t j = kColA; j <= kColJ; ++j) at(2, j)->set_value(text(labels[j - 1]));
}

void BlockWriter::row_kind_labels() {
  at(3, kColJ)->set_value(text("人数"));
  at(4, kColJ)->set_value(text("向上累计"));
  at(5, kColJ)->set_value(text("此段占比"));
}

void BlockWriter::participants_and_average() {
  at(3, kColB)->set_formula_r1c1(participants_formula(d(kColB)));
  at(4, kColB)->set_formula_r1c1(kRepeatAbove);
  at(5, kColB)->set_formula_r1c1(kRepeatAbove);
  at(3, kColC)->set_formula_r1c1(average_formula(d(kColC)));
  at(4, kColC)->set_formula_r1c1(kRepeatAbove);
  at(5, kColC)->set_formula_r1c1(kRepeatAbove);
}

void BlockWriter::best_and_worst() {
  at(3, kColF)->set_formula_r1c1(best_formula(d(kColF)));
  at(4, kColF)->set_formula_r1c1(kRepeatAbove);
  at(5, kColF)->set_formula_r1c1(kRepeatAbove);
  at(3, kColG)->set_formula_array(name_formula(d(kColG)));
  at(4, kColG)->set_formula_array(kRepeatAbove);
  at(5, kColG)->set_formula_array(kRepeatAbove);
  at(3, kColH)->set_formula_r1c1(worst_formula(d(kColH)));
  at(4, kColH)->set_formula_r1c1(kRepeatAbove);
  at(5, kColH)->set_formula_r1c1(kRepeatAbove);
  at(3, kColI)->set_formula_array(name_formula(d(kColI)));
  at(4, kColI)->set_formula_array(kRepeatAbove);
  at(5, kColI)->set_formula_array(kRepeatAbove);
}

void BlockWriter::band_headings(double top, int32_t nb) {
  for (rt::Int16 i = 1; i <= nb; ++i) {
    at(2, rt::add16(kColK, i))
        ->set_value(rt::Variant(band_heading(band_low(top, i), band_high(top, i))));
  }
}

void BlockWriter::band_counts(double top, int32_t nb) {
  for (rt::Int16 i = 1; i <= nb; ++i) {
    const int32_t j = rt::add16(kColK, i);
    at(3, j)->set_formula_r1c1(band_count_formula(d(j), band_low(top, i), band_high(top, i)));
  }
}

void BlockWriter::accumulations(int32_t nb) {
  at(4, kColK)->set_formula_r1c1(kRepeatAbove);
  for (rt::Int16 i = 1; i <= nb; ++i)
    at(4, rt::add16(kColK, i))->set_formula_r1c1("=rc[-1]+r[-1]c");
}

void BlockWriter::shares(int32_t nb) {
  for (rt::Int16 i = 1; i <= rt::add16(nb, 1); ++i) {
    at(5, rt::add16(kColJ, i))->set_formula_r1c1("=r[-2]c/r[-2]c2");
  }
}

void BlockWriter::borders() {
  const rt::Int16 r2 = common::last_used_row(stats_, kColA);
  const rt::Int16 c2 = common::last_used_column(stats_, rt::add16(n_, 2));
  // The corners come from the active sheet's Cells, as the block always has.
  common::box_borders(app_->range(app_->cells(rt::add16(n_, 2), kColA), app_->cells(r2, c2)));
}

int16_t band_count(double top) { return rt::to_integer(rt::Variant(top / 10)); }

}  // namespace tally::classstats::detail
