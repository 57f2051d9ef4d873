// Reading one worksheet: cells of every kind other programs write, shared
// and array formulas, rows, columns, merged areas and conditional formats.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/xls/controls.h"
#include "platform/xls/reader.h"
#include "platform/xls/writer.h"

namespace tally::xls::detail {

namespace {

using Key = std::pair<int32_t, int32_t>;

double rk_value(uint32_t rk) {
  double v;
  if (rk & 0x02) {
    v = double(int32_t(rk) >> 2);
  } else {
    uint64_t bits = uint64_t(rk & 0xFFFFFFFC) << 32;
    std::memcpy(&v, &bits, 8);
  }
  return (rk & 0x01) ? v / 100 : v;
}

struct Shared {
  doc::Rect range;
  std::vector<uint8_t> tokens;  // with array data after them
  size_t cce = 0;
  bool array = false;
};

struct PendingFormula {
  Key cell;
  Key anchor;
};

class SheetReader {
 public:
  SheetReader(const Globals& g, doc::Sheet& sheet) : g_(g), sheet_(sheet) {}

  void record(const Record& rec);
  void finish();

 private:
  doc::Cell& cell_at(Reader& r) {
    int32_t row = r.u16() + 1;
    int32_t col = r.u16() + 1;
    uint16_t xf = r.u16();
    return put(row, col, xf);
  }
  // Cells are kept in the order read; a later record for the same cell
  // replaces an earlier one when the sheet is finished.
  doc::Cell& put(int32_t row, int32_t col, uint16_t xf) {
    require(col <= kMaxCols, "a cell lies beyond the last column");
    doc::Cell& c = cells_.emplace_back();
    c.row = row;
    c.col = col;
    c.style = xf < g_.xf_style.size() ? g_.xf_style[xf] : 0;
    return c;
  }
  void formula(const Record& rec);
  void shared(const Record& rec, bool array);
  DecodeContext context(int32_t row, int32_t col) const {
    return {&g_.sheet_names, &g_.extern_sheets, &g_.names, row, col};
  }

  const Globals& g_;
  doc::Sheet& sheet_;
  std::vector<doc::Cell> cells_;
  std::vector<PendingFormula> pending_;
  std::vector<Shared> shared_;
  std::optional<size_t> wants_string_;  // the formula cell last read
  PendingCondFmt condfmt_;
};

void SheetReader::formula(const Record& rec) {
  Reader r(rec.data);
  doc::Cell& c = cell_at(r);
  r.need(8, "a FORMULA record is cut short");
  const uint8_t* v = r.here();
  if (v[6] == 0xFF && v[7] == 0xFF) {
    switch (v[0]) {
      case 0:
        wants_string_ = cells_.size() - 1;
        c.value = std::string();
        break;
      case 1:
        c.value = v[2] != 0;
        break;
      case 2:
        c.value = rt::CellError(v[2]);
        break;
      default:
        c.value = std::string();
        break;
    }
    r.skip(8);
  } else {
    c.value = r.f64();
  }
  r.skip(2 + 4);
  size_t cce = r.u16();
  r.need(cce, "a formula's tokens reach beyond its record");
  if (cce == 5 && (r.here()[0] == 0x01 || r.here()[0] == 0x02)) {
    Reader e(r.here() + 1, 4);
    int32_t ar = e.u16() + 1, ac = e.u16() + 1;
    pending_.push_back({{c.row, c.col}, {ar, ac}});
    return;
  }
  const uint8_t* tokens = r.here();
  r.skip(cce);
  c.formula = decode_formula(tokens, cce, r, context(c.row, c.col));
}

void SheetReader::shared(const Record& rec, bool array) {
  Reader r(rec.data);
  Shared s;
  s.array = array;
  s.range.row1 = r.u16() + 1;
  s.range.row2 = r.u16() + 1;
  s.range.col1 = r.u8() + 1;
  s.range.col2 = r.u8() + 1;
  r.skip(array ? 6 : 2);
  s.cce = r.u16();
  r.need(s.cce, "a shared formula's tokens reach beyond its record");
  s.tokens.assign(r.here(), r.here() + r.left());
  shared_.push_back(std::move(s));
}

void SheetReader::record(const Record& rec) {
  Reader r(rec.data);
  if (rec.id != rec::kString && rec.id != rec::kArray && rec.id != rec::kShrFmla)
    wants_string_.reset();
  switch (rec.id) {
    case rec::kNumber: {
      doc::Cell& c = cell_at(r);
      c.value = r.f64();
      break;
    }
    case rec::kRk: {
      doc::Cell& c = cell_at(r);
      c.value = rk_value(r.u32());
      break;
    }
    case rec::kMulRk: {
      int32_t row = r.u16() + 1, col = r.u16() + 1;
      require(r.left() >= 2 && (r.left() - 2) % 6 == 0, "a MULRK record has a bad length");
      size_t n = (r.left() - 2) / 6;
      for (size_t i = 0; i < n; ++i) {
        uint16_t xf = r.u16();
        put(row, col + int32_t(i), xf).value = rk_value(r.u32());
      }
      break;
    }
    case rec::kMulBlank: {
      int32_t row = r.u16() + 1, col = r.u16() + 1;
      require(r.left() >= 2 && r.left() % 2 == 0, "a MULBLANK record has a bad length");
      size_t n = (r.left() - 2) / 2;
      for (size_t i = 0; i < n; ++i) put(row, col + int32_t(i), r.u16());
      break;
    }
    case rec::kBlank:
      cell_at(r);
      break;
    case rec::kBoolErr: {
      doc::Cell& c = cell_at(r);
      uint8_t v = r.u8(), is_error = r.u8();
      if (is_error)
        c.value = rt::CellError(v);
      else
        c.value = v != 0;
      break;
    }
    case rec::kLabel: {
      doc::Cell& c = cell_at(r);
      c.value = read_string(r, rec, true);
      break;
    }
    case rec::kLabelSst: {
      doc::Cell& c = cell_at(r);
      uint32_t i = r.u32();
      require(i < g_.sst.size(), "a cell names a shared string that does not exist");
      c.value = g_.sst[i];
      break;
    }
    case rec::kFormula:
      formula(rec);
      break;
    case rec::kString:
      if (wants_string_) cells_[*wants_string_].value = read_string(r, rec, true);
      wants_string_.reset();
      break;
    case rec::kShrFmla:
      shared(rec, false);
      break;
    case rec::kArray:
      shared(rec, true);
      break;
    case rec::kRow: {
      int32_t row = r.u16() + 1;
      r.skip(4);
      uint16_t height = r.u16();
      r.skip(4);
      if (r.u16() & 0x40) sheet_.row_heights[row] = (height & 0x7FFF) / 20.0;
      break;
    }
    case rec::kColInfo: {
      int32_t first = r.u16() + 1, last = r.u16() + 1;
      uint16_t width = r.u16(), xf = r.u16(), flags = r.u16();
      require(first <= last && last <= kMaxCols + 1, "a COLINFO record's columns are out of range");
      for (int32_t c = first; c <= std::min(last, kMaxCols); ++c) {
        // A column entry without a format of its own is there for its width.
        if (flags & 0x0002 || xf == 15) sheet_.col_widths[c] = width / 256.0;
        if (xf != 15 && xf < g_.xf_style.size() && g_.xf_style[xf] != 0)
          sheet_.col_styles[c] = g_.xf_style[xf];
      }
      break;
    }
    case rec::kDefColWidth:
      sheet_.default_col_width = r.u16();
      break;
    case rec::kMergedCells: {
      unsigned n = r.u16();
      r.need(size_t(n) * 8, "a MERGEDCELLS record is cut short");
      for (unsigned i = 0; i < n; ++i) {
        doc::Rect m;
        m.row1 = r.u16() + 1;
        m.row2 = r.u16() + 1;
        m.col1 = r.u16() + 1;
        m.col2 = r.u16() + 1;
        require(m.row1 <= m.row2 && m.col1 <= m.col2 && m.col2 <= kMaxCols,
                "a merged area is reversed or too wide");
        sheet_.merges.push_back(m);
      }
      break;
    }
    case rec::kCondFmt:
      condfmt_ = read_condfmt(rec);
      break;
    case rec::kCf:
      read_cf(rec, condfmt_, g_, sheet_);
      break;
    default:
      break;
  }
}

void SheetReader::finish() {
  auto before = [](const doc::Cell& x, const doc::Cell& y) {
    return x.row != y.row ? x.row < y.row : x.col < y.col;
  };
  auto same_place = [](const doc::Cell& x, const doc::Cell& y) {
    return x.row == y.row && x.col == y.col;
  };
  // Files come in row order, so the sort seldom has work to do.
  if (!std::is_sorted(cells_.begin(), cells_.end(), before))
    std::stable_sort(cells_.begin(), cells_.end(), before);
  std::vector<doc::Cell>& out = sheet_.cells;
  out.reserve(out.size() + cells_.size());
  const size_t first = out.size();
  for (size_t i = 0; i < cells_.size(); ++i) {
    if (i + 1 < cells_.size() && same_place(cells_[i], cells_[i + 1])) continue;  // the last wins
    out.push_back(std::move(cells_[i]));
  }
  cells_.clear();
  for (const PendingFormula& p : pending_) {
    doc::Cell key;
    key.row = p.cell.first;
    key.col = p.cell.second;
    auto at = std::lower_bound(out.begin() + ptrdiff_t(first), out.end(), key, before);
    if (at == out.end() || !same_place(*at, key)) continue;
    doc::Cell& c = *at;
    for (const Shared& s : shared_) {
      if (s.range.row1 != p.anchor.first || s.range.col1 != p.anchor.second) continue;
      Reader extra(s.tokens.data() + s.cce, s.tokens.size() - s.cce);
      c.formula = decode_formula(s.tokens.data(), s.cce, extra, context(c.row, c.col));
      c.array = s.array;
      break;
    }
  }
}

}  // namespace

void read_sheet(RecordStream& rs, const Globals& g, doc::Workbook& book, doc::Sheet& sheet) {
  (void)book;
  SheetReader reader(g, sheet);
  ControlReader controls;
  Record rec;
  require(rs.next(rec) && rec.id == rec::kBof, "a sheet does not start with a BOF record");
  int depth = 1;
  while (depth > 0) {
    require(rs.next(rec), "a sheet ends without its EOF record");
    // Charts and other objects embedded in a sheet bring their own BOF..EOF.
    if (rec.id == rec::kBof)
      ++depth;
    else if (rec.id == rec::kEof)
      --depth;
    else if (depth == 1 && !controls.take(rec))
      reader.record(rec);
  }
  reader.finish();
  controls.finish(g.ctls, sheet);
}

}  // namespace tally::xls::detail
