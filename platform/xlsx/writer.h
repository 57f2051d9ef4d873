#pragma once
// The writer's parts, one function per part of the package, each giving the
// part's XML so that it can be checked on its own.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/doc/workbook.h"

namespace tally::xlsx::detail {

// The shared string table the sheets fill as they are written.
class SharedStrings {
 public:
  uint32_t index(const std::string& text);
  size_t size() const { return texts_.size(); }
  std::string xml() const;

 private:
  std::unordered_map<std::string, uint32_t> ids_;
  std::vector<const std::string*> texts_;
  size_t refs_ = 0;
};

// What a sheet's part refers to beyond itself.
struct SheetLinks {
  int sheet_number = 1;        // 1-based, names sheetN.xml and vmlDrawingN.vml
  int first_control = 1;       // activeXN.xml of the sheet's first control
  int first_dxf = 0;           // dxf of the sheet's first conditional format
  bool active = false;
};

std::string styles_xml(const doc::Workbook& book);
std::string workbook_xml(const doc::Workbook& book);
std::string sheet_xml(const doc::Sheet& sheet, const SheetLinks& links, SharedStrings& strings);
// Empty when the sheet has no controls.
std::string sheet_rels_xml(const doc::Sheet& sheet, const SheetLinks& links);
std::string vml_drawing_xml(const doc::Sheet& sheet, const SheetLinks& links);
std::string activex_xml(const doc::Control& control);
std::string default_theme_xml();

// The package's part list: content types, the root and workbook relationships.
struct PackageParts {
  std::vector<std::string> sheets;     // xl/worksheets/sheetN.xml in order
  std::vector<std::string> vml;        // xl/drawings/vmlDrawingN.vml
  std::vector<std::string> activex;    // xl/activeX/activeXN.xml
  std::vector<std::string> kept;       // kept parts written back
  bool macro_enabled = false;
};
std::string content_types_xml(const PackageParts& parts);
std::string root_rels_xml(const PackageParts& parts);
std::string workbook_rels_xml(const PackageParts& parts);

}  // namespace tally::xlsx::detail
