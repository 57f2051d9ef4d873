// Reading the workbook globals: fonts, formats, cell formats, palette, the
// sheet list, the shared strings and the references between sheets.
#include <algorithm>
#include <map>

#include "platform/xls/reader.h"
#include "platform/xls/writer.h"

namespace tally::xls::detail {

namespace {

doc::Font read_font(const Record& rec, const Palette& palette) {
  Reader r(rec.data);
  doc::Font f;
  f.size = r.u16() / 20.0;
  uint16_t flags = r.u16();
  uint16_t icv = r.u16();
  uint16_t weight = r.u16();
  r.skip(6);
  f.name = read_string(r, rec, false);
  f.bold = weight >= 600;
  f.italic = (flags & 0x02) != 0;
  f.color = icv_to_color(icv, palette);
  return f;
}

RawXf read_xf(const Record& rec) {
  Reader r(rec.data);
  RawXf x;
  x.font = r.u16();
  x.format = r.u16();
  x.style_xf = (r.u16() & 0x0004) != 0;
  x.align = r.u8();
  r.skip(3);
  x.border1 = r.u32();
  x.border2 = r.u32();
  x.colors = r.u16();
  return x;
}

void read_sst(const Record& rec, std::vector<std::string>& out) {
  Reader r(rec.data);
  r.u32();
  uint32_t unique = r.u32();
  // Each string takes at least three bytes: the count says nothing larger.
  out.reserve(std::min<size_t>(unique, r.left() / 3));
  for (uint32_t i = 0; i < unique && r.left() > 0; ++i) out.push_back(read_string(r, rec, true));
}

doc::BorderEdge edge(uint32_t style, uint32_t icv, const Palette& p) {
  doc::BorderEdge e;
  e.style = style <= 13 ? doc::BorderStyle(style) : doc::BorderStyle::Thin;
  if (e.style != doc::BorderStyle::None) e.color = icv_to_color(uint16_t(icv), p);
  return e;
}

doc::Style to_style(const RawXf& x, const Globals& g) {
  doc::Style s;
  if (x.font < g.fonts.size()) s.font = g.fonts[x.font];
  auto fmt = std::find_if(g.formats.begin(), g.formats.end(),
                          [&](const auto& p) { return p.first == x.format; });
  if (fmt != g.formats.end())
    s.number_format = fmt->second;
  else if (std::string b = builtin_format_text(x.format); !b.empty())
    s.number_format = b;
  uint8_t h = x.align & 0x07;
  s.halign = h <= 6 ? doc::HAlign(h) : doc::HAlign::General;
  s.wrap = (x.align & 0x08) != 0;
  static const doc::VAlign kV[] = {doc::VAlign::Top, doc::VAlign::Center, doc::VAlign::Bottom,
                                   doc::VAlign::Justify};
  uint8_t v = (x.align >> 4) & 0x07;
  s.valign = v <= 3 ? kV[v] : doc::VAlign::Bottom;
  const Palette& p = g.palette;
  s.left = edge(x.border1 & 0xF, (x.border1 >> 16) & 0x7F, p);
  s.right = edge((x.border1 >> 4) & 0xF, (x.border1 >> 23) & 0x7F, p);
  s.top = edge((x.border1 >> 8) & 0xF, x.border2 & 0x7F, p);
  s.bottom = edge((x.border1 >> 12) & 0xF, (x.border2 >> 7) & 0x7F, p);
  uint32_t pattern = x.border2 >> 26;
  if (pattern != 0) {
    s.fill.solid = true;
    // A pattern other than solid shows as its foreground colour.
    s.fill.color = icv_to_color(x.colors & 0x7F, p);
  }
  return s;
}

void read_externsheet(const Record& rec, const std::vector<bool>& internal, Globals& g) {
  Reader r(rec.data);
  unsigned n = r.u16();
  r.need(size_t(n) * 6, "the EXTERNSHEET list is cut short");
  for (unsigned i = 0; i < n; ++i) {
    unsigned book = r.u16(), first = r.u16(), last = r.u16();
    bool local = book < internal.size() && internal[book];
    g.extern_sheets.push_back(local && first == last ? int(first) : -1);
  }
}

// Turns the raw cell formats into workbook styles, one per distinct format,
// the default cell format (XF 15) first.
void make_styles(Globals& g, doc::Workbook& book) {
  book.styles.clear();
  g.xf_style.assign(g.xfs.size(), 0);
  std::vector<size_t> order;
  if (g.xfs.size() > 15) order.push_back(15);
  for (size_t i = 0; i < g.xfs.size(); ++i)
    if (i != 15 && !g.xfs[i].style_xf) order.push_back(i);
  for (size_t i : order) {
    doc::Style s = to_style(g.xfs[i], g);
    auto it = std::find(book.styles.begin(), book.styles.end(), s);
    g.xf_style[i] = uint32_t(it - book.styles.begin());
    if (it == book.styles.end()) book.styles.push_back(s);
  }
  if (book.styles.empty()) book.styles.push_back(doc::Style{});
}

}  // namespace

Globals read_globals(RecordStream& rs, doc::Workbook& book) {
  Globals g;
  Record rec;
  require(rs.next(rec), "the Workbook stream is empty");
  if (rec.id == rec::kBof5Old || rec.id == 0x0209 || rec.id == 0x0009)
    damaged("a workbook of an Excel version before 97, which is not supported");
  require(rec.id == rec::kBof, "the Workbook stream does not start with a BOF record");
  {
    Reader r(rec.data);
    uint16_t version = r.u16("the BOF record is cut short");
    if (version != 0x0600) damaged("not a BIFF8 (Excel 97-2003) workbook stream");
  }
  std::vector<Record> fonts, xfs;
  std::vector<bool> internal_books;
  bool ended = false;
  while (!ended && rs.next(rec)) {
    Reader r(rec.data);
    switch (rec.id) {
      case rec::kFont:
        fonts.push_back(rec);
        break;
      case rec::kXf:
        xfs.push_back(rec);
        break;
      case rec::kFormat: {
        int id = r.u16();
        g.formats.emplace_back(id, read_string(r, rec, true));
        break;
      }
      case rec::kPalette: {
        unsigned n = std::min<unsigned>(r.u16(), 56);
        for (unsigned i = 0; i < n; ++i) g.palette[i] = r.u32() & 0xFFFFFF;
        // Stored as R, G, B bytes: the little-endian word has them backwards.
        for (unsigned i = 0; i < n; ++i) {
          uint32_t v = g.palette[i];
          g.palette[i] = (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
        }
        break;
      }
      case rec::kWindow1:
        r.skip(10);
        g.active_tab = r.u16();
        break;
      case rec::kBoundSheet: {
        SheetEntry e;
        e.offset = r.u32();
        r.u8();
        e.type = r.u8();
        e.name = read_string(r, rec, false);
        g.sheets.push_back(e);
        break;
      }
      case rec::kSst:
        read_sst(rec, g.sst);
        break;
      case rec::kSupBook: {
        unsigned sheets = r.u16();
        internal_books.push_back(rec.data.size() == 4 && r.u16() == 0x0401);
        (void)sheets;
        break;
      }
      case rec::kExternSheet:
        read_externsheet(rec, internal_books, g);
        break;
      case rec::kName: {
        // Only the name's text matters, for formulas that use it.
        uint16_t flags = r.u16();
        r.u8();
        unsigned cch = r.u8();
        r.skip(2 + 2 + 2 + 4);
        std::string name = cch ? read_string_nocount(r, rec, cch) : std::string();
        if (flags & 0x20) name = "_builtin" + std::to_string(name.empty() ? 0 : int(name[0]));
        g.names.push_back(name);
        break;
      }
      case rec::kBof:
        damaged("a BOF record inside the workbook globals");
      case rec::kEof:
        ended = true;
        break;
      default:
        break;
    }
  }
  require(ended, "the workbook globals end without an EOF record");
  for (const Record& f : fonts) {
    if (g.fonts.size() == 4) g.fonts.push_back(doc::Font{});  // index 4 is never stored
    g.fonts.push_back(read_font(f, g.palette));
  }
  for (const Record& x : xfs) g.xfs.push_back(read_xf(x));
  make_styles(g, book);
  return g;
}

}  // namespace tally::xls::detail
