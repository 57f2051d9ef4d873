#pragma once
// The reader's pieces: XML parts parsed with pugixml, matched by local name
// so that prefixed elements of other writers read the same, and every
// failure reported as the file's fault.
#include <pugixml.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doc/workbook.h"
#include "platform/xlsx/zip.h"

namespace tally::xlsx::detail {

// Raises rt::Error 1004: "Cannot open '<file>': <what>".
[[noreturn]] void bad_file(const std::string& file, const std::string& what);

std::string_view local_name(std::string_view qualified);
pugi::xml_node child(pugi::xml_node n, std::string_view local);
void for_children(pugi::xml_node n, std::string_view local,
                  const std::function<void(pugi::xml_node)>& fn);
// An attribute by local name ("r:id" and "id" both answer "id" when
// `prefixed`; otherwise only the unprefixed one).
pugi::xml_attribute attribute(pugi::xml_node n, std::string_view local, bool prefixed = false);
bool bool_attr(pugi::xml_node n, std::string_view local, bool absent);
// An integer attribute in [lo, hi]; `absent` when missing; raises when out of range.
int64_t int_attr(pugi::xml_node n, std::string_view local, int64_t lo, int64_t hi, int64_t absent,
                 const std::string& file);
double number_attr(pugi::xml_node n, std::string_view local, double absent);
// The text of an element and its descendants' text, <rPh> phonetic runs left out.
std::string inline_text(pugi::xml_node n);

struct XmlPart {
  pugi::xml_document doc;
  pugi::xml_node root;
};
// Parses a part; raises when it is missing or not well-formed XML.
void load_part(const ZipReader& zip, const std::string& part, const std::string& file, XmlPart& out);

struct Relationship {
  std::string type;
  std::string target;  // resolved to a part name
  bool external = false;
};
// The relationships of `part` by id; empty when it has none.
std::map<std::string, Relationship> read_rels(const ZipReader& zip, const std::string& part,
                                              const std::string& file);

doc::Color read_color(pugi::xml_node n);

struct StylesRead {
  std::vector<doc::Style> styles;
  std::vector<doc::DiffFormat> dxfs;
};
StylesRead read_styles(pugi::xml_node root, const std::string& file);

std::vector<std::string> read_shared_strings(pugi::xml_node root, const std::string& file);

struct SheetContext {
  const std::vector<std::string>* strings;
  const StylesRead* styles;
  const std::string* file;
  size_t* cell_budget;  // cells the workbook may still hold
  size_t* text_budget;  // bytes of cell text and formulas it may still hold
};
void read_sheet(pugi::xml_node root, const SheetContext& ctx, doc::Sheet& sheet);

// The sheet's command buttons, from its <controls>, its legacy drawing and
// its ActiveX parts.
void read_controls(pugi::xml_node root, const ZipReader& zip, const std::string& sheet_part,
                   const std::string& file, doc::Sheet& sheet);

}  // namespace tally::xlsx::detail

namespace tally::xlsx::detail {
// The reader over a whole file held in memory; `file` names it in errors.
doc::Workbook read_bytes(std::string bytes, const std::string& file);
}  // namespace tally::xlsx::detail
