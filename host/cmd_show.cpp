// `tally show BOOK`: the cells of a sheet, as a table or as CSV. Any .xlsx or
// .xls file, opened in an application of its own with events off, so that no
// opening step runs, and never saved.
#include <algorithm>
#include <ostream>

#include "host/application.h"
#include "host/book_access.h"
#include "host/command.h"
#include "host/csv.h"
#include "host/options.h"
#include "host/table.h"
#include "platform/app/range.h"
#include "platform/runtime/error.h"

namespace tally::host {

namespace {

// More than this is no table a person reads; --range narrows it.
constexpr int64_t kMostCells = 2'000'000;

// The used range from its upper-left corner, but only as far down and right
// as cells hold content: formats alone (a bordered block) make no rows.
std::optional<app::Rect> default_area(app::Worksheet& ws) {
  app::Rect content;
  if (!ws.book().content_rect(ws.id(), content)) return std::nullopt;
  app::Rect used = ws.used_range()->first();
  return app::Rect{used.row1, used.col1, content.row2, content.col2};
}

TableCell cell_of(app::Worksheet& ws, int32_t row, int32_t col, bool formulas) {
  rt::Ref<app::Range> cell = ws.cells(row, col);
  if (formulas && cell->has_formula()) return {cell->formula_r1c1(), false};
  rt::Variant v = cell->value();
  return {cell_text(v), v.is_number()};
}

int run_show(Context& ctx, std::span<const std::string> args) {
  Options opts(args, {"--sheet", "--range"}, {"--formulas", "--csv"});
  opts.expect_positional(1, 1);
  std::optional<app::Rect> area;
  if (auto r = opts.value("--range")) area = one_area(*r, "--range");

  rt::Ref<app::Application> application = make_application();
  application->set_enable_events(false);
  rt::Ref<app::Workbook> wb = application->workbooks()->open(opts.positional()[0]);
  rt::Ref<app::Worksheet> ws = sheet_of(*wb, opts.value("--sheet"));
  if (!area) area = default_area(*ws);
  if (!area) {
    if (!opts.has("--csv")) ctx.out << ws->name() << ": no cells with content\n";
    return 0;
  }
  if (area->rows() * area->cols() > kMostCells)
    throw rt::Error(rt::err::kApplication,
                    sheet_address(*ws, *area) + " is too large to show; give a smaller --range",
                    "tally");

  std::vector<std::vector<TableCell>> cells;
  for (int32_t row = area->row1; row <= area->row2; ++row) {
    auto& line = cells.emplace_back();
    for (int32_t col = area->col1; col <= area->col2; ++col)
      line.push_back(cell_of(*ws, row, col, opts.has("--formulas")));
  }

  if (opts.has("--csv")) {
    for (const auto& line : cells) {
      std::vector<std::string> fields;
      for (const TableCell& c : line) fields.push_back(c.text);
      ctx.out << csv_record(fields) << "\r\n";
    }
    return 0;
  }
  ctx.out << sheet_address(*ws, *area) << '\n' << render_table(cells, area->row1, area->col1);
  return 0;
}

}  // namespace

const Command kShowCommand{"show", "BOOK [--sheet NAME] [--range A1:Q20] [--formulas] [--csv]",
                           "print a sheet's cells (default: the first sheet's used range) as a "
                           "table or CSV; formulas evaluated, or their R1C1 text with "
                           "--formulas; never changes the file",
                           run_show};

}  // namespace tally::host
