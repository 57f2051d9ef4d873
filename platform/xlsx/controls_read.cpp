// A sheet's ActiveX controls. The legacy drawing says where each sits and
// whether it is hidden; the ActiveX part gives its caption when the control
// keeps its properties as a property bag. A drawing that does not parse
// costs only the placement, never the workbook.
#include <cstdio>

#include "platform/xlsx/detail.h"
#include "platform/xlsx/package.h"
#include "platform/xlsx/reader.h"

namespace tally::xlsx::detail {

namespace {

struct ShapeInfo {
  bool visible = true;
  bool has_anchor = false;
  doc::Rect anchor;
};

// "L, dx, T, dy, R, dx, B, dy" in 0-based columns and rows.
bool parse_anchor(std::string_view text, doc::Rect& out) {
  long v[8];
  std::string s(text.substr(0, 200));
  if (std::sscanf(s.c_str(), "%ld ,%ld ,%ld ,%ld ,%ld ,%ld ,%ld ,%ld", &v[0], &v[1], &v[2], &v[3],
                  &v[4], &v[5], &v[6], &v[7]) != 8)
    return false;
  for (long x : {v[0], v[4]})
    if (x < 0 || x >= formula::kMaxCols) return false;
  for (long x : {v[2], v[6]})
    if (x < 0 || x >= formula::kMaxRows) return false;
  doc::Rect r;
  r.col1 = int32_t(v[0] + 1);
  r.row1 = int32_t(v[2] + 1);
  // Ending at the very edge of a cell does not cover it.
  r.col2 = int32_t(v[5] == 0 && v[4] > v[0] ? v[4] : v[4] + 1);
  r.row2 = int32_t(v[7] == 0 && v[6] > v[2] ? v[6] : v[6] + 1);
  if (r.col2 < r.col1 || r.row2 < r.row1) return false;
  out = r;
  return true;
}

// Shapes of the legacy drawing by their spid ("_x0000_s1025").
std::map<std::string, ShapeInfo> read_vml(const ZipReader& zip, const std::string& part) {
  std::map<std::string, ShapeInfo> out;
  if (!zip.has(part)) return out;
  std::string bytes = zip.read(part);
  pugi::xml_document d;
  if (!d.load_buffer(bytes.data(), bytes.size())) return out;
  for (pugi::xml_node shape : d.document_element().children()) {
    if (local_name(shape.name()) != "shape") continue;
    ShapeInfo info;
    std::string_view style = attribute(shape, "style").value();
    info.visible = style.find("visibility:hidden") == std::string_view::npos;
    pugi::xml_node data = child(shape, "ClientData");
    info.has_anchor = parse_anchor(child(data, "Anchor").text().get(), info.anchor);
    std::string spid = attribute(shape, "spid", true).value();
    out[spid.empty() ? attribute(shape, "id").value() : spid] = info;
  }
  return out;
}

std::string read_caption(const ZipReader& zip, const std::string& part) {
  if (!zip.has(part)) return {};
  std::string bytes = zip.read(part);
  pugi::xml_document d;
  if (!d.load_buffer(bytes.data(), bytes.size())) return {};
  for (pugi::xml_node p : d.document_element().children())
    if (local_name(p.name()) == "ocxPr" &&
        std::string_view(attribute(p, "name", true).value()) == "Caption")
      return attribute(p, "value", true).value();
  return {};
}

// The controls of <controls>, each once: of an alternate content the first
// choice that holds one.
void collect(pugi::xml_node n, std::vector<pugi::xml_node>& out) {
  for (pugi::xml_node c : n.children()) {
    std::string_view name = local_name(c.name());
    if (name == "control") {
      out.push_back(c);
    } else if (name == "AlternateContent") {
      for (pugi::xml_node alt : c.children()) {
        size_t before = out.size();
        collect(alt, out);
        if (out.size() > before) break;
      }
    }
  }
}

}  // namespace

void read_controls(pugi::xml_node root, const ZipReader& zip, const std::string& sheet_part,
                   const std::string& file, doc::Sheet& sheet) {
  std::vector<pugi::xml_node> controls;
  collect(child(root, "controls"), controls);
  // Some writers put <controls> inside an alternate content of their own.
  for (pugi::xml_node c : root.children())
    if (local_name(c.name()) == "AlternateContent")
      for (pugi::xml_node alt : c.children())
        if (pugi::xml_node inner = child(alt, "controls")) {
          collect(inner, controls);
          break;
        }
  if (controls.empty()) return;
  auto rels = read_rels(zip, sheet_part, file);
  std::map<std::string, ShapeInfo> shapes;
  if (pugi::xml_node legacy = child(root, "legacyDrawing")) {
    auto it = rels.find(attribute(legacy, "id", true).value());
    if (it != rels.end() && !it->second.external) shapes = read_vml(zip, it->second.target);
  }
  for (pugi::xml_node c : controls) {
    if (sheet.controls.size() >= 1000) break;
    doc::Control ctl;
    ctl.name = attribute(c, "name").value();
    auto rel = rels.find(attribute(c, "id", true).value());
    if (rel != rels.end() && !rel->second.external) ctl.caption = read_caption(zip, rel->second.target);
    auto shape = shapes.find("_x0000_s" + std::string(attribute(c, "shapeId").value()));
    if (shape == shapes.end()) shape = shapes.find(ctl.name);
    if (shape != shapes.end()) {
      ctl.visible = shape->second.visible;
      if (shape->second.has_anchor) ctl.anchor = shape->second.anchor;
    }
    sheet.controls.push_back(std::move(ctl));
  }
}

}  // namespace tally::xlsx::detail
