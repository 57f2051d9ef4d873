// [Content_Types].xml and the package's and workbook's relationships.
#include "platform/xlsx/detail.h"
#include "platform/xlsx/package.h"
#include "platform/xlsx/writer.h"

namespace tally::xlsx::detail {

namespace {

const KeptPart* kept_info(const std::string& path) {
  for (const auto& k : kKeptParts)
    if (k.path == path) return &k;
  return nullptr;
}

std::string override_xml(const std::string& part, std::string_view type) {
  return "<Override PartName=\"/" + xml_escape(part) + "\" ContentType=\"" + std::string(type) +
         "\"/>";
}

std::string rel_xml(const std::string& id, std::string_view type, const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + std::string(type) + "\" Target=\"" +
         xml_escape(target) + "\"/>";
}

const char* kRelsHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";

}  // namespace

std::string content_types_xml(const PackageParts& p) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"" + std::string(kCtRels) + "\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  if (!p.vml.empty()) x += "<Default Extension=\"vml\" ContentType=\"" + std::string(kCtVml) + "\"/>";
  x += override_xml("xl/workbook.xml", p.macro_enabled ? kCtWorkbookMacro : kCtWorkbook);
  for (const auto& s : p.sheets) x += override_xml(s, kCtWorksheet);
  x += override_xml("xl/styles.xml", kCtStyles);
  x += override_xml("xl/sharedStrings.xml", kCtSharedStrings);
  bool own_theme = true;
  for (const auto& k : p.kept) {
    const KeptPart* info = kept_info(k);
    if (!info || info->content_type == kCtRels) continue;
    x += override_xml(k, info->content_type);
    if (k == kThemePath) own_theme = false;
  }
  if (own_theme) x += override_xml(std::string(kThemePath), kCtTheme);
  for (const auto& a : p.activex) x += override_xml(a, kCtActiveX);
  return x + "</Types>";
}

std::string root_rels_xml(const PackageParts& p) {
  std::string x = kRelsHead + rel_xml("rId1", kRelOfficeDocument, "xl/workbook.xml");
  int n = 2;
  for (const auto& k : p.kept) {
    const KeptPart* info = kept_info(k);
    if (info && info->link == KeptLink::Root)
      x += rel_xml("rId" + std::to_string(n++), info->rel_type, k);
  }
  return x + "</Relationships>";
}

std::string workbook_rels_xml(const PackageParts& p) {
  // Sheets take rId1..rIdN, matching the r:id of workbook.xml.
  std::string x = kRelsHead;
  size_t n = 1;
  for (const auto& s : p.sheets)
    x += rel_xml("rId" + std::to_string(n++), kRelWorksheet, s.substr(3));
  x += rel_xml("rId" + std::to_string(n++), kRelStyles, "styles.xml");
  x += rel_xml("rId" + std::to_string(n++), kRelSharedStrings, "sharedStrings.xml");
  bool own_theme = true;
  for (const auto& k : p.kept) {
    const KeptPart* info = kept_info(k);
    if (!info || info->link != KeptLink::Workbook) continue;
    x += rel_xml("rId" + std::to_string(n++), info->rel_type, k.substr(3));
    if (k == kThemePath) own_theme = false;
  }
  if (own_theme) x += rel_xml("rId" + std::to_string(n++), kRelTheme, "theme/theme1.xml");
  return x + "</Relationships>";
}

}  // namespace tally::xlsx::detail
