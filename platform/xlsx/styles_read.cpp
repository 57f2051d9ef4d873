// styles.xml: cell formats resolved into whole styles, and the differential
// formats of conditional formats. Every index a format names is checked.
#include <map>

#include "platform/xlsx/detail.h"
#include "platform/xlsx/reader.h"

namespace tally::xlsx::detail {

namespace {

template <class T>
const T& pick(const std::vector<T>& list, int64_t id, const char* what, const std::string& file) {
  if (id < 0 || size_t(id) >= list.size())
    bad_file(file, std::string("a cell format names a missing ") + what + " (" +
                       std::to_string(id) + ")");
  return list[size_t(id)];
}

template <size_t N>
int index_of(const std::string_view (&names)[N], std::string_view v, int absent) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == v) return int(i);
  return absent;
}

doc::Font read_font(pugi::xml_node f) {
  doc::Font font;
  // A bare <b/> is on; val="0" turns it off.
  if (pugi::xml_node b = child(f, "b")) font.bold = bool_attr(b, "val", true);
  if (pugi::xml_node i = child(f, "i")) font.italic = bool_attr(i, "val", true);
  if (pugi::xml_node sz = child(f, "sz")) {
    double v = number_attr(sz, "val", font.size);
    if (v >= 1 && v <= 409) font.size = v;
  }
  if (pugi::xml_node n = child(f, "name")) font.name = attribute(n, "val").value();
  font.color = read_color(child(f, "color"));
  return font;
}

doc::Fill read_fill(pugi::xml_node f) {
  doc::Fill fill;
  pugi::xml_node p = child(f, "patternFill");
  if (p && std::string_view(attribute(p, "patternType").value()) == "solid") {
    fill.solid = true;
    fill.color = read_color(child(p, "fgColor"));
  }
  return fill;
}

doc::BorderEdge read_edge(pugi::xml_node e) {
  doc::BorderEdge edge;
  if (!e) return edge;
  edge.style = doc::BorderStyle(index_of(kBorderStyleNames, attribute(e, "style").value(), 0));
  if (edge.style != doc::BorderStyle::None) edge.color = read_color(child(e, "color"));
  return edge;
}

doc::DiffFormat read_dxf(pugi::xml_node d) {
  doc::DiffFormat out;
  if (pugi::xml_node f = child(d, "font")) {
    if (pugi::xml_node b = child(f, "b")) out.bold = bool_attr(b, "val", true);
    if (pugi::xml_node i = child(f, "i")) out.italic = bool_attr(i, "val", true);
    if (pugi::xml_node c = child(f, "color")) out.font_color = read_color(c);
  }
  if (pugi::xml_node p = child(child(d, "fill"), "patternFill")) {
    // A differential fill shows its background colour.
    pugi::xml_node c = child(p, "bgColor");
    if (!c) c = child(p, "fgColor");
    if (c) out.fill_color = read_color(c);
  }
  return out;
}

struct Border {
  doc::BorderEdge left, right, top, bottom;
};

}  // namespace

StylesRead read_styles(pugi::xml_node root, const std::string& file) {
  std::map<int64_t, std::string> formats;
  for_children(child(root, "numFmts"), "numFmt", [&](pugi::xml_node n) {
    formats[int_attr(n, "numFmtId", 0, 100000, 0, file)] = attribute(n, "formatCode").value();
  });
  auto limited = [&](size_t n) {
    if (n >= kMaxStyles) bad_file(file, "too many styles");
  };
  std::vector<doc::Font> fonts;
  for_children(child(root, "fonts"), "font", [&](pugi::xml_node f) {
    limited(fonts.size());
    fonts.push_back(read_font(f));
  });
  std::vector<doc::Fill> fills;
  for_children(child(root, "fills"), "fill", [&](pugi::xml_node f) {
    limited(fills.size());
    fills.push_back(read_fill(f));
  });
  std::vector<Border> borders;
  for_children(child(root, "borders"), "border", [&](pugi::xml_node b) {
    limited(borders.size());
    borders.push_back(Border{read_edge(child(b, "left")), read_edge(child(b, "right")),
                             read_edge(child(b, "top")), read_edge(child(b, "bottom"))});
  });
  if (fonts.empty()) fonts.emplace_back();
  if (fills.empty()) fills.emplace_back();
  if (borders.empty()) borders.emplace_back();

  StylesRead out;
  for_children(child(root, "cellXfs"), "xf", [&](pugi::xml_node xf) {
    limited(out.styles.size());
    doc::Style s;
    s.font = pick(fonts, int_attr(xf, "fontId", 0, 1 << 30, 0, file), "font", file);
    s.fill = pick(fills, int_attr(xf, "fillId", 0, 1 << 30, 0, file), "fill", file);
    const Border& b = pick(borders, int_attr(xf, "borderId", 0, 1 << 30, 0, file), "border", file);
    s.left = b.left, s.right = b.right, s.top = b.top, s.bottom = b.bottom;
    int64_t id = int_attr(xf, "numFmtId", 0, 100000, 0, file);
    auto custom = formats.find(id);
    std::string_view builtin = builtin_number_format(int(id));
    s.number_format = custom != formats.end() ? custom->second
                      : builtin.empty()       ? std::string("General")
                                              : std::string(builtin);
    if (pugi::xml_node a = child(xf, "alignment")) {
      s.halign = doc::HAlign(index_of(kHAlignNames, attribute(a, "horizontal").value(), 0));
      s.valign = doc::VAlign(index_of(kVAlignNames, attribute(a, "vertical").value(), 0));
      s.wrap = bool_attr(a, "wrapText", false);
    }
    out.styles.push_back(std::move(s));
  });
  if (out.styles.empty()) out.styles.emplace_back();
  for_children(child(root, "dxfs"), "dxf", [&](pugi::xml_node d) {
    limited(out.dxfs.size());
    out.dxfs.push_back(read_dxf(d));
  });
  return out;
}

}  // namespace tally::xlsx::detail
