// `tally type BOOK CSV`: a CSV file's fields typed into a sheet, each through
// the cell's Value as a person typing it would, after the workbook's opening;
// then the workbook is saved.
#include <fstream>
#include <ostream>
#include <sstream>

#include "host/book_access.h"
#include "host/command.h"
#include "host/csv.h"
#include "host/session.h"
#include "platform/app/range.h"
#include "platform/runtime/error.h"

namespace tally::host {

namespace {

constexpr int kFileNotFound = 53;

std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw rt::Error(kFileNotFound, "cannot read the CSV file " + path, "tally");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A text that begins with "=" kept as the text it is. Value would make it a
// formula, and a file from elsewhere must not plant formulas in the book.
void type_text(app::Worksheet& ws, int32_t row, int32_t col, const std::string& text) {
  cells::Book& b = ws.book();
  // A cell made in a formatted column takes the column's format, as through Value.
  if (!b.cell(ws.id(), row, col)) {
    if (uint32_t style = ws.style_at(row, col)) b.set_style(ws.id(), row, col, style);
  }
  b.set_value(ws.id(), row, col, text);
  ws.workbook().mark_changed();
}

int run_type(Context& ctx, std::span<const std::string> args) {
  Options opts(args, session_valued({"--sheet", "--at"}), {"--formulas"});
  opts.expect_positional(2, 2);
  const std::string& book = opts.positional()[0];
  const std::string& csv = opts.positional()[1];
  app::Rect at = one_area(opts.value("--at").value_or("A2"), "--at");
  if (at.rows() != 1 || at.cols() != 1) throw UsageError("--at names one cell");
  const bool formulas = opts.has("--formulas");

  // The whole file is read and checked before the workbook is touched.
  std::vector<CsvRecord> records = parse_csv(read_whole(csv));
  size_t widest = 0;
  for (const CsvRecord& r : records) widest = std::max(widest, r.size());
  if (records.empty()) throw rt::Error(rt::err::kInvalidCall, csv + " holds no records", "tally");
  if (at.row1 - 1 + static_cast<int64_t>(records.size()) > app::kMaxRows ||
      at.col1 - 1 + static_cast<int64_t>(widest) > app::kMaxCols)
    throw rt::Error(rt::err::kApplication,
                    csv + " does not fit in the sheet from " + app::format_address(at, false),
                    "tally");

  Session session(ctx, session_options(opts));
  rt::Ref<app::Workbook> wb = session.open_host(book);
  rt::Ref<app::Worksheet> ws = sheet_of(*wb, opts.value("--sheet"));
  size_t typed = 0, empty = 0, as_text = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    for (size_t j = 0; j < records[i].size(); ++j) {
      const std::string& field = records[i][j];
      const int32_t row = at.row1 + static_cast<int32_t>(i);
      const int32_t col = at.col1 + static_cast<int32_t>(j);
      if (field.empty()) {
        ++empty;
        continue;
      }
      try {
        if (field[0] == '=' && !formulas) {
          type_text(*ws, row, col, field);
          ++as_text;
        } else {
          ws->cells(row, col)->set_value(rt::Variant(field));
        }
      } catch (const rt::Error& e) {
        throw rt::Error(e.number(),
                        "CSV record " + std::to_string(i + 1) + ", field " + std::to_string(j + 1) +
                            " into " + sheet_address(*ws, app::Rect{row, col, row, col}) + ": " +
                            e.description(),
                        e.source());
      }
      ++typed;
    }
  }
  session.save_host();

  const app::Rect block{at.row1, at.col1, at.row1 + static_cast<int32_t>(records.size()) - 1,
                        at.col1 + static_cast<int32_t>(std::max<size_t>(widest, 1)) - 1};
  ctx.out << "typed " << typed << " fields into " << sheet_address(*ws, block) << " of "
          << wb->full_name();
  if (as_text) ctx.out << " (" << as_text << " beginning with \"=\" kept as text)";
  if (empty) ctx.out << "; " << empty << " empty fields left their cells as they were";
  ctx.out << "\nsaved " << wb->full_name() << '\n';
  session.finish(ctx.out);
  return 0;
}

}  // namespace

const Command kTypeCommand{"type", "BOOK CSV [--sheet NAME] [--at A2] [--formulas]",
                           "type a UTF-8 CSV file's fields into a sheet from a corner, as a "
                           "person would (\"=…\" stays text unless --formulas), then save",
                           run_type};

}  // namespace tally::host
