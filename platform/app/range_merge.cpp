// Merged areas: merging keeps the upper-left value and absorbs merged areas
// that the new one overlaps.
#include <algorithm>

#include "platform/app/app.h"
#include "platform/app/application.h"
#include "platform/app/range.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"
#include "platform/ui/user_interface.h"

namespace tally::app {

namespace {

void merge_rect(Worksheet& ws, Rect r) {
  std::vector<Rect>& merges = ws.merges();
  // Grow over every merged area it touches, until none is left partly inside.
  for (bool grown = true; grown;) {
    grown = false;
    for (const Rect& m : merges) {
      if (overlaps(m, r) && bounding(m, r) != r) {
        r = bounding(m, r);
        grown = true;
      }
    }
  }
  if (r.rows() == 1 && r.cols() == 1) return;
  cells::Book& b = ws.book();
  // Only the upper-left value stays, also when that cell is empty: a merged
  // pair of an empty cell over a 0 shows the empty top cell. The question
  // comes whenever a value would be discarded.
  bool loses_value = false;
  b.for_each_cell(ws.id(), r, [&](int32_t row, int32_t col, const cells::Cell& c) {
    if (c.has_content() && (row != r.row1 || col != r.col1)) loses_value = true;
  });
  Workbook& wb = ws.workbook();
  if (loses_value && wb.app().display_alerts() &&
      !ui::current().prompt(ui::Prompt::MergeCells,
                            "Merging cells only keeps the upper-left value and discards other "
                            "values.")) {
    return;
  }
  std::erase_if(merges, [&](const Rect& m) { return overlaps(m, r); });
  if (r.cols() > 1) b.clear_contents(ws.id(), Rect{r.row1, r.col1 + 1, r.row1, r.col2});
  if (r.rows() > 1) b.clear_contents(ws.id(), Rect{r.row1 + 1, r.col1, r.row2, r.col2});
  merges.push_back(r);
  wb.mark_changed();
}

}  // namespace

void Range::merge(bool across) {
  for (const Rect& r : areas_) {
    if (across) {
      for (int32_t row = r.row1; row <= r.row2; ++row) {
        merge_rect(*ws_, Rect{row, r.col1, row, r.col2});
      }
    } else {
      merge_rect(*ws_, r);
    }
  }
}

void Range::unmerge() {
  for (const Rect& r : areas_) {
    std::erase_if(ws_->merges(), [&](const Rect& m) { return overlaps(m, r); });
  }
  ws_->workbook().mark_changed();
}

bool Range::merge_cells() const {
  const Rect* m = ws_->merge_at(row(), column());
  Rect in;
  return m && intersect(*m, first(), in) && in == first();
}

void Range::set_merge_cells(bool on) {
  if (on) {
    merge();
  } else {
    unmerge();
  }
}

Ref<Range> Range::merge_area() const {
  const Rect* m = ws_->merge_at(row(), column());
  Rect r = m ? *m : Rect{row(), column(), row(), column()};
  return rt::make_ref<Range>(ws_, std::vector<Rect>{r});
}

}  // namespace tally::app
