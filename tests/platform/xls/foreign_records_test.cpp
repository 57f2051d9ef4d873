// Reading records that other programs write and this writer does not: RK
// numbers, MULRK and MULBLANK runs, LABEL, shared and array formulas, a
// custom palette, UTF-16 sheet names, strings cut by CONTINUE. The stream is
// assembled here by hand from the record layouts.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/xls/bytes.h"
#include "platform/xls/container.h"
#include "platform/xls/xls.h"

namespace tally::xls {
namespace {

using detail::Writer;

struct Stream {
  Writer w;
  void rec(uint16_t id, const std::vector<uint8_t>& data) {
    w.u16(id);
    w.u16(unsigned(data.size()));
    w.append(data);
  }
  void rec(uint16_t id, const Writer& d) { rec(id, d.bytes()); }
};

std::vector<uint8_t> bof(uint16_t kind) {
  return {0x00, 0x06, uint8_t(kind), uint8_t(kind >> 8), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

Writer xf(uint16_t font, uint16_t format, bool style, uint32_t border2, uint16_t colors) {
  Writer d;
  d.u16(font);
  d.u16(format);
  d.u16(style ? 0xFFF5 : 0x0001);
  d.u8(0x20);
  d.u8(0);
  d.u8(0);
  d.u8(style ? 0 : 0xFC);
  d.u32(0);
  d.u32(border2);
  d.u16(colors);
  return d;
}

Writer cell(uint16_t row, uint16_t col, uint16_t xf) {
  Writer d;
  d.u16(row);
  d.u16(col);
  d.u16(xf);
  return d;
}

Writer formula(uint16_t row, uint16_t col, const std::vector<uint8_t>& value8,
               const std::vector<uint8_t>& rgce) {
  Writer d = cell(row, col, 15);
  d.append(value8);
  d.u16(0);
  d.u32(0);
  d.u16(unsigned(rgce.size()));
  d.append(rgce);
  return d;
}

std::vector<uint8_t> num8(double v) {
  Writer d;
  d.f64(v);
  return d.bytes();
}

std::vector<uint8_t> foreign_stream() {
  Stream s;
  s.rec(0x0809, bof(0x0005));
  {
    Writer f;  // FONT: 10 pt Arial
    f.u16(200);
    f.u16(0);
    f.u16(0x7FFF);
    f.u16(400);
    f.u16(0);
    f.u8(0);
    f.u8(0);
    f.u8(0);
    f.u8(0);
    f.u8(5);
    f.u8(0);
    for (char c : std::string("Arial")) f.u8(uint8_t(c));
    for (int i = 0; i < 4; ++i) s.rec(0x0031, f);
  }
  s.rec(0x041E, {164, 0, 3, 0, 0, '0', '.', '0'});
  for (int i = 0; i < 15; ++i) s.rec(0x00E0, xf(0, 0, true, 0, 0x20C0));
  s.rec(0x00E0, xf(0, 0, false, 0, 0x20C0));                // 15: the default
  s.rec(0x00E0, xf(0, 164, false, 1u << 26, 8 | 65 << 7));  // 16: "0.0", solid palette 8
  {
    Writer p;  // PALETTE: entry 8 changed to #123456
    p.u16(56);
    p.append({0x12, 0x34, 0x56, 0});
    for (int i = 1; i < 56; ++i) p.append({0xFF, 0xFF, 0xFF, 0});
    s.rec(0x0092, p);
  }
  size_t sheet1 = s.w.size() + 4;
  s.rec(0x0085, {0, 0, 0, 0, 0, 0, 4, 0, 'D', 'a', 't', 'a'});
  size_t sheet2 = s.w.size() + 4;
  s.rec(0x0085, {0, 0, 0, 0, 0, 0, 2, 1, 0x68, 0x88, 0x8C, 0x4E});  // "表二" in UTF-16
  // SST: "hello" cut after "hel" (the CONTINUE restates the flags), "世界".
  s.rec(0x00FC, {2, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 'h', 'e', 'l'});
  s.rec(0x003C, {0, 'l', 'o', 2, 0, 1, 0x16, 0x4E, 0x4C, 0x75});
  s.rec(0x000A, std::vector<uint8_t>{});

  s.w.patch_u32(sheet1, uint32_t(s.w.size()));
  s.rec(0x0809, bof(0x0010));
  s.rec(0x007D, {0, 0, 1, 0, 0x00, 0x0C, 15, 0, 2, 0, 0, 0});  // COLINFO A:B, 12 characters
  s.rec(0x0208, {0, 0, 0, 0, 5, 0, 0x58, 0x02, 0, 0, 0, 0, 0x40, 0x01, 15, 0});  // row 1: 30 pt
  {
    Writer d = cell(0, 0, 15);  // RK 1.5, as the top of a double
    d.u32(0x3FF80000);
    s.rec(0x027E, d);
    Writer e = cell(0, 1, 15);  // RK 12345 / 100
    e.u32(12345u << 2 | 3);
    s.rec(0x027E, e);
  }
  s.rec(0x0204, {0, 0, 2, 0, 15, 0, 3, 0, 0, 'a', 'b', 'c'});  // LABEL C1
  s.rec(0x00FD, {0, 0, 3, 0, 15, 0, 0, 0, 0, 0});              // D1: "hello"
  s.rec(0x00FD, {0, 0, 4, 0, 15, 0, 1, 0, 0, 0});              // E1: "世界"
  {
    Writer d;  // MULRK A2:B2: 7, and -2 in format 16
    d.u16(1);
    d.u16(0);
    d.u16(15);
    d.u32(7u << 2 | 2);
    d.u16(16);
    d.u32(uint32_t(-2 * 4) | 2);
    d.u16(1);
    s.rec(0x00BD, d);
  }
  s.rec(0x00BE, {2, 0, 0, 0, 16, 0, 16, 0, 16, 0, 2, 0});  // MULBLANK A3:C3
  // A5 and A6 share "=A4+1" (relative: the row above, plus one).
  s.rec(0x0006, formula(4, 0, num8(2), {0x01, 4, 0, 0, 0}));
  s.rec(0x04BC, {4, 0, 5, 0, 0, 0, 0, 2, 9, 0, 0x4C, 0xFF, 0xFF, 0, 0xC0, 0x1E, 1, 0, 0x03});
  s.rec(0x0006, formula(5, 0, num8(3), {0x01, 4, 0, 0, 0}));
  // B5: a text result that the STRING record after it holds.
  s.rec(0x0006, formula(4, 1, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, {0x17, 1, 0, 'x'}));
  s.rec(0x0207, {3, 0, 0, 'x', 'y', 'z'});
  // C5: an array formula {=SUM(A1:A2)}.
  s.rec(0x0006, formula(4, 2, num8(4), {0x01, 4, 0, 2, 0}));
  s.rec(0x0221, {4,    0, 4, 0, 2, 2, 0,    0, 0,    0,    0, 0, 13, 0,
                 0x65, 0, 0, 1, 0, 0, 0xC0, 0, 0xC0, 0x62, 1, 4, 0});
  s.rec(0x00E5, {1, 0, 6, 0, 7, 0, 0, 0, 1, 0});  // A7:B8 merged
  s.rec(0x000A, std::vector<uint8_t>{});

  s.w.patch_u32(sheet2, uint32_t(s.w.size()));
  s.rec(0x0809, bof(0x0010));
  {
    Writer d = cell(0, 0, 15);
    d.f64(42);
    s.rec(0x0203, d);
  }
  s.rec(0x0205, {0, 0, 1, 0, 15, 0, 0x07, 1});  // B1: #DIV/0!
  s.rec(0x000A, std::vector<uint8_t>{});
  return s.w.bytes();
}

const doc::Cell* find(const doc::Sheet& s, int32_t r, int32_t c) {
  for (const doc::Cell& x : s.cells)
    if (x.row == r && x.col == c) return &x;
  return nullptr;
}

TEST(XlsForeignRecords, EveryCellRecordKindIsRead) {
  auto path = (std::filesystem::temp_directory_path() / "tally-xls-foreign.xls").string();
  detail::write_compound_file(path, foreign_stream());
  doc::Workbook b = read(path);
  ASSERT_EQ(b.sheets.size(), 2u);
  EXPECT_EQ(b.sheets[0].name, "Data");
  EXPECT_EQ(b.sheets[1].name, "表二");
  const doc::Sheet& s = b.sheets[0];
  struct Case {
    int32_t r, c;
    doc::Value v;
    const char* formula;
  } cases[] = {
      {1, 1, 1.5, ""},
      {1, 2, 123.45, ""},
      {1, 3, std::string("abc"), ""},
      {1, 4, std::string("hello"), ""},
      {1, 5, std::string("世界"), ""},
      {2, 1, 7.0, ""},
      {2, 2, -2.0, ""},
      {3, 3, formula::Blank{}, ""},
      {5, 1, 2.0, "=A4+1"},
      {6, 1, 3.0, "=A5+1"},
      {5, 2, std::string("xyz"), "=\"x\""},
      {5, 3, 4.0, "=SUM(A1:A2)"},
  };
  for (const Case& k : cases) {
    const doc::Cell* c = find(s, k.r, k.c);
    ASSERT_NE(c, nullptr) << k.r << "," << k.c;
    EXPECT_EQ(c->value, k.v) << k.r << "," << k.c;
    EXPECT_EQ(c->formula, k.formula) << k.r << "," << k.c;
  }
  EXPECT_TRUE(find(s, 5, 3)->array);
  EXPECT_FALSE(find(s, 5, 1)->array);

  const doc::Style& st = b.styles.at(find(s, 2, 2)->style);
  EXPECT_EQ(st.number_format, "0.0");
  EXPECT_TRUE(st.fill.solid);
  EXPECT_EQ(st.fill.color, (doc::Color{doc::Color::Kind::Rgb, 0x123456, 0, 0}));
  EXPECT_EQ(st.font.name, "Arial");
  EXPECT_EQ(st.font.size, 10);
  EXPECT_EQ(find(s, 3, 2)->style, find(s, 2, 2)->style);
  EXPECT_EQ(b.styles.at(find(s, 1, 1)->style).number_format, "General");

  EXPECT_EQ(s.col_widths, (std::map<int32_t, double>{{1, 12.0}, {2, 12.0}}));
  EXPECT_EQ(s.row_heights, (std::map<int32_t, double>{{1, 30.0}}));
  EXPECT_EQ(s.merges, (std::vector<doc::Rect>{{7, 1, 8, 2}}));

  const doc::Sheet& s2 = b.sheets[1];
  EXPECT_EQ(find(s2, 1, 1)->value, doc::Value(42.0));
  EXPECT_EQ(find(s2, 1, 2)->value, doc::Value(rt::CellError::Div0));
}

}  // namespace
}  // namespace tally::xls
