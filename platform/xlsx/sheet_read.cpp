// A worksheet part: cells (shared formulas expanded to each cell's own A1
// text), columns, rows, merges and expression conditional formats.
#include <algorithm>
#include <unordered_map>

#include "platform/runtime/variant.h"
#include "platform/xlsx/detail.h"
#include "platform/xlsx/reader.h"

namespace tally::xlsx::detail {

namespace {

struct Master {
  int32_t row, col;
  std::string text;
};

class SheetReader {
 public:
  SheetReader(const SheetContext& ctx, doc::Sheet& sheet) : ctx_(ctx), sheet_(sheet) {}

  void cells(pugi::xml_node data) {
    int32_t row = 0;
    for_children(data, "row", [&](pugi::xml_node r) {
      row = int32_t(int_attr(r, "r", 1, formula::kMaxRows, int64_t(row) + 1, file()));
      if (row > formula::kMaxRows) fail("a row lies beyond the last row of the sheet");
      if (bool_attr(r, "customHeight", false)) {
        double ht = number_attr(r, "ht", -1);
        if (ht >= 0 && ht <= 409.5) sheet_.row_heights[row] = ht;
      }
      int32_t col = 0;
      for_children(r, "c", [&](pugi::xml_node c) { cell(c, row, col); });
    });
    // Row-major order, a later duplicate replacing the earlier one.
    auto& cs = sheet_.cells;
    std::stable_sort(cs.begin(), cs.end(), [](const doc::Cell& a, const doc::Cell& b) {
      return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    auto last = std::unique(cs.rbegin(), cs.rend(), [](const doc::Cell& a, const doc::Cell& b) {
      return a.row == b.row && a.col == b.col;
    });
    cs.erase(cs.begin(), last.base());
  }

  void columns(pugi::xml_node cols) {
    size_t entries = 0;
    for_children(cols, "col", [&](pugi::xml_node c) {
      int64_t lo = int_attr(c, "min", 1, formula::kMaxCols, 0, file());
      int64_t hi = int_attr(c, "max", 1, formula::kMaxCols, lo, file());
      if (lo == 0 || hi < lo) fail("a column range is malformed");
      double width = number_attr(c, "width", -1);
      bool has_style = bool(attribute(c, "style"));
      uint32_t style = uint32_t(int_attr(c, "style", 0, 1 << 30, 0, file()));
      check_style(style);
      // A width the user set, or one a writer gave without a style.
      bool keep_width = width >= 0 && width <= 255 &&
                        (bool_attr(c, "customWidth", false) || !has_style);
      entries += size_t(hi - lo + 1);
      if (entries > kMaxColumnEntries) fail("too many column entries");
      for (int64_t k = lo; k <= hi; ++k) {
        if (keep_width) sheet_.col_widths[int32_t(k)] = width;
        if (style) sheet_.col_styles[int32_t(k)] = style;
      }
    });
  }

  void merges(pugi::xml_node m) {
    for_children(m, "mergeCell", [&](pugi::xml_node mc) {
      doc::Rect r;
      if (!parse_range_ref(attribute(mc, "ref").value(), r)) fail("a merged area is malformed");
      if (r.rows() * r.cols() > 1) sheet_.merges.push_back(r);
    });
  }

  void conditional(pugi::xml_node cf) {
    std::vector<doc::Rect> ranges;
    std::string_view sqref = attribute(cf, "sqref").value();
    size_t i = 0;
    while (i < sqref.size()) {
      size_t j = sqref.find(' ', i);
      if (j == std::string_view::npos) j = sqref.size();
      if (j > i) {
        doc::Rect r;
        if (!parse_range_ref(sqref.substr(i, j - i), r))
          fail("a conditional format's range is malformed");
        ranges.push_back(r);
      }
      i = j + 1;
    }
    if (ranges.empty()) return;
    for_children(cf, "cfRule", [&](pugi::xml_node rule) {
      if (std::string_view(attribute(rule, "type").value()) != "expression") return;
      doc::ConditionalFormat f;
      f.ranges = ranges;
      f.formula = "=" + xml_unescape_ooxml(child(rule, "formula").text().get());
      f.priority = int(int_attr(rule, "priority", 1, 1 << 30, 1, file()));
      f.stop_if_true = bool_attr(rule, "stopIfTrue", false);
      if (attribute(rule, "dxfId")) {
        int64_t d = int_attr(rule, "dxfId", 0, 1 << 30, 0, file());
        if (size_t(d) >= ctx_.styles->dxfs.size())
          fail("a conditional format names a missing differential format");
        f.format = ctx_.styles->dxfs[size_t(d)];
      }
      sheet_.conditional_formats.push_back(std::move(f));
    });
  }

 private:
  const std::string& file() const { return *ctx_.file; }
  [[noreturn]] void fail(const std::string& what) const {
    bad_file(file(), "sheet '" + sheet_.name + "': " + what);
  }
  void check_style(uint32_t s) const {
    if (s >= ctx_.styles->styles.size()) fail("a cell names a missing style (" + std::to_string(s) + ")");
  }

  void cell(pugi::xml_node c, int32_t row, int32_t& col) {
    if (*ctx_.cell_budget == 0) bad_file(file(), "too many cells");
    --*ctx_.cell_budget;
    doc::Cell cell;
    if (pugi::xml_attribute r = attribute(c, "r")) {
      if (!parse_cell_ref(r.value(), cell.row, cell.col))
        fail("the cell reference '" + std::string(std::string_view(r.value()).substr(0, 20)) +
             "' is malformed or beyond the sheet");
    } else {
      if (col >= formula::kMaxCols) fail("a cell lies beyond the last column of the sheet");
      cell.row = row, cell.col = col + 1;
    }
    col = cell.col;
    cell.style = uint32_t(int_attr(c, "s", 0, 1 << 30, 0, file()));
    check_style(cell.style);
    std::string_view type = attribute(c, "t").value();
    pugi::xml_node v = child(c, "v");
    std::string_view text = v.text().get();
    // Some writers give a formula an empty <v/> for "no result yet".
    if (text.empty() && type != "str") v = {};
    if (type == "s") {
      if (v) {
        int64_t k = -1;
        double d;
        if (parse_number(text, d) && d >= 0 && d == double(int64_t(d))) k = int64_t(d);
        if (k < 0 || size_t(k) >= ctx_.strings->size()) fail("a cell names a missing shared string");
        cell.value = (*ctx_.strings)[size_t(k)];
      }
    } else if (type == "inlineStr") {
      cell.value = inline_text(child(c, "is"));
    } else if (type == "str" || type == "d") {
      if (v) cell.value = xml_unescape_ooxml(text);
    } else if (type == "b") {
      if (v) cell.value = text == "1" || text == "true";
    } else if (type == "e") {
      rt::CellError e;
      if (v) cell.value = rt::parse_cell_error(text, e) ? formula::Value(e) : formula::Value(rt::CellError::NA);
    } else if (v) {
      double d;
      if (!parse_number(text, d)) fail("the number '" + std::string(text.substr(0, 30)) + "' is malformed");
      cell.value = d;
    }
    if (pugi::xml_node f = child(c, "f")) formula(f, cell);
    size_t bytes = cell.formula.size();
    if (const std::string* t = std::get_if<std::string>(&cell.value)) bytes += t->size();
    if (bytes > *ctx_.text_budget) bad_file(file(), "too much cell text");
    *ctx_.text_budget -= bytes;
    sheet_.cells.push_back(std::move(cell));
  }

  void formula(pugi::xml_node f, doc::Cell& cell) {
    std::string_view kind = attribute(f, "t").value();
    std::string text = xml_unescape_ooxml(f.text().get());
    if (text.size() > kMaxFormulaChars) fail("a formula is longer than a cell can hold");
    if (kind == "shared") {
      int64_t si = int_attr(f, "si", 0, 1 << 30, -1, file());
      if (si < 0) return;
      if (!text.empty()) {
        masters_[si] = Master{cell.row, cell.col, text};
      } else {
        auto m = masters_.find(si);
        if (m == masters_.end()) return;  // no master before it: the value stays
        text = relocate_formula(m->second.text, cell.row - m->second.row, cell.col - m->second.col);
        // Moved references can grow ("A1" to "XFD1048576") but not past this.
        if (text.size() > 8 * kMaxFormulaChars) fail("a formula is longer than a cell can hold");
      }
    } else if (kind == "array") {
      cell.array = true;
    } else if (kind == "dataTable") {
      return;
    }
    if (!text.empty()) cell.formula = "=" + text;
    else cell.array = false;
  }

  const SheetContext& ctx_;
  doc::Sheet& sheet_;
  std::unordered_map<int64_t, Master> masters_;
};

}  // namespace

void read_sheet(pugi::xml_node root, const SheetContext& ctx, doc::Sheet& sheet) {
  SheetReader r(ctx, sheet);
  if (pugi::xml_node fmt = child(root, "sheetFormatPr")) {
    double w = number_attr(fmt, "defaultColWidth", -1);
    if (w >= 0 && w <= 255) sheet.default_col_width = w;
  }
  r.columns(child(root, "cols"));
  pugi::xml_node data = child(root, "sheetData");
  if (!data) bad_file(*ctx.file, "sheet '" + sheet.name + "' has no cell data");
  r.cells(data);
  r.merges(child(root, "mergeCells"));
  for_children(root, "conditionalFormatting", [&](pugi::xml_node cf) { r.conditional(cf); });
}

}  // namespace tally::xlsx::detail
