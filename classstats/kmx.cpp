// kmx and km12: one ClassStatsBlock appended below the last filled cell of
// column A of the statistics sheet, for a subject or comprehensive column
// (kmx, the column the run put into subjectColumn) or for the total (km12).
#include "classstats/block_text.h"
#include "classstats/stats_block.h"
#include "classstats/tallycalc.h"
#include "common/excel.h"
#include "common/last_used.h"
#include "platform/runtime/convert.h"

namespace tally::classstats {

namespace {

using detail::BlockWriter;
using namespace detail;  // column numbers and marks

rt::Variant text(const char* s) { return rt::Variant(s); }

// The BandBase of the total block, chosen by the total's full marks.
struct BandBase {
  const char* heading;  // K(n+2)
  double base;          // B1
};

const BandBase* band_base(double total_full) {
  static constexpr BandBase kBases[] = {
      {"1000以上", 1000}, {"900以上", 900}, {"800以上", 800}, {"700以上", 700}};
  for (const BandBase& b : kBases) {
    if (total_full >= b.base) return &b;
  }
  return nullptr;  // below 700: no base, no bands
}

}  // namespace

void Tallycalc::kmx() {
  rt::Ref<app::Application> app = common::application(XLAPP_);
  // 1.
  BlockWriter b(app, subject_column_);
  // 2.
  b.at(1, kColA)->set_value(b.score()->cells(1, b.k())->value());
  b.at(1, kColB)->set_value(text("满分："));
  if (b.title_is_one_of({"文综", "理综"})) {
    b.at(1, kColC)->set_value(rt::Variant(300.0));
  } else {
    b.at(1, kColC)->set_formula_r1c1("=(登分表!r5006c[" + std::to_string(b.d(3)) + "])");
  }
  b.at(1, kColD)->set_value(text(kSeparator));
  const bool no_pass_mark = b.title_is_one_of({"文综", "理综", "听力"});
  if (no_pass_mark) {
    b.at(1, kColE)->set_value(text(kSeparator));
    b.at(1, kColF)->set_value(text(kSeparator));
  } else {
    b.at(1, kColE)->set_value(text("及格分："));
    b.at(1, kColF)->set_value(rt::Variant(pass_mark_text(b.title_full_marks())));
  }
  for (int32_t j : {kColG, kColH, kColI}) b.at(1, j)->set_value(text(kSeparator));
  // 3.
  b.header_row("任课教师");
  // 4.
  b.row_kind_labels();
  // 5.
  b.at(3, kColA)->set_value(b.score()->cells(5005, b.k())->value());
  b.at(4, kColA)->set_formula_r1c1(kRepeatAbove);
  b.at(5, kColA)->set_formula_r1c1(kRepeatAbove);
  // 6.
  b.participants_and_average();
  // 7.
  if (b.title_is_one_of({"文综", "理综", "听力"})) {
    b.at(3, kColD)->set_value(text(kFiller));
    b.at(3, kColE)->set_value(text(kFiller));
  } else {
    b.at(3, kColD)->set_formula_r1c1(pass_count_formula(b.d(kColD)));
    b.at(3, kColE)->set_formula_r1c1("=rc[-1]/rc[-3]");
  }
  b.at(4, kColD)->set_formula_r1c1(kRepeatAbove);
  b.at(5, kColD)->set_formula_r1c1(kRepeatAbove);
  b.at(4, kColE)->set_formula_r1c1(kRepeatAbove);
  b.at(5, kColE)->set_formula_r1c1(kRepeatAbove);
  // 8.
  b.best_and_worst();
  // 9.
  b.at(2, kColK)->set_value(b.at(1, kColC)->value());
  // 10.
  const int16_t nb = band_count(b.title_full_marks());
  // 11.
  b.band_headings(b.title_full_marks(), nb);
  // 12.
  b.at(3, kColK)->set_formula_r1c1(full_count_formula(b.d(kColK)));
  // 13.
  b.band_counts(rt::to_double(b.at(2, kColK)->value()), nb);
  // 14.
  b.accumulations(nb);
  // 15.
  b.shares(nb);
  // 16.
  b.borders();
}

void Tallycalc::km12() {
  rt::Ref<app::Application> app = common::application(XLAPP_);
  rt::Ref<app::Worksheet> score = app->sheets(rt::Variant(int16_t(1)));
  // k = c - 1, found before n.
  const rt::Int16 k = rt::sub16(common::last_used_column(score, 1), 1);
  // 1.
  BlockWriter b(app, k);
  rt::Ref<app::Range> band_base_cell = b.stats()->range("b1");
  // 2.
  b.at(1, kColA)->set_value(b.score()->cells(1, b.k())->value());
  b.at(1, kColB)->set_value(text("最高可到："));
  b.at(1, kColC)->set_formula_r1c1("=登分表!r5011c3");
  for (int32_t j = kColD; j <= kColI; ++j) b.at(1, j)->set_value(text(kSeparator));
  // 3.
  b.header_row("班主任");
  // 4.
  b.row_kind_labels();
  // 5.
  for (int32_t row = 3; row <= 5; ++row) {
    b.at(row, kColA)->set_value(b.score()->range("c5007")->value());
  }
  // 6.
  b.participants_and_average();
  // 7.
  for (int32_t row = 3; row <= 5; ++row) {
    b.at(row, kColD)->set_value(text(kFiller));
    b.at(row, kColE)->set_value(text(kFiller));
  }
  // 8.
  b.best_and_worst();
  // 9. The BandBase, in place of the full marks in K(n+2).
  if (const BandBase* base = band_base(b.title_full_marks())) {
    b.at(2, kColK)->set_value(text(base->heading));
    band_base_cell->set_value(rt::Variant(base->base));
  }
  // 10.
  const int16_t nb = band_count(rt::to_double(band_base_cell->value()));
  // 11.
  b.band_headings(rt::to_double(band_base_cell->value()), nb);
  // 12.
  b.at(3, kColK)->set_formula_r1c1(top_count_formula(b.d(kColK)));
  // 13.
  b.band_counts(rt::to_double(band_base_cell->value()), nb);
  // 14.
  b.accumulations(nb);
  // 15.
  b.shares(nb);
  // 16.
  b.borders();
}

}  // namespace tally::classstats
