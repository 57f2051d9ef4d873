// Range.AutoFill: extends a block over a destination that contains it.
#include <vector>

#include "platform/app/app.h"
#include "platform/app/range.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/error.h"

namespace tally::app {

namespace {

[[noreturn]] void fill_failed() { rt::raise_app("AutoFill method of Range class failed"); }

// The fill along one axis, written once for rows and columns: `along` is the
// axis of the fill, and a Rect is built from (along1, along2, across1, across2).
struct Axis {
  bool vertical;
  Rect make(int32_t a1, int32_t a2, int32_t x1, int32_t x2) const {
    return vertical ? Rect{a1, x1, a2, x2} : Rect{x1, a1, x2, a2};
  }
  int32_t a1(const Rect& r) const { return vertical ? r.row1 : r.col1; }
  int32_t a2(const Rect& r) const { return vertical ? r.row2 : r.col2; }
  int32_t x1(const Rect& r) const { return vertical ? r.col1 : r.row1; }
  int32_t x2(const Rect& r) const { return vertical ? r.col2 : r.row2; }
};

// Least squares through (0, y0), (1, y1) …: the linear trend the fill continues.
void trend(const std::vector<double>& y, double& intercept, double& slope) {
  double n = static_cast<double>(y.size()), mx = (n - 1) / 2, my = 0;
  for (double v : y) my += v;
  my /= n;
  double sxy = 0, sxx = 0;
  for (size_t i = 0; i < y.size(); ++i) {
    sxy += (double(i) - mx) * (y[i] - my);
    sxx += (double(i) - mx) * (double(i) - mx);
  }
  slope = sxx == 0 ? 0 : sxy / sxx;
  intercept = my - slope * mx;
}

}  // namespace

void Range::auto_fill(const Ref<Range>& destination, int32_t type) {
  if (!destination) throw rt::Error(rt::err::kObjectRequired);
  if (destination->worksheet().get() != ws_.get() || destination->area_count() != 1) fill_failed();
  if (type != xlFillDefault && type != xlFillCopy && type != xlFillSeries) fill_failed();
  const Rect s = first(), d = destination->first();
  Axis ax{true};
  int dir = 0;
  if (d.col1 == s.col1 && d.col2 == s.col2 && d.rows() > s.rows()) {
    ax.vertical = true;
  } else if (d.row1 == s.row1 && d.row2 == s.row2 && d.cols() > s.cols()) {
    ax.vertical = false;
  } else {
    fill_failed();
  }
  if (ax.a1(d) == ax.a1(s) && ax.a2(d) > ax.a2(s)) {
    dir = +1;
  } else if (ax.a2(d) == ax.a2(s) && ax.a1(d) < ax.a1(s)) {
    dir = -1;
  } else {
    fill_failed();
  }
  cells::Book& b = ws_->book();
  formula::SheetId id = ws_->id();
  const int32_t n = ax.a2(s) - ax.a1(s) + 1;
  const int32_t x1 = ax.x1(s), x2 = ax.x2(s);

  // First the pattern: the block repeated, formulas moving relatively. What
  // is filled so far is a whole number of repetitions, so copying it doubles
  // the fill: a few block copies instead of one per row.
  if (dir > 0) {
    for (int32_t end = ax.a2(s); end < ax.a2(d);) {
      int32_t len = std::min(end - ax.a1(s) + 1, ax.a2(d) - end);
      Rect from = ax.make(ax.a1(s), ax.a1(s) + len - 1, x1, x2);
      Rect to = ax.make(end + 1, end + 1, x1, x1);
      b.copy_block(id, from, id, to.row1, to.col1);
      end += len;
    }
  } else {
    for (int32_t start = ax.a1(s); start > ax.a1(d);) {
      int32_t len = std::min(ax.a2(s) - start + 1, start - ax.a1(d));
      Rect from = ax.make(ax.a2(s) - len + 1, ax.a2(s), x1, x2);
      Rect to = ax.make(start - len, start - len, x1, x1);
      b.copy_block(id, from, id, to.row1, to.col1);
      start -= len;
    }
  }
  // Then the lines of two or more plain numbers continue their trend.
  if (type != xlFillCopy && (n >= 2 || type == xlFillSeries)) {
    for (int32_t x = x1; x <= x2; ++x) {
      std::vector<double> y;
      bool numbers = true;
      for (int32_t a = ax.a1(s); a <= ax.a2(s) && numbers; ++a) {
        Rect c = ax.make(a, a, x, x);
        const cells::Cell* cell = b.cell(id, c.row1, c.col1);
        numbers = cell && !cell->formula && formula::is_number(cell->value);
        if (numbers) y.push_back(std::get<double>(cell->value));
      }
      if (!numbers) continue;
      double intercept, slope;
      trend(y, intercept, slope);
      if (n == 1) slope = 1;  // a series from one number counts up by one
      for (int32_t a = ax.a1(d); a <= ax.a2(d); ++a) {
        if (a >= ax.a1(s) && a <= ax.a2(s)) continue;
        Rect c = ax.make(a, a, x, x);
        b.set_value(id, c.row1, c.col1, intercept + slope * double(a - ax.a1(s)));
      }
    }
  }
  ws_->workbook().mark_changed();
}

}  // namespace tally::app
