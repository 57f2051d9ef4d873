// The live workbook to and from doc::Workbook, the form the file formats use.
#include <algorithm>

#include "platform/app/app.h"
#include "platform/app/conditions.h"
#include "platform/app/constants.h"
#include "platform/app/files.h"
#include "platform/app/workbook.h"
#include "platform/app/worksheet.h"
#include "platform/runtime/error.h"

namespace tally::app::detail {

namespace {

doc::Sheet sheet_to_doc(Worksheet& ws) {
  doc::Sheet s;
  cells::Book& b = ws.book();
  s.name = ws.name();
  Rect used;
  if (b.used_rect(ws.id(), used)) {
    // The stored cells are taken as the walk finds them, not looked up
    // again one by one: evaluating a formula changes no cell's place.
    struct At {
      int32_t row, col;
      const cells::Cell* cell;
    };
    std::vector<At> walk;
    b.for_each_cell(ws.id(), used, [&](int32_t row, int32_t col, const cells::Cell& cell) {
      walk.push_back({row, col, &cell});
    });
    // The walk goes column by column, so distributing it by row, in walk
    // order, gives row order with columns ascending: a counting sort, where
    // the rows are not spread much wider than the cells.
    std::vector<At> at(walk.size());
    const size_t span = size_t(used.row2 - used.row1) + 1;
    if (span <= 4 * walk.size() + 1024) {
      std::vector<size_t> start(span + 1, 0);
      for (const At& a : walk) ++start[size_t(a.row - used.row1) + 1];
      for (size_t i = 1; i <= span; ++i) start[i] += start[i - 1];
      for (const At& a : walk) at[start[size_t(a.row - used.row1)]++] = a;
    } else {
      at = walk;
      std::sort(at.begin(), at.end(), [](const At& x, const At& y) {
        return x.row != y.row ? x.row < y.row : x.col < y.col;
      });
    }
    s.cells.reserve(at.size());
    for (const At& a : at) {
      doc::Cell c;
      c.row = a.row;
      c.col = a.col;
      c.style = a.cell->style;
      c.array = a.cell->array;
      if (a.cell->formula) {
        c.formula = b.formula_text(ws.id(), a.row, a.col, formula::Notation::A1);
        c.value = b.value(ws.id(), a.row, a.col);
      } else {
        c.value = a.cell->value;
      }
      s.cells.push_back(std::move(c));
    }
  }
  s.merges = ws.merges();
  s.col_widths = ws.column_widths();
  s.col_styles = ws.column_styles();
  s.row_heights = ws.row_heights();
  s.default_col_width = ws.default_column_width();
  int priority = 1;
  for (const auto& c : ws.conditions()) {
    doc::ConditionalFormat f;
    f.ranges = c->ranges();
    f.formula = c->formula1();
    f.format = c->format();
    f.stop_if_true = c->stop_if_true();
    f.priority = priority++;
    s.conditional_formats.push_back(std::move(f));
  }
  for (const auto& c : ws.controls()) s.controls.push_back(c->control());
  return s;
}

void sheet_from_doc(Worksheet& ws, const doc::Sheet& s, size_t style_count) {
  cells::Book& b = ws.book();
  for (const doc::Cell& c : s.cells) {
    if (c.row < 1 || c.row > kMaxRows || c.col < 1 || c.col > kMaxCols) {
      rt::raise_app("The workbook's sheet '" + s.name + "' has a cell outside the sheet");
    }
    if (!c.formula.empty()) {
      try {
        b.set_formula(ws.id(), c.row, c.col, c.formula, formula::Notation::A1, c.array);
      } catch (const rt::Error& e) {
        rt::raise_app("The formula " + c.formula + " in sheet '" + s.name +
                      "' cannot be read: " + e.description());
      }
    } else if (!formula::is_blank(c.value)) {
      b.set_value(ws.id(), c.row, c.col, c.value);
    }
    if (c.style != 0) {
      if (c.style >= style_count) {
        rt::raise_app("The workbook's sheet '" + s.name + "' names a format it does not have");
      }
      b.set_style(ws.id(), c.row, c.col, c.style);
    }
  }
  ws.merges() = s.merges;
  ws.column_widths() = s.col_widths;
  ws.column_styles() = s.col_styles;
  ws.row_heights() = s.row_heights;
  ws.default_column_width() = s.default_col_width;
  std::vector<doc::ConditionalFormat> conds = s.conditional_formats;
  std::stable_sort(conds.begin(), conds.end(),
                   [](const auto& a, const auto& b) { return a.priority < b.priority; });
  for (const auto& f : conds) {
    if (f.ranges.empty()) continue;
    auto c = rt::make_ref<FormatCondition>(&ws, xlExpression, f.ranges, f.formula);
    c->format() = f.format;
    c->set_stop_if_true(f.stop_if_true);
    ws.conditions().push_back(c);
  }
  for (const auto& c : s.controls) ws.add_control(c);
}

}  // namespace

doc::Workbook to_doc(Workbook& wb) {
  doc::Workbook d;
  d.styles = wb.styles().all();
  d.sheets.clear();
  for (const auto& ws : wb.sheet_list()) d.sheets.push_back(sheet_to_doc(*ws));
  Ref<Worksheet> active = wb.active_sheet();
  d.active_sheet = active ? wb.position_of(active.get()) - 1 : 0;
  d.kept_parts = wb.kept_parts();
  return d;
}

void load_doc(Workbook& wb, const doc::Workbook& d) {
  if (d.sheets.empty()) rt::raise_app("The workbook file holds no sheet");
  wb.styles().assign(d.styles);
  // Every sheet first, so that formulas can name the sheets after their own.
  std::vector<Ref<Worksheet>> made;
  for (const auto& s : d.sheets) made.push_back(wb.insert_sheet(made.size(), s.name));
  for (size_t i = 0; i < d.sheets.size(); ++i) {
    sheet_from_doc(*made[i], d.sheets[i], wb.styles().all().size());
  }
  size_t active = d.active_sheet >= 0 && size_t(d.active_sheet) < made.size() ? d.active_sheet : 0;
  wb.set_active_sheet(made[active].get());
  wb.kept_parts() = d.kept_parts;
  wb.mark_saved();
}

}  // namespace tally::app::detail
