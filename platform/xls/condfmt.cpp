// Conditional formats: a CONDFMT record naming the ranges, then a CF record
// per condition with its differential format and formulas.
#include <algorithm>

#include "platform/runtime/error.h"
#include "platform/xls/palette.h"
#include "platform/xls/reader.h"
#include "platform/xls/records.h"
#include "platform/xls/writer.h"

namespace tally::xls::detail {

namespace {

// The DXFN option bits.
constexpr uint32_t kNinchAlignProtect = 0x3FF, kNinchBorders = 0x3F << 10, kNinchPattern = 1u << 16,
                   kNinchFore = 1u << 17, kNinchBack = 1u << 18, kNinchFormat = 1u << 19,
                   kNinchFont = 1u << 20, kNinchReading = 1u << 31;
constexpr uint32_t kHasNumber = 1u << 25, kHasFont = 1u << 26, kHasAlign = 1u << 27,
                   kHasBorder = 1u << 28, kHasPattern = 1u << 29, kHasProtect = 1u << 30;
constexpr size_t kFontBlock = 118;

void put_font_block(Writer& d, const doc::DiffFormat& f) {
  d.zeros(64);        // no font name
  d.u32(0xFFFFFFFF);  // height unchanged
  d.u32(f.italic.value_or(false) ? 0x02 : 0);
  d.u16(f.bold.value_or(false) ? 700 : 400);
  d.u16(0);
  d.zeros(4);  // underline, character set, unused
  d.u32(f.font_color ? color_to_icv(*f.font_color, kAutoFont) : 0xFFFFFFFF);
  d.u32(0);
  d.u32(0x80 | (f.italic ? 0 : 0x02));  // strike-out never set, italic if given
  d.u32(1);                             // escapement unchanged
  d.u32(1);                             // underline unchanged
  d.u32(f.bold ? 0 : 1);
  d.u32(0);
  d.u32(0);
  d.u32(0x7FFFFFFF);
  d.u16(1);
}

void put_cf(Writer& w, const doc::ConditionalFormat& cf, const Tables& t) {
  const doc::Rect& origin = cf.ranges.front();
  Tokens tk =
      encode_formula(cf.formula, origin.row1, origin.col1, FormulaUse::Condition, t.sheet_names);
  const doc::DiffFormat& f = cf.format;
  bool font = f.bold || f.italic || f.font_color;
  bool fill = f.fill_color.has_value();
  uint32_t flags = kNinchAlignProtect | kNinchBorders | kNinchFormat | kNinchFont | kNinchReading;
  if (!fill) flags |= kNinchPattern | kNinchFore | kNinchBack;
  if (font) flags |= kHasFont;
  if (fill) flags |= kHasPattern;
  Writer d;
  d.u8(2);  // a formula condition
  d.u8(0);
  d.u16(unsigned(tk.rgce.size()));
  d.u16(0);
  d.u32(flags);
  d.u16(0);
  if (font) put_font_block(d, f);
  if (fill) {
    // A solid fill shows the pattern's background colour; both are set.
    uint16_t icv = color_to_icv(*f.fill_color, kAutoBorder);
    d.u16(1 << 10);
    d.u16(icv | icv << 7);
  }
  d.append(tk.rgce);
  d.append(tk.extra);
  put_record(w, rec::kCf, d);
}

}  // namespace

void write_condfmts(Writer& w, const doc::Sheet& sheet, const Tables& t) {
  std::vector<const doc::ConditionalFormat*> order;
  for (const auto& cf : sheet.conditional_formats) order.push_back(&cf);
  std::stable_sort(order.begin(), order.end(),
                   [](auto* a, auto* b) { return a->priority < b->priority; });
  unsigned id = 1;
  for (const doc::ConditionalFormat* cf : order) {
    std::vector<doc::Rect> rs;
    for (const doc::Rect& r : cf->ranges)
      if (r.row1 >= 1 && r.col1 >= 1 && r.row1 <= kMaxRows && r.col1 <= kMaxCols)
        rs.push_back({r.row1, r.col1, std::min(r.row2, kMaxRows), std::min(r.col2, kMaxCols)});
    if (rs.empty()) continue;
    doc::Rect bound = rs.front();
    for (const doc::Rect& r : rs)
      bound = {std::min(bound.row1, r.row1), std::min(bound.col1, r.col1),
               std::max(bound.row2, r.row2), std::max(bound.col2, r.col2)};
    Writer d;
    d.u16(1);
    d.u16(id++ << 1);
    for (const doc::Rect* r : {&bound}) {
      d.u16(unsigned(r->row1 - 1));
      d.u16(unsigned(r->row2 - 1));
      d.u16(unsigned(r->col1 - 1));
      d.u16(unsigned(r->col2 - 1));
    }
    d.u16(unsigned(rs.size()));
    for (const doc::Rect& r : rs) {
      d.u16(unsigned(r.row1 - 1));
      d.u16(unsigned(r.row2 - 1));
      d.u16(unsigned(r.col1 - 1));
      d.u16(unsigned(r.col2 - 1));
    }
    put_record(w, rec::kCondFmt, d);
    doc::ConditionalFormat kept = *cf;
    kept.ranges = rs;
    put_cf(w, kept, t);
  }
}

namespace {

doc::Rect read_ref8(Reader& r) {
  doc::Rect x;
  x.row1 = r.u16() + 1;
  x.row2 = r.u16() + 1;
  x.col1 = r.u16() + 1;
  x.col2 = r.u16() + 1;
  require(x.row1 <= x.row2 && x.col1 <= x.col2 && x.col2 <= kMaxCols,
          "a conditional format's range is reversed or too wide");
  return x;
}

void read_font_block(Reader& r, const Globals& g, doc::DiffFormat& f) {
  r.need(kFontBlock, "a conditional format's font block is cut short");
  Reader b(r.here(), kFontBlock);
  b.skip(68);
  uint32_t ts = b.u32();
  uint16_t bls = b.u16();
  b.skip(6);
  uint32_t icv = b.u32();
  b.skip(4);
  uint32_t ts_ninch = b.u32();
  b.skip(8);
  uint32_t bls_ninch = b.u32();
  if (!(ts_ninch & 0x02)) f.italic = (ts & 0x02) != 0;
  if (bls_ninch == 0) f.bold = bls >= 700;
  if (icv != 0xFFFFFFFF) f.font_color = icv_to_color(uint16_t(icv), g.palette);
  r.skip(kFontBlock);
}

}  // namespace

PendingCondFmt read_condfmt(const Record& rec) {
  Reader r(rec.data);
  PendingCondFmt p;
  p.left = r.u16();
  r.skip(2 + 8);
  unsigned n = r.u16();
  r.need(size_t(n) * 8, "a conditional format's range list is cut short");
  for (unsigned i = 0; i < n; ++i) p.ranges.push_back(read_ref8(r));
  return p;
}

void read_cf(const Record& rec, PendingCondFmt& p, const Globals& g, doc::Sheet& sheet) {
  if (p.left <= 0 || p.ranges.empty()) return;  // a CF without its CONDFMT
  --p.left;
  Reader r(rec.data);
  uint8_t type = r.u8(), op = r.u8();
  size_t cce1 = r.u16(), cce2 = r.u16();
  uint32_t flags = r.u32();
  uint16_t flags2 = r.u16();
  doc::ConditionalFormat cf;
  cf.ranges = p.ranges;
  if (flags & kHasNumber) {
    if (flags2 & 1)
      r.skip(r.u16("a conditional number format is cut short"));
    else
      r.skip(2);
  }
  if (flags & kHasFont) read_font_block(r, g, cf.format);
  if (flags & kHasAlign) r.skip(8);
  if (flags & kHasBorder) r.skip(8);
  if (flags & kHasPattern) {
    uint16_t fls = r.u16() >> 10;
    uint16_t icv = r.u16();
    if (!(flags & kNinchPattern) && fls != 0)
      cf.format.fill_color = icv_to_color(fls == 1 ? (icv >> 7) & 0x7F : icv & 0x7F, g.palette);
  }
  if (flags & kHasProtect) r.skip(2);
  r.need(cce1 + cce2, "a conditional format's formula is cut short");
  DecodeContext ctx{&g.sheet_names, &g.extern_sheets, &g.names, cf.ranges[0].row1,
                    cf.ranges[0].col1};
  Reader none(nullptr, 0);
  std::string f1 = decode_formula(r.here(), cce1, none, ctx);
  std::string f2 = cce2 ? decode_formula(r.here() + cce1, cce2, none, ctx) : "=";
  if (type == 2) {
    cf.formula = f1;
  } else {
    // A comparison with the cell's value, written as the formula it means.
    std::string cell = formula_cell_text(cf.ranges[0].row1, cf.ranges[0].col1);
    auto bracketed = [](const std::string& f) {
      std::string x = "(";
      x.append(f, 1, std::string::npos);
      x += ')';
      return x;
    };
    const std::string a = bracketed(f1), b = bracketed(f2);
    static const char* kOps[] = {"", "", "", "=", "<>", ">", "<", ">=", "<="};
    if (op == 1)
      cf.formula = "=AND(" + cell + ">=" + a + "," + cell + "<=" + b + ")";
    else if (op == 2)
      cf.formula = "=OR(" + cell + "<" + a + "," + cell + ">" + b + ")";
    else if (op >= 3 && op <= 8)
      cf.formula = "=" + cell + kOps[op] + a;
    else
      return;
  }
  cf.priority = int(sheet.conditional_formats.size()) + 1;
  sheet.conditional_formats.push_back(std::move(cf));
}

}  // namespace tally::xls::detail
