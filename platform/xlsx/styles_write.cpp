// styles.xml: the model's styles become cell formats one for one, so a
// cell's style index is its format index in the file; fonts, fills, borders
// and number formats are shared between them.
#include <algorithm>

#include "platform/xlsx/detail.h"
#include "platform/xlsx/writer.h"

namespace tally::xlsx::detail {

namespace {

template <class T>
size_t intern(std::vector<T>& list, const T& item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) return size_t(it - list.begin());
  list.push_back(item);
  return list.size() - 1;
}

std::string color_element(const char* tag, const doc::Color& c) {
  std::string attrs = color_attrs(c);
  return attrs.empty() ? std::string() : std::string("<") + tag + attrs + "/>";
}

std::string font_xml(const doc::Font& f) {
  std::string x = "<font>";
  if (f.bold) x += "<b/>";
  if (f.italic) x += "<i/>";
  x += "<sz val=\"" + format_number(f.size) + "\"/>";
  x += color_element("color", f.color);
  x += "<name val=\"" + xml_escape(f.name) + "\"/>";
  return x + "</font>";
}

std::string fill_xml(const doc::Fill& f) {
  if (!f.solid) return "<fill><patternFill patternType=\"none\"/></fill>";
  return "<fill><patternFill patternType=\"solid\">" + color_element("fgColor", f.color) +
         "<bgColor indexed=\"64\"/></patternFill></fill>";
}

struct Border {
  doc::BorderEdge left, right, top, bottom;
  bool operator==(const Border&) const = default;
};

std::string edge_xml(const char* tag, const doc::BorderEdge& e) {
  if (e.style == doc::BorderStyle::None) return std::string("<") + tag + "/>";
  std::string x = std::string("<") + tag + " style=\"" +
                  std::string(kBorderStyleNames[size_t(e.style)]) + "\">";
  std::string c = color_element("color", e.color);
  x += c.empty() ? "<color auto=\"1\"/>" : c;
  return x + "</" + tag + ">";
}

std::string border_xml(const Border& b) {
  return "<border>" + edge_xml("left", b.left) + edge_xml("right", b.right) +
         edge_xml("top", b.top) + edge_xml("bottom", b.bottom) + "<diagonal/></border>";
}

std::string dxf_xml(const doc::DiffFormat& d) {
  std::string x = "<dxf>";
  if (d.bold || d.italic || d.font_color) {
    x += "<font>";
    if (d.bold) x += *d.bold ? "<b/>" : "<b val=\"0\"/>";
    if (d.italic) x += *d.italic ? "<i/>" : "<i val=\"0\"/>";
    if (d.font_color) {
      std::string c = color_element("color", *d.font_color);
      x += c.empty() ? "<color auto=\"1\"/>" : c;
    }
    x += "</font>";
  }
  if (d.fill_color) {
    // A differential fill shows its background colour; the foreground is
    // written too for readers that look there.
    std::string attrs = color_attrs(*d.fill_color);
    if (attrs.empty()) attrs = " auto=\"1\"";
    x += "<fill><patternFill patternType=\"solid\"><fgColor" + attrs + "/><bgColor" + attrs +
         "/></patternFill></fill>";
  }
  return x + "</dxf>";
}

std::string xf_xml(const doc::Style& s, int numfmt, size_t font, size_t fill, size_t border) {
  std::string x = "<xf numFmtId=\"" + std::to_string(numfmt) + "\" fontId=\"" +
                  std::to_string(font) + "\" fillId=\"" + std::to_string(fill) +
                  "\" borderId=\"" + std::to_string(border) + "\" xfId=\"0\"";
  if (numfmt) x += " applyNumberFormat=\"1\"";
  if (font) x += " applyFont=\"1\"";
  if (fill) x += " applyFill=\"1\"";
  if (border) x += " applyBorder=\"1\"";
  bool align = s.halign != doc::HAlign::General || s.valign != doc::VAlign::Bottom || s.wrap;
  if (!align) return x + "/>";
  x += " applyAlignment=\"1\"><alignment";
  if (s.halign != doc::HAlign::General)
    x += " horizontal=\"" + std::string(kHAlignNames[size_t(s.halign)]) + "\"";
  if (s.valign != doc::VAlign::Bottom)
    x += " vertical=\"" + std::string(kVAlignNames[size_t(s.valign)]) + "\"";
  if (s.wrap) x += " wrapText=\"1\"";
  return x + "/></xf>";
}

}  // namespace

std::string styles_xml(const doc::Workbook& book) {
  std::vector<doc::Font> fonts{book.styles.empty() ? doc::Font{} : book.styles[0].font};
  // The first two fills are fixed by the format: none and the grey pattern.
  std::vector<doc::Fill> fills{doc::Fill{}, doc::Fill{}};
  std::vector<Border> borders{Border{}};
  std::vector<std::string> custom;  // number formats from id 164
  std::string xfs;
  for (const auto& s : book.styles) {
    int numfmt = builtin_number_format_id(s.number_format);
    if (numfmt < 0) numfmt = 164 + int(intern(custom, s.number_format));
    size_t font = intern(fonts, s.font);
    size_t fill = 0;
    if (s.fill.solid) {
      auto it = std::find(fills.begin() + 2, fills.end(), s.fill);
      fill = size_t(it - fills.begin());
      if (it == fills.end()) fills.push_back(s.fill);
    }
    size_t border = intern(borders, Border{s.left, s.right, s.top, s.bottom});
    xfs += xf_xml(s, numfmt, font, fill, border);
  }
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                  "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  if (!custom.empty()) {
    x += "<numFmts count=\"" + std::to_string(custom.size()) + "\">";
    for (size_t i = 0; i < custom.size(); ++i)
      x += "<numFmt numFmtId=\"" + std::to_string(164 + i) + "\" formatCode=\"" +
           xml_escape(custom[i]) + "\"/>";
    x += "</numFmts>";
  }
  x += "<fonts count=\"" + std::to_string(fonts.size()) + "\">";
  for (const auto& f : fonts) x += font_xml(f);
  x += "</fonts><fills count=\"" + std::to_string(fills.size()) + "\">";
  x += fill_xml(fills[0]) + "<fill><patternFill patternType=\"gray125\"/></fill>";
  for (size_t i = 2; i < fills.size(); ++i) x += fill_xml(fills[i]);
  x += "</fills><borders count=\"" + std::to_string(borders.size()) + "\">";
  for (const auto& b : borders) x += border_xml(b);
  x += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
       "borderId=\"0\"/></cellStyleXfs>";
  x += "<cellXfs count=\"" + std::to_string(book.styles.size()) + "\">" + xfs + "</cellXfs>";
  x += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
  std::string dxfs;
  size_t ndxf = 0;
  for (const auto& sheet : book.sheets)
    for (const auto& cf : sheet.conditional_formats) dxfs += dxf_xml(cf.format), ++ndxf;
  x += "<dxfs count=\"" + std::to_string(ndxf) + "\">" + dxfs + "</dxfs>";
  return x + "</styleSheet>";
}

}  // namespace tally::xlsx::detail
