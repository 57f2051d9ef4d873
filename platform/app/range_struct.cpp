// Deleting and inserting cells, and finding the blank cells of a range.
#include <algorithm>
#include <map>

#include "platform/app/app.h"
#include "platform/app/range.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/error.h"

namespace tally::app {

namespace {

using Kind = formula::Shift::Kind;

// Row (or column) intervals joined where they overlap or touch, last first:
// deleting from the bottom keeps the rows above in place.
std::vector<std::pair<int32_t, int32_t>> joined_desc(std::vector<std::pair<int32_t, int32_t>> v) {
  std::sort(v.begin(), v.end());
  std::vector<std::pair<int32_t, int32_t>> out;
  for (auto iv : v) {
    if (!out.empty() && iv.first <= out.back().second + 1) {
      out.back().second = std::max(out.back().second, iv.second);
    } else {
      out.push_back(iv);
    }
  }
  std::reverse(out.begin(), out.end());
  return out;
}

// Cells that move slide under a merged area that reaches past the moving
// band's sides, which would tear the area apart; the application refuses
// such a change and so do we. Whole rows and columns never tear one.
void check_merges(const Worksheet& ws, Kind kind, const Rect& band) {
  bool vertical = kind == Kind::DeleteUp || kind == Kind::InsertDown;
  Rect moving = vertical ? Rect{band.row1, band.col1, kMaxRows, band.col2}
                         : Rect{band.row1, band.col1, band.row2, kMaxCols};
  for (const Rect& m : ws.merges()) {
    if (!overlaps(m, moving)) continue;
    bool within = vertical ? m.col1 >= band.col1 && m.col2 <= band.col2
                           : m.row1 >= band.row1 && m.row2 <= band.row2;
    if (!within) rt::raise_app("Cannot change part of a merged cell.");
  }
}

void apply(Worksheet& ws, Kind kind, const Rect& r) {
  formula::Shift s{kind, ws.id(), r};
  ws.book().shift(s);
  ws.follow_shift(s);
}

}  // namespace

void Range::delete_(const rt::Variant& shift) {
  const Rect& f = first();
  Kind kind;
  if (!shift.is_empty()) {
    int32_t v = rt::to_long(shift);
    if (v == xlShiftUp) {
      kind = Kind::DeleteUp;
    } else if (v == xlShiftToLeft) {
      kind = Kind::DeleteLeft;
    } else {
      rt::raise_app("Delete method of Range class failed");
    }
  } else if (whole_rows(f)) {
    kind = Kind::DeleteUp;
  } else if (whole_columns(f)) {
    kind = Kind::DeleteLeft;
  } else {
    kind = f.rows() > f.cols() ? Kind::DeleteLeft : Kind::DeleteUp;
  }
  for (const Rect& r : areas_) check_merges(*ws_, kind, r);
  bool rows =
      std::all_of(areas_.begin(), areas_.end(), [](const Rect& r) { return whole_rows(r); });
  bool cols =
      std::all_of(areas_.begin(), areas_.end(), [](const Rect& r) { return whole_columns(r); });
  if (rows && kind == Kind::DeleteUp) {
    std::vector<std::pair<int32_t, int32_t>> iv;
    for (const Rect& r : areas_) iv.emplace_back(r.row1, r.row2);
    // The rows of blank cells come as hundreds of runs: the cell store takes
    // them in one pass, and what is anchored to cells follows run by run.
    const std::vector<std::pair<int32_t, int32_t>> runs = joined_desc(iv);
    ws_->book().delete_rows(ws_->id(), runs);
    for (auto [a, b] : runs) {
      ws_->follow_shift(formula::Shift{kind, ws_->id(), Rect{a, 1, b, kMaxCols}});
    }
  } else if (cols && kind == Kind::DeleteLeft) {
    std::vector<std::pair<int32_t, int32_t>> iv;
    for (const Rect& r : areas_) iv.emplace_back(r.col1, r.col2);
    for (auto [a, b] : joined_desc(iv)) apply(*ws_, kind, Rect{1, a, kMaxRows, b});
  } else {
    std::vector<Rect> order = areas_;
    std::sort(order.begin(), order.end(), [&](const Rect& x, const Rect& y) {
      return kind == Kind::DeleteUp ? x.row1 > y.row1 : x.col1 > y.col1;
    });
    for (const Rect& r : order) apply(*ws_, kind, r);
  }
  ws_->workbook().mark_changed();
}

void Range::insert(const rt::Variant& shift, const rt::Variant& copy_origin) {
  Rect r = first();
  Kind kind;
  if (!shift.is_empty()) {
    int32_t v = rt::to_long(shift);
    if (v == xlShiftDown) {
      kind = Kind::InsertDown;
    } else if (v == xlShiftToRight) {
      kind = Kind::InsertRight;
    } else {
      rt::raise_app("Insert method of Range class failed");
    }
  } else if (whole_rows(r)) {
    kind = Kind::InsertDown;
  } else if (whole_columns(r)) {
    kind = Kind::InsertRight;
  } else {
    kind = r.rows() > r.cols() ? Kind::InsertRight : Kind::InsertDown;
  }
  bool from_after = !copy_origin.is_empty() && rt::to_long(copy_origin) == xlFormatFromRightOrBelow;
  check_merges(*ws_, kind, r);
  apply(*ws_, kind, r);
  // The new cells take the formats of their neighbours above (or left).
  cells::Book& b = ws_->book();
  formula::SheetId id = ws_->id();
  std::vector<std::tuple<int32_t, int32_t, uint32_t>> sources;
  if (kind == Kind::InsertDown) {
    int32_t src = from_after ? r.row2 + 1 : r.row1 - 1;
    if (src >= 1 && src <= kMaxRows) {
      b.for_each_cell(id, Rect{src, r.col1, src, r.col2},
                      [&](int32_t, int32_t col, const cells::Cell& c) {
                        if (c.style != 0) sources.emplace_back(src, col, c.style);
                      });
      for (auto [sr, col, style] : sources) {
        for (int32_t row = r.row1; row <= r.row2; ++row) b.set_style(id, row, col, style);
      }
    }
  } else {
    int32_t src = from_after ? r.col2 + 1 : r.col1 - 1;
    if (src >= 1 && src <= kMaxCols) {
      b.for_each_cell(id, Rect{r.row1, src, r.row2, src},
                      [&](int32_t row, int32_t, const cells::Cell& c) {
                        if (c.style != 0) sources.emplace_back(row, src, c.style);
                      });
      for (auto [row, sc, style] : sources) {
        for (int32_t col = r.col1; col <= r.col2; ++col) b.set_style(id, row, col, style);
      }
    }
  }
  ws_->workbook().mark_changed();
}

Ref<Range> Range::special_cells(int32_t type) const {
  if (type != xlCellTypeBlanks && type != xlCellTypeConstants && type != xlCellTypeFormulas) {
    rt::raise_app("SpecialCells method of Range class failed");
  }
  cells::Book& b = ws_->book();
  formula::SheetId id = ws_->id();
  Rect used;
  std::vector<Rect> found;
  if (b.used_rect(id, used)) {
    for (const Rect& area : areas_) {
      Rect in;
      if (!intersect(area, used, in)) continue;
      // Runs of the wanted cells, column by column; equal runs of neighbouring
      // columns join into one rectangle.
      std::map<std::pair<int32_t, int32_t>, size_t> last_run;
      for (int32_t col = in.col1; col <= in.col2; ++col) {
        std::vector<int32_t> hits;
        b.for_each_cell(id, Rect{in.row1, col, in.row2, col},
                        [&](int32_t row, int32_t, const cells::Cell& c) {
                          bool hit = type == xlCellTypeBlanks     ? c.has_content()
                                     : type == xlCellTypeFormulas ? c.formula != nullptr
                                                                  : (!c.formula && c.has_content());
                          if (hit) hits.push_back(row);
                        });
        std::vector<std::pair<int32_t, int32_t>> runs;
        if (type == xlCellTypeBlanks) {
          int32_t next = in.row1;
          for (int32_t h : hits) {
            if (h > next) runs.emplace_back(next, h - 1);
            next = h + 1;
          }
          if (next <= in.row2) runs.emplace_back(next, in.row2);
        } else {
          for (int32_t h : hits) {
            if (!runs.empty() && runs.back().second == h - 1) {
              runs.back().second = h;
            } else {
              runs.emplace_back(h, h);
            }
          }
        }
        for (auto run : runs) {
          auto it = last_run.find(run);
          if (it != last_run.end() && found[it->second].col2 == col - 1) {
            found[it->second].col2 = col;
          } else {
            last_run[run] = found.size();
            found.push_back(Rect{run.first, col, run.second, col});
          }
        }
      }
    }
  }
  if (found.empty()) rt::raise_app("No cells were found.");
  return rt::make_ref<Range>(ws_, std::move(found));
}

}  // namespace tally::app
