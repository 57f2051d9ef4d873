#include <algorithm>
#include <charconv>

#include "platform/runtime/error.h"
#include "platform/xlsx/detail.h"
#include "platform/xlsx/package.h"
#include "platform/xlsx/reader.h"

namespace tally::xlsx::detail {

void bad_file(const std::string& file, const std::string& what) {
  rt::raise_app("Cannot open '" + file + "': " + what);
}

std::string_view local_name(std::string_view q) {
  size_t colon = q.find(':');
  return colon == std::string_view::npos ? q : q.substr(colon + 1);
}

pugi::xml_node child(pugi::xml_node n, std::string_view local) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && local_name(c.name()) == local) return c;
  return {};
}

void for_children(pugi::xml_node n, std::string_view local,
                  const std::function<void(pugi::xml_node)>& fn) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && local_name(c.name()) == local) fn(c);
}

pugi::xml_attribute attribute(pugi::xml_node n, std::string_view local, bool prefixed) {
  for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
    std::string_view name = a.name();
    if (name == local) return a;
    if (prefixed && name.find(':') != std::string_view::npos && local_name(name) == local &&
        name.substr(0, 6) != "xmlns:")
      return a;
  }
  return {};
}

bool bool_attr(pugi::xml_node n, std::string_view local, bool absent) {
  pugi::xml_attribute a = attribute(n, local);
  if (!a) return absent;
  std::string_view v = a.value();
  return v == "1" || v == "true" || v == "on";
}

int64_t int_attr(pugi::xml_node n, std::string_view local, int64_t lo, int64_t hi, int64_t absent,
                 const std::string& file) {
  pugi::xml_attribute a = attribute(n, local);
  if (!a) return absent;
  std::string_view v = a.value();
  int64_t out = 0;
  auto r = std::from_chars(v.data(), v.data() + v.size(), out);
  if (r.ec != std::errc() || r.ptr != v.data() + v.size() || out < lo || out > hi)
    bad_file(file, "the value '" + std::string(v.substr(0, 40)) + "' of " + std::string(local) +
                       " in <" + std::string(local_name(n.name())) + "> is out of range");
  return out;
}

double number_attr(pugi::xml_node n, std::string_view local, double absent) {
  pugi::xml_attribute a = attribute(n, local);
  double v = 0;
  return a && parse_number(a.value(), v) ? v : absent;
}

std::string inline_text(pugi::xml_node n) {
  std::string out;
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view name = local_name(c.name());
    if (name == "t") {
      out += c.text().get();
    } else if (name == "r") {
      for_children(c, "t", [&](pugi::xml_node t) { out += t.text().get(); });
    }
  }
  return xml_unescape_ooxml(out);
}

void load_part(const ZipReader& zip, const std::string& part, const std::string& file,
               XmlPart& out) {
  std::string bytes = zip.read(part);
  pugi::xml_parse_result r = out.doc.load_buffer(bytes.data(), bytes.size(),
                                                 pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_auto);
  if (!r)
    bad_file(file, "the part " + part + " is not well-formed XML (" + r.description() +
                       " at offset " + std::to_string(r.offset) + ")");
  out.root = out.doc.document_element();
  if (!out.root) bad_file(file, "the part " + part + " is empty");
}

namespace {

// A relationship target resolved against the folder of its source part.
std::string resolve(const std::string& source, std::string_view target) {
  std::vector<std::string> segs;
  if (target.empty() || target[0] != '/') {
    size_t slash = source.rfind('/');
    std::string folder = slash == std::string::npos ? "" : source.substr(0, slash);
    size_t i = 0;
    while (i < folder.size()) {
      size_t j = folder.find('/', i);
      if (j == std::string::npos) j = folder.size();
      segs.push_back(folder.substr(i, j - i));
      i = j + 1;
    }
  }
  size_t i = 0;
  while (i <= target.size()) {
    size_t j = target.find('/', i);
    if (j == std::string_view::npos) j = target.size();
    std::string seg(target.substr(i, j - i));
    if (seg == "..") {
      if (!segs.empty()) segs.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segs.push_back(seg);
    }
    i = j + 1;
  }
  std::string out;
  for (const auto& s : segs) out += (out.empty() ? "" : "/") + s;
  return out;
}

}  // namespace

std::map<std::string, Relationship> read_rels(const ZipReader& zip, const std::string& part,
                                              const std::string& file) {
  size_t slash = part.rfind('/');
  std::string rels = slash == std::string::npos
                         ? "_rels/" + part + ".rels"
                         : part.substr(0, slash) + "/_rels/" + part.substr(slash + 1) + ".rels";
  std::map<std::string, Relationship> out;
  if (!zip.has(rels)) return out;
  XmlPart x;
  load_part(zip, rels, file, x);
  for_children(x.root, "Relationship", [&](pugi::xml_node r) {
    Relationship rel;
    rel.type = attribute(r, "Type").value();
    rel.external = std::string_view(attribute(r, "TargetMode").value()) == "External";
    rel.target = rel.external ? attribute(r, "Target").value()
                              : resolve(part, attribute(r, "Target").value());
    out.emplace(attribute(r, "Id").value(), std::move(rel));
  });
  return out;
}

doc::Color read_color(pugi::xml_node n) {
  doc::Color c;
  if (!n) return c;
  c.tint = std::clamp(number_attr(n, "tint", 0), -1.0, 1.0);
  if (pugi::xml_attribute a = attribute(n, "rgb")) {
    std::string_view v = a.value();
    if (v.size() == 8) v.remove_prefix(2);  // alpha
    uint32_t rgb = 0;
    auto r = std::from_chars(v.data(), v.data() + v.size(), rgb, 16);
    if (v.size() == 6 && r.ec == std::errc() && r.ptr == v.data() + v.size()) {
      c.kind = doc::Color::Kind::Rgb;
      c.rgb = rgb;
    }
  } else if (pugi::xml_attribute t = attribute(n, "theme")) {
    int v = t.as_int(-1);
    if (v >= 0 && v < 64) c.kind = doc::Color::Kind::Theme, c.index = v;
  } else if (pugi::xml_attribute ix = attribute(n, "indexed")) {
    // Palette entries 8..63 are the colour indices 1..56; 0..7 repeat the
    // first eight; 64 and above are the automatic colours.
    int v = ix.as_int(-1);
    if (v >= 8 && v <= 63) c.kind = doc::Color::Kind::Indexed, c.index = v - 7;
    else if (v >= 0 && v < 8) c.kind = doc::Color::Kind::Indexed, c.index = v + 1;
  }
  if (c.kind != doc::Color::Kind::Theme && c.kind != doc::Color::Kind::Rgb) c.tint = 0;
  return c;
}

std::vector<std::string> read_shared_strings(pugi::xml_node root, const std::string& file) {
  std::vector<std::string> out;
  for_children(root, "si", [&](pugi::xml_node si) {
    if (out.size() >= kMaxStrings) bad_file(file, "too many shared strings");
    out.push_back(inline_text(si));
  });
  return out;
}

}  // namespace tally::xlsx::detail
