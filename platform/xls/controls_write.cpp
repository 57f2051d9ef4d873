#include <algorithm>
#include <cmath>
#include <string>

#include "platform/runtime/text.h"
#include "platform/xls/controls.h"
#include "platform/xls/writer.h"

namespace tally::xls::detail {

namespace {

// A drawing numbers its shapes within its own block of 1,024 ids, the group
// shape of the sheet taking the first.
constexpr uint32_t kIdsPerDrawing = 1024;
constexpr size_t kMaxShapes = kIdsPerDrawing - 2;
constexpr char16_t kButtonClass[] = u"Forms.CommandButton.1";

size_t shape_count(const doc::Sheet& s) { return std::min(s.controls.size(), kMaxShapes); }

// 1-based among the sheets that have controls; 0 for a sheet without.
uint32_t drawing_id(const doc::Workbook& book, size_t index) {
  if (shape_count(book.sheets[index]) == 0) return 0;
  uint32_t id = 0;
  for (size_t i = 0; i <= index; ++i)
    if (shape_count(book.sheets[i]) > 0) ++id;
  return id;
}

void art_header(Writer& w, unsigned ver, unsigned inst, unsigned type, size_t len) {
  w.u16(ver | inst << 4);
  w.u16(type);
  w.u32(uint32_t(len));
}

// The anchor ends at the edge of the cell after the last one covered, as the
// .xlsx side writes it.
void put_anchor(Writer& w, const doc::Rect& a) {
  auto col = [](int32_t c) { return unsigned(std::clamp(c, 0, kMaxCols - 1)); };
  auto row = [](int32_t r) { return unsigned(std::clamp(r, 0, kMaxRows - 1)); };
  w.u16(0);  // moves and sizes with its cells
  w.u16(col(a.col1 - 1));
  w.u16(0);
  w.u16(row(a.row1 - 1));
  w.u16(0);
  w.u16(col(a.col2));
  w.u16(0);
  w.u16(row(a.row2));
  w.u16(0);
}

std::vector<uint8_t> shape_container(const doc::Control& c, uint32_t spid) {
  std::u16string name = rt::to_utf16(c.name);
  size_t name_bytes = 2 * (name.size() + 1);
  Writer body;
  art_header(body, 2, 201, 0xF00A, 8);  // FSP: a host control
  body.u32(spid);
  body.u32(0x0A00);  // has an anchor and a shape type
  art_header(body, 3, 2, 0xF00B, 12 + name_bytes);
  body.u16(0x0380 | 0x8000);  // the shape's name, kept after the table
  body.u32(uint32_t(name_bytes));
  body.u16(0x03BF);  // print and hidden, both stated
  body.u32(0x00030001u | (c.visible ? 0 : 0x2u));
  for (char16_t ch : name) body.u16(ch);
  body.u16(0);
  art_header(body, 0, 0, 0xF010, 18);
  put_anchor(body, c.anchor);
  art_header(body, 0, 0, 0xF011, 0);
  Writer sp;
  art_header(sp, 0xF, 0, 0xF004, body.size());
  sp.append(body.bytes());
  return std::move(sp.bytes());
}

// Width and height in HIMETRIC from the cells under the anchor, for the
// button's own Size property.
std::pair<int32_t, int32_t> button_size(const doc::Sheet& s, const doc::Rect& a) {
  double width_pt = 0, height_pt = 0;
  for (int32_t c = a.col1; c <= a.col2 && c - a.col1 < kMaxCols; ++c) {
    auto w = s.col_widths.find(c);
    double chars = w != s.col_widths.end() ? w->second : s.default_col_width.value_or(8.43);
    width_pt += chars * 5.25 + 3.75;
  }
  for (int32_t r = a.row1; r <= a.row2 && r - a.row1 < kMaxRows; ++r) {
    auto h = s.row_heights.find(r);
    height_pt += h != s.row_heights.end() ? h->second : 13.5;
  }
  auto himetric = [](double pt) { return int32_t(std::lround(std::min(pt, 1e6) * 2540 / 72)); };
  return {himetric(width_pt), himetric(height_pt)};
}

std::vector<uint8_t> button_data(const doc::Sheet& s, const doc::Control& c) {
  std::u16string caption = rt::to_utf16(c.caption);
  bool compressed =
      std::all_of(caption.begin(), caption.end(), [](char16_t ch) { return ch < 0x100; });
  uint32_t caption_bytes = uint32_t(caption.size() * (compressed ? 1 : 2));
  uint32_t mask = 0x20;  // the size is always stored
  if (!caption.empty()) mask |= 0x08;
  Writer blocks;
  blocks.u32(mask);
  if (!caption.empty()) blocks.u32(caption_bytes | (compressed ? 0x80000000u : 0));
  for (char16_t ch : caption) compressed ? blocks.u8(ch) : blocks.u16(ch);
  while (blocks.size() % 4) blocks.u8(0);
  auto [width, height] = button_size(s, c.anchor);
  blocks.u32(uint32_t(width));
  blocks.u32(uint32_t(height));
  Writer out;
  out.u8(0);  // minor and major version
  out.u8(2);
  out.u16(unsigned(blocks.size()));
  out.append(blocks.bytes());
  // The font: every property at its default.
  out.u8(0);
  out.u8(2);
  out.u16(4);
  out.u32(0);
  return std::move(out.bytes());
}

void put_obj(Writer& w, unsigned id, uint32_t pos, uint32_t size) {
  Writer d;
  d.u16(0x0015);  // ftCmo: a picture
  d.u16(0x0012);
  d.u16(0x0008);
  d.u16(id);
  d.u16(0x6011);  // locked, printed, automatic fill and line
  d.zeros(12);
  d.u16(0x0007);  // ftCf
  d.u16(0x0002);
  d.u16(0x0002);
  d.u16(0x0008);  // ftPioGrbit: an ActiveX control kept in the Ctls stream
  d.u16(0x0002);
  d.u16(0x0030);
  constexpr size_t kClassLen = sizeof(kButtonClass) / sizeof(char16_t) - 1;
  // The formula is a bare table reference; what identifies the control is
  // the class name that follows it.
  Writer fmla;
  fmla.u16(5);
  fmla.u32(0);
  fmla.u8(0x02);
  fmla.u16(0);
  fmla.u16(0);
  fmla.u8(0x03);
  fmla.u8(unsigned(kClassLen));
  fmla.u8(0);
  fmla.u8(0);  // one byte a character
  for (size_t i = 0; i < kClassLen; ++i) fmla.u8(kButtonClass[i]);
  if (fmla.size() % 2) fmla.u8(0);
  Writer f;
  f.u16(unsigned(fmla.size()));
  f.append(fmla.bytes());
  f.u32(pos);
  f.u32(size);
  f.u32(0);  // no licence key
  f.u16(0);  // no linked cell
  f.u16(0);  // no list fill range
  d.u16(0x0009);
  d.u16(unsigned(f.size()));
  d.append(f.bytes());
  d.u32(0);  // ftEnd
  put_record(w, rec::kObj, d);
}

}  // namespace

void write_drawing_group(Writer& w, const doc::Workbook& book) {
  std::vector<std::pair<uint32_t, uint32_t>> clusters;  // drawing id, ids used
  uint32_t shapes = 0;
  for (size_t i = 0; i < book.sheets.size(); ++i)
    if (size_t n = shape_count(book.sheets[i])) {
      clusters.push_back({drawing_id(book, i), uint32_t(n + 1)});
      shapes += uint32_t(n + 1);
    }
  if (clusters.empty()) return;
  Writer d;
  size_t fdgg = 16 + 8 * clusters.size();
  art_header(d, 0xF, 0, 0xF000, 8 + fdgg + 8 + 16);
  art_header(d, 0, 0, 0xF006, fdgg);
  d.u32(clusters.back().first * kIdsPerDrawing + clusters.back().second);
  d.u32(uint32_t(clusters.size() + 1));
  d.u32(shapes);
  d.u32(uint32_t(clusters.size()));
  for (auto [id, used] : clusters) {
    d.u32(id);
    d.u32(used);
  }
  art_header(d, 0, 4, 0xF11E, 16);  // the split menu colours, at their defaults
  d.u32(0x0800000D);
  d.u32(0x0800000C);
  d.u32(0x08000017);
  d.u32(0x100000F7);
  put_record(w, rec::kMsoDrawingGroup, d);
}

void write_controls(Writer& w, const doc::Workbook& book, size_t index,
                    std::vector<uint8_t>& ctls) {
  const doc::Sheet& s = book.sheets[index];
  size_t n = shape_count(s);
  if (n == 0) return;
  uint32_t first = drawing_id(book, index) * kIdsPerDrawing;
  std::vector<std::vector<uint8_t>> shapes;
  size_t shapes_len = 0;
  for (size_t i = 0; i < n; ++i) {
    shapes.push_back(shape_container(s.controls[i], first + 1 + uint32_t(i)));
    shapes_len += shapes.back().size();
  }
  Writer group;
  art_header(group, 0xF, 0, 0xF004, 40);
  art_header(group, 1, 0, 0xF009, 16);
  group.zeros(16);
  art_header(group, 2, 0, 0xF00A, 8);
  group.u32(first);
  group.u32(0x0005);  // the sheet's own group of shapes
  Writer head;
  size_t spgr = group.size() + shapes_len;
  art_header(head, 0xF, 0, 0xF002, 16 + 8 + spgr);
  art_header(head, 0, drawing_id(book, index), 0xF008, 8);
  head.u32(uint32_t(n + 1));
  head.u32(first + uint32_t(n));
  art_header(head, 0xF, 0, 0xF003, spgr);
  head.append(group.bytes());
  // Each shape's drawing record ends with its client data, which its OBJ
  // record follows.
  for (size_t i = 0; i < n; ++i) {
    Writer d;
    if (i == 0) d.append(head.bytes());
    d.append(shapes[i]);
    put_record(w, rec::kMsoDrawing, d);
    std::vector<uint8_t> data = button_data(s, s.controls[i]);
    put_obj(w, unsigned(i + 1), uint32_t(ctls.size()), uint32_t(data.size()));
    ctls.insert(ctls.end(), data.begin(), data.end());
  }
}

}  // namespace tally::xls::detail
