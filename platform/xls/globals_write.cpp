// The workbook globals: fonts, number formats, cell formats, styles, the
// sheet list and the shared strings.
#include <algorithm>
#include <cmath>

#include "platform/runtime/error.h"
#include "platform/runtime/text.h"
#include "platform/xls/controls.h"
#include "platform/xls/palette.h"
#include "platform/xls/records.h"
#include "platform/xls/writer.h"

namespace tally::xls::detail {

uint32_t SharedStrings::index_of(const std::string& utf8) const {
  auto it = index_.find(utf8);
  return it == index_.end() ? 0 : it->second;
}

uint32_t SharedStrings::add(const std::string& utf8) {
  ++total_;
  auto [it, fresh] = index_.emplace(utf8, uint32_t(strings_.size()));
  if (fresh) {
    std::u16string text = rt::to_utf16(utf8);
    if (text.size() > 32767) text.resize(32767);  // the most a cell holds
    strings_.push_back(std::move(text));
  }
  return it->second;
}

Tables build_tables(const doc::Workbook& book) {
  Tables t;
  const doc::Style base = book.styles.empty() ? doc::Style{} : book.styles[0];
  // Fonts 0..3 are the default font: the built-in style formats point there.
  t.fonts.assign(4, base.font);
  uint16_t next_format = 164;
  for (size_t i = 0; i < std::max<size_t>(1, book.styles.size()); ++i) {
    const doc::Style& s = book.styles.empty() ? base : book.styles[i];
    auto f = std::find(t.fonts.begin(), t.fonts.end(), s.font);
    size_t fi = f - t.fonts.begin();
    if (f == t.fonts.end()) t.fonts.push_back(s.font);
    t.style_font.push_back(font_file_index(fi));
    int id = builtin_format_id(s.number_format);
    if (id < 0) {
      auto c = std::find_if(t.custom_formats.begin(), t.custom_formats.end(),
                            [&](const auto& p) { return p.second == s.number_format; });
      if (c != t.custom_formats.end()) {
        id = c->first;
      } else {
        id = next_format++;
        t.custom_formats.emplace_back(uint16_t(id), s.number_format);
      }
    }
    t.style_format.push_back(uint16_t(id));
    t.style_xf.push_back(uint16_t(15 + i));
  }
  // The format's own limits on distinct cell formats and fonts.
  if (t.style_xf.size() > 4000 || t.fonts.size() > 500)
    rt::raise_app("The workbook has more different cell formats than the Excel 97-2003 format holds");
  for (const doc::Sheet& s : book.sheets) {
    t.sheet_names.push_back(s.name);
    for (const doc::Cell& c : s.cells)
      if (c.formula.empty() && std::holds_alternative<std::string>(c.value) && c.row <= kMaxRows &&
          c.col <= kMaxCols)
        t.sst.add(std::get<std::string>(c.value));
  }
  return t;
}

namespace {

void put_bof(Writer& w, uint16_t kind) {
  Writer d;
  d.u16(0x0600);
  d.u16(kind);
  d.u16(0x0DBB);  // build and year of the version that wrote the file
  d.u16(0x07CC);
  d.u32(0x000100C1);
  d.u32(0x00000406);
  put_record(w, rec::kBof, d);
}

void put_u16_record(Writer& w, uint16_t id, unsigned v) {
  Writer d;
  d.u16(v);
  put_record(w, id, d);
}

void put_font(Writer& w, const doc::Font& f) {
  Writer d;
  d.u16(unsigned(std::lround(f.size * 20)));
  // The bold bit is obsolete next to the weight, but some readers still
  // look only at it.
  d.u16((f.bold ? 0x01 : 0) | (f.italic ? 0x02 : 0));
  d.u16(color_to_icv(f.color, kAutoFont));
  d.u16(f.bold ? 700 : 400);
  d.u16(0);  // no super/subscript
  d.u8(0);   // no underline
  d.u8(0);   // family
  bool ascii = std::all_of(f.name.begin(), f.name.end(), [](char c) { return (c & 0x80) == 0; });
  d.u8(ascii ? 0 : 134);  // the GB2312 character set for Chinese font names
  d.u8(0);
  put_string(d, f.name, false);
  put_record(w, rec::kFont, d);
}

uint8_t valign_code(doc::VAlign v) {
  switch (v) {
    case doc::VAlign::Top:
      return 0;
    case doc::VAlign::Center:
      return 1;
    case doc::VAlign::Bottom:
      return 2;
    case doc::VAlign::Justify:
      return 3;
  }
  return 2;
}

uint32_t edge_icv(const doc::BorderEdge& e) {
  return e.style == doc::BorderStyle::None ? 0 : color_to_icv(e.color, kAutoBorder);
}

void put_xf(Writer& w, uint16_t font, uint16_t format, bool style_xf, const doc::Style& s) {
  Writer d;
  d.u16(font);
  d.u16(format);
  d.u16(style_xf ? 0xFFF5 : 0x0001);  // locked; a cell format's parent is style 0
  d.u8(unsigned(s.halign) | (s.wrap ? 0x08 : 0) | valign_code(s.valign) << 4);
  d.u8(0);                    // no rotation
  d.u8(0);                    // no indent
  d.u8(style_xf ? 0 : 0xFC);  // a cell format sets every group of attributes
  uint32_t b1 = uint32_t(s.left.style) | uint32_t(s.right.style) << 4 | uint32_t(s.top.style) << 8 |
                uint32_t(s.bottom.style) << 12 | edge_icv(s.left) << 16 | edge_icv(s.right) << 23;
  uint32_t b2 = edge_icv(s.top) | edge_icv(s.bottom) << 7;
  uint16_t fore = kAutoBorder, back = kAutoBack;
  if (s.fill.solid) {
    b2 |= 1u << 26;
    fore = color_to_icv(s.fill.color, kAutoBorder);
  }
  d.u32(b1);
  d.u32(b2);
  d.u16(fore | back << 7);
  put_record(w, rec::kXf, d);
}

void put_style_xfs(Writer& w) {
  doc::Style plain;
  for (int i = 0; i < 15; ++i) {
    uint16_t font = i == 0 ? 0 : i <= 2 ? 1 : i <= 4 ? 2 : 0;
    Writer d;
    put_xf(d, font, 0, true, plain);
    if (i > 0) d.bytes()[4 + 9] = 0xF4;  // the outline styles carry only their font
    w.append(d.bytes());
  }
}

// The shared strings, split over CONTINUE records so that no string header
// and no character is cut; a string cut between characters restates its
// flags at the start of the next record. EXTSST points into every 8th string.
void put_sst(Writer& w, const SharedStrings& sst) {
  std::vector<std::pair<size_t, size_t>> marks;  // stream position, offset in its record
  size_t start = w.size();
  size_t record_start = start;
  Writer d;
  d.u32(sst.total());
  d.u32(uint32_t(sst.strings().size()));
  std::vector<uint8_t> out;
  auto flush = [&](uint16_t id) {
    w.u16(id);
    w.u16(unsigned(d.size()));
    w.append(d.bytes());
    d.bytes().clear();
    record_start = w.size();
  };
  uint16_t id = rec::kSst;
  const size_t per_bucket = std::max<size_t>(8, sst.strings().size() / 128 + 1);
  for (size_t i = 0; i < sst.strings().size(); ++i) {
    const std::u16string& s = sst.strings()[i];
    bool high = std::any_of(s.begin(), s.end(), [](char16_t c) { return c > 0xFF; });
    size_t unit = high ? 2 : 1;
    if (kMaxRecordData - d.size() < 3 + unit) {
      flush(id);
      id = rec::kContinue;
    }
    if (i % per_bucket == 0) marks.emplace_back(record_start + 4 + d.size(), 4 + d.size());
    d.u16(unsigned(s.size()));
    d.u8(high ? 1 : 0);
    for (size_t c = 0; c < s.size(); ++c) {
      if (kMaxRecordData - d.size() < unit) {
        flush(id);
        id = rec::kContinue;
        d.u8(high ? 1 : 0);
      }
      high ? d.u16(s[c]) : d.u8(s[c]);
    }
  }
  flush(id);
  Writer e;
  e.u16(unsigned(per_bucket));
  for (auto [pos, off] : marks) {
    e.u32(uint32_t(pos));
    e.u16(unsigned(off));
    e.u16(0);
  }
  put_record(w, rec::kExtSst, e);
}

}  // namespace

void write_globals(Writer& w, const doc::Workbook& book, const Tables& t,
                   std::vector<size_t>& sheet_offsets) {
  put_bof(w, 0x0005);
  put_u16_record(w, 0x00E1, 1200);                // INTERFACEHDR
  put_u16_record(w, 0x00C1, 0);                   // MMS
  put_record(w, 0x00E2, std::vector<uint8_t>{});  // INTERFACEEND
  {
    Writer d;  // WRITEACCESS: the user name, padded with spaces
    put_string(d, "tally", true);
    while (d.size() < 112) d.u8(' ');
    put_record(w, 0x005C, d);
  }
  put_u16_record(w, rec::kCodePage, 1200);
  put_u16_record(w, 0x0161, 0);  // DSF
  {
    Writer d;  // TABID
    for (size_t i = 0; i < book.sheets.size(); ++i) d.u16(unsigned(i + 1));
    put_record(w, 0x013D, d);
  }
  put_u16_record(w, 0x009C, 14);  // FNGROUPCOUNT
  for (uint16_t id : {0x0019, 0x0012, 0x0013, 0x01AF, 0x01BC, 0x0040, 0x008D})
    put_u16_record(w, id, 0);  // no protection, no backup, objects shown
  {
    Writer d;
    d.u16(0x0168);
    d.u16(0x001E);
    d.u16(0x3A5C);
    d.u16(0x23BE);
    d.u16(0x0038);  // scroll bars and sheet tabs shown
    d.u16(unsigned(active_tab(book)));
    d.u16(0);
    d.u16(1);
    d.u16(0x0258);
    put_record(w, rec::kWindow1, d);
  }
  put_u16_record(w, rec::kDateMode, 0);
  put_u16_record(w, rec::kPrecision, 1);
  put_u16_record(w, 0x01B7, 0);  // REFRESHALL
  put_u16_record(w, 0x00DA, 0);  // BOOKBOOL
  for (const doc::Font& f : t.fonts) put_font(w, f);
  for (const auto& [id, text] : t.custom_formats) {
    Writer d;
    d.u16(id);
    put_string(d, text, true);
    put_record(w, rec::kFormat, d);
  }
  put_style_xfs(w);
  const doc::Style plain;
  for (size_t i = 0; i < t.style_xf.size(); ++i)
    put_xf(w, t.style_font[i], t.style_format[i], false,
           book.styles.empty() ? plain : book.styles[i]);
  {
    Writer d;  // the Normal style
    d.u16(0x8000);
    d.u8(0);
    d.u8(0xFF);
    put_record(w, rec::kStyle, d);
  }
  put_u16_record(w, 0x0160, 1);  // USESELFS
  for (const doc::Sheet& s : book.sheets) {
    Writer d;
    sheet_offsets.push_back(w.size() + 4);
    d.u32(0);
    d.u8(0);  // visible
    d.u8(0);  // worksheet
    put_string(d, s.name, false);
    put_record(w, rec::kBoundSheet, d);
  }
  {
    Writer d;  // COUNTRY: the defaults of the Chinese version
    d.u16(86);
    d.u16(86);
    put_record(w, 0x008C, d);
  }
  if (!book.sheets.empty()) {
    Writer d;  // the workbook itself, for references between its sheets
    d.u16(unsigned(book.sheets.size()));
    d.u16(0x0401);
    put_record(w, rec::kSupBook, d);
    Writer x;
    x.u16(unsigned(book.sheets.size()));
    for (size_t i = 0; i < book.sheets.size(); ++i) {
      x.u16(0);
      x.u16(unsigned(i));
      x.u16(unsigned(i));
    }
    put_record(w, rec::kExternSheet, x);
  }
  write_drawing_group(w, book);
  put_sst(w, t.sst);
  put_record(w, rec::kEof, std::vector<uint8_t>{});
}

}  // namespace tally::xls::detail
