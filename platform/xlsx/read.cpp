// xlsx::read: the package's relationships lead from the root to the
// workbook, and from the workbook to its sheets, styles and strings.
#include <fstream>

#include "platform/xlsx/detail.h"
#include "platform/xlsx/package.h"
#include "platform/xlsx/reader.h"
#include "platform/xlsx/xlsx.h"

namespace tally::xlsx {

namespace detail {

namespace {

std::string read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) bad_file(path, "the file does not exist or cannot be read");
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) bad_file(path, "the file cannot be read");
  if (size_t(size) > kMaxFileBytes) bad_file(path, "the file is too large");
  std::string bytes(size_t(size), '\0');
  in.seekg(0);
  if (size && !in.read(bytes.data(), size)) bad_file(path, "the file cannot be read");
  return bytes;
}

std::string find_workbook(const ZipReader& zip, const std::string& file) {
  for (const auto& [id, rel] : read_rels(zip, "", file))
    if (rel.type == kRelOfficeDocument && !rel.external && zip.has(rel.target)) {
      if (rel.target.rfind("word/", 0) == 0 || rel.target.rfind("ppt/", 0) == 0)
        bad_file(file, "not a workbook (the package holds another kind of document)");
      return rel.target;
    }
  if (zip.has("xl/workbook.xml")) return "xl/workbook.xml";
  if (zip.has("word/document.xml") || zip.has("ppt/presentation.xml"))
    bad_file(file, "not a workbook (the package holds another kind of document)");
  bad_file(file, "the package has no workbook part");
}

void keep(const ZipReader& zip, const std::string& from, const std::string& as,
          doc::Workbook& book) {
  if (zip.has(from)) book.kept_parts[as] = zip.read(from);
}

}  // namespace

doc::Workbook read_bytes(std::string bytes, const std::string& file) {
  // An Excel 97-2003 file (or any compound document) is named as such.
  if (bytes.size() >= 8 && bytes.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") == 0)
    bad_file(file, "not an .xlsx file (an Excel 97-2003 workbook or other compound document)");
  ZipReader zip(std::move(bytes), file);
  std::string wb_part = find_workbook(zip, file);
  XmlPart wb;
  load_part(zip, wb_part, file, wb);
  if (local_name(wb.root.name()) != "workbook") bad_file(file, "the workbook part is not a workbook");
  auto rels = read_rels(zip, wb_part, file);

  doc::Workbook book;
  StylesRead styles;
  std::vector<std::string> strings;
  for (const auto& [id, rel] : rels) {
    if (rel.external || !zip.has(rel.target)) continue;
    if (rel.type == kRelStyles) {
      XmlPart x;
      load_part(zip, rel.target, file, x);
      styles = read_styles(x.root, file);
    } else if (rel.type == kRelSharedStrings) {
      XmlPart x;
      load_part(zip, rel.target, file, x);
      strings = read_shared_strings(x.root, file);
    } else if (rel.type == kRelTheme) {
      keep(zip, rel.target, std::string(kThemePath), book);
    } else if (rel.type == kRelVbaProject) {
      keep(zip, rel.target, std::string(kVbaProjectPath), book);
      // The macro project's signatures hang off its own relationships.
      size_t slash = rel.target.rfind('/');
      std::string vba_rels = rel.target.substr(0, slash + 1) + "_rels/" +
                             rel.target.substr(slash + 1) + ".rels";
      if (rel.target == kVbaProjectPath) {
        keep(zip, vba_rels, "xl/_rels/vbaProject.bin.rels", book);
        for (const auto& k : kKeptParts)
          if (k.link == KeptLink::None && k.content_type != kCtRels)
            keep(zip, std::string(k.path), std::string(k.path), book);
      }
    }
  }
  if (styles.styles.empty()) styles.styles.emplace_back();
  book.styles = styles.styles;
  if (zip.has("docProps/core.xml")) keep(zip, "docProps/core.xml", "docProps/core.xml", book);

  size_t budget = kMaxCells, text_budget = kMaxCellTextBytes;
  SheetContext ctx{&strings, &styles, &file, &budget, &text_budget};
  for_children(child(wb.root, "sheets"), "sheet", [&](pugi::xml_node s) {
    if (book.sheets.size() >= kMaxSheets) bad_file(file, "too many sheets");
    doc::Sheet sheet;
    sheet.name = xml_unescape_ooxml(attribute(s, "name").value());
    if (sheet.name.empty()) bad_file(file, "a sheet has no name");
    auto rel = rels.find(attribute(s, "id", true).value());
    if (rel == rels.end() || rel->second.external)
      bad_file(file, "the part of sheet '" + sheet.name + "' is missing");
    // Chart sheets and dialog sheets hold no cells the system reads.
    if (rel->second.type != kRelWorksheet) return;
    XmlPart x;
    load_part(zip, rel->second.target, file, x);
    read_sheet(x.root, ctx, sheet);
    read_controls(x.root, zip, rel->second.target, file, sheet);
    book.sheets.push_back(std::move(sheet));
  });
  if (book.sheets.empty()) bad_file(file, "the workbook has no worksheet");
  int64_t active = 0;
  if (pugi::xml_node view = child(child(wb.root, "bookViews"), "workbookView"))
    active = int_attr(view, "activeTab", 0, 1 << 30, 0, file);
  book.active_sheet = active < int64_t(book.sheets.size()) ? int(active) : 0;
  return book;
}

}  // namespace detail

doc::Workbook read(const std::string& path) {
  return detail::read_bytes(detail::read_file_bytes(path), path);
}

}  // namespace tally::xlsx
