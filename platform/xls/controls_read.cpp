#include <string>

#include "platform/runtime/text.h"
#include "platform/xls/controls.h"

namespace tally::xls::detail {

namespace {

// What one OfficeArt shape says of itself; `obj` is the OBJ record that
// follows its client data, -1 for a shape without (the sheet's group).
struct Shape {
  std::string name;
  bool hidden = false;
  bool has_anchor = false;
  doc::Rect anchor;
  int obj = -1;
};

constexpr int kMaxDepth = 16;
constexpr uint16_t kColsInFile = 256;

void read_properties(Reader r, unsigned count, Shape& shape) {
  r.need(size_t(count) * 6, "a drawing's shape properties are cut short");
  Reader complex(r.here() + size_t(count) * 6, r.left() - size_t(count) * 6);
  for (unsigned i = 0; i < count; ++i) {
    uint16_t opid = r.u16();
    uint32_t op = r.u32();
    bool is_complex = opid & 0x8000;
    uint16_t pid = opid & 0x3FFF;
    if (!is_complex) {
      if (pid == 0x03BF && (op & 0x20000)) shape.hidden = op & 0x2;
      continue;
    }
    complex.need(op, "a drawing's shape property is longer than its record");
    if (pid == 0x0380) {
      std::u16string name;
      for (uint32_t k = 0; k + 1 < op; k += 2)
        name += char16_t(complex.here()[k] | complex.here()[k + 1] << 8);
      while (!name.empty() && name.back() == 0) name.pop_back();
      shape.name = rt::to_utf8(name);
    }
    complex.skip(op);
  }
}

// The anchor ends at the edge of the cell after the last one covered unless
// it reaches into that cell.
doc::Rect read_anchor(Reader r) {
  r.need(18, "a shape's anchor is cut short");
  r.skip(2);
  uint16_t v[8];
  for (uint16_t& x : v) x = r.u16();
  require(v[0] < kColsInFile && v[4] < kColsInFile, "a shape's anchor lies beyond the columns");
  doc::Rect a;
  a.col1 = v[0] + 1;
  a.row1 = v[2] + 1;
  a.col2 = v[5] == 0 && v[4] > v[0] ? v[4] : v[4] + 1;
  a.row2 = v[7] == 0 && v[6] > v[2] ? v[6] : v[6] + 1;
  require(a.col2 >= a.col1 && a.row2 >= a.row1, "a shape's anchor ends before it starts");
  return a;
}

void walk(Reader r, std::vector<Shape>& shapes, int shape, int& next_obj, int depth) {
  require(depth < kMaxDepth, "a drawing's containers nest too deep");
  while (r.left() > 0) {
    uint16_t ver_inst = r.u16("a drawing record is cut short");
    uint16_t type = r.u16("a drawing record is cut short");
    uint32_t len = r.u32("a drawing record is cut short");
    r.need(len, "a drawing record is longer than the drawing");
    Reader body(r.here(), len);
    r.skip(len);
    if (type == 0xF004) {
      shapes.emplace_back();
      walk(body, shapes, int(shapes.size() - 1), next_obj, depth + 1);
    } else if ((ver_inst & 0xF) == 0xF) {
      walk(body, shapes, shape, next_obj, depth + 1);
    } else if (shape >= 0 && type == 0xF00B) {
      read_properties(body, ver_inst >> 4, shapes[shape]);
    } else if (shape >= 0 && type == 0xF010) {
      shapes[shape].anchor = read_anchor(body);
      shapes[shape].has_anchor = true;
    } else if (type == 0xF011) {
      if (shape >= 0) shapes[shape].obj = next_obj;
      ++next_obj;
    }
  }
}

// Where an ActiveX control's data lies in the Ctls stream, and its class.
struct ControlObj {
  bool is_control = false;
  std::u16string cls;
  uint32_t pos = 0, size = 0;
};

ControlObj read_obj(const std::vector<uint8_t>& data) {
  ControlObj out;
  Reader r(data);
  bool in_stream = false;
  while (r.left() >= 4) {
    uint16_t ft = r.u16();
    uint16_t cb = r.u16();
    if (ft == 0) break;
    // Objects of other kinds are no concern of this reader, however broken.
    if (cb > r.left()) {
      require(!out.is_control, "an OBJ record's part is longer than the record");
      return ControlObj{};
    }
    Reader part(r.here(), cb);
    r.skip(cb);
    if (ft == 0x15) {
      // Other kinds of object state their parts' lengths in ways of their
      // own; only pictures are read further.
      if (part.left() < 2 || part.u16() != 0x0008) return out;
    } else if (ft == 0x08) {
      if (part.left() < 2) return out;
      uint16_t flags = part.u16();
      out.is_control = flags & 0x10;
      in_stream = flags & 0x20;
    } else if (ft == 0x09 && out.is_control && in_stream) {
      uint16_t cb_fmla = part.u16("a control's formula is cut short");
      part.need(cb_fmla, "a control's formula is longer than its record");
      Reader fmla(part.here(), cb_fmla);
      part.skip(cb_fmla);
      uint16_t cce = fmla.u16("a control's formula is cut short") & 0x7FFF;
      fmla.skip(4, "a control's formula is cut short");
      fmla.need(cce, "a control's formula is cut short");
      if (cce == 0 || fmla.here()[0] != 0x02) return ControlObj{};
      fmla.skip(cce);
      if (fmla.left() >= 4 && fmla.u8() == 0x03) {
        uint8_t cch = fmla.u8();
        fmla.skip(1);
        bool high = fmla.u8() & 1;
        fmla.need(size_t(cch) * (high ? 2 : 1), "a control's class name is cut short");
        for (uint8_t i = 0; i < cch; ++i)
          out.cls += high ? char16_t(fmla.u16()) : char16_t(fmla.u8());
      }
      out.pos = part.u32("a control's place in the Ctls stream is missing");
      out.size = part.u32("a control's place in the Ctls stream is missing");
      return out;
    }
  }
  out.is_control = false;
  return out;
}

// The caption of a CommandButton from its persisted properties.
std::string read_caption(Reader r) {
  r.skip(1, "a command button's data is cut short");
  require(r.u8("a command button's data is cut short") == 2,
          "a command button's data has an unknown version");
  uint16_t cb = r.u16("a command button's data is cut short");
  r.need(cb, "a command button's data is longer than its place in the Ctls stream");
  Reader b(r.here(), cb);
  uint32_t mask = b.u32("a command button's data is cut short");
  auto align = [&](size_t n) {
    while (b.pos() % n) b.skip(1, "a command button's data is cut short");
  };
  uint32_t caption = 0;
  struct Field {
    int bit;
    size_t size;
  };
  static constexpr Field kFields[] = {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4},
                                      {6, 1}, {7, 2}, {8, 2}, {10, 2}};
  for (Field f : kFields) {
    if (!(mask >> f.bit & 1)) continue;
    align(f.size);
    if (f.bit == 3)
      caption = b.u32("a command button's data is cut short");
    else
      b.skip(f.size, "a command button's data is cut short");
  }
  align(4);
  if (!(mask & 0x08)) return {};
  bool compressed = caption & 0x80000000u;
  size_t bytes = caption & 0x7FFFFFFF;
  b.need(bytes, "a command button's caption is longer than its data");
  require(compressed || bytes % 2 == 0, "a command button's caption is cut in a character");
  std::u16string text;
  for (size_t i = 0; i < bytes; i += compressed ? 1 : 2)
    text += compressed ? char16_t(b.here()[i]) : char16_t(b.here()[i] | b.here()[i + 1] << 8);
  return rt::to_utf8(text);
}

bool is_command_button(const std::u16string& cls) {
  static const std::u16string kPrefix = u"Forms.CommandButton.";
  return cls.compare(0, kPrefix.size(), kPrefix) == 0;
}

}  // namespace

bool ControlReader::take(const Record& r) {
  if (r.id == rec::kMsoDrawing)
    drawing_.insert(drawing_.end(), r.data.begin(), r.data.end());
  else if (r.id == rec::kObj)
    objs_.push_back(r.data);
  else
    return false;
  return true;
}

void ControlReader::finish(const std::vector<uint8_t>* ctls, doc::Sheet& sheet) {
  // A drawing without command buttons (pictures, comments, charts) is left
  // unread, so that a fault in it costs nothing.
  std::vector<ControlObj> objs;
  int buttons = 0;
  for (const std::vector<uint8_t>& data : objs_) {
    objs.push_back(read_obj(data));
    buttons += objs.back().is_control && is_command_button(objs.back().cls);
  }
  if (buttons == 0) return;
  std::vector<Shape> shapes;
  int next_obj = 0;
  walk(Reader(drawing_), shapes, -1, next_obj, 0);
  int placed = 0;
  for (const Shape& s : shapes) {
    if (s.obj < 0 || size_t(s.obj) >= objs.size()) continue;
    const ControlObj& o = objs[size_t(s.obj)];
    if (!o.is_control || !is_command_button(o.cls)) continue;
    require(ctls && o.pos <= ctls->size() && o.size <= ctls->size() - o.pos,
            "a control's data lies outside the Ctls stream");
    doc::Control c;
    c.name = s.name;
    c.caption = read_caption(Reader(ctls->data() + o.pos, o.size));
    c.visible = !s.hidden;
    if (s.has_anchor) c.anchor = s.anchor;
    sheet.controls.push_back(std::move(c));
    ++placed;
  }
  // Every button's OBJ record follows its shape's client data; one left over
  // means a drawing cut short.
  require(placed == buttons, "a control has no shape in the sheet's drawing");
}

}  // namespace tally::xls::detail
