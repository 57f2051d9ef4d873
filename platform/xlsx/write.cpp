// xlsx::write: every part built in memory first, then one zip written to a
// temporary file that replaces the target only when it is whole.
#include <algorithm>

#include "platform/doc/atomic_file.h"
#include "platform/runtime/error.h"
#include "platform/xlsx/package.h"
#include "platform/xlsx/writer.h"
#include "platform/xlsx/xlsx.h"
#include "platform/xlsx/zip.h"

namespace tally::xlsx {

namespace {

bool has_extension(const std::string& path, std::string_view ext) {
  if (path.size() < ext.size()) return false;
  std::string tail = path.substr(path.size() - ext.size());
  std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
  return tail == ext;
}

void check(const doc::Workbook& book, const std::string& path) {
  auto bad = [&](const std::string& what) { rt::raise_app("Cannot save '" + path + "': " + what); };
  if (book.sheets.empty()) bad("a workbook needs at least one sheet");
  if (book.active_sheet < 0 || size_t(book.active_sheet) >= book.sheets.size())
    bad("the active sheet does not exist");
  std::vector<std::string> names;
  for (const auto& s : book.sheets) {
    // The application refuses a file whose sheet names it could not give.
    if (s.name.empty()) bad("a sheet has no name");
    if (s.name.find_first_of("[]:*?/\\") != std::string::npos)
      bad("the sheet name '" + s.name + "' holds a character a sheet name cannot");
    std::string folded = s.name;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (std::find(names.begin(), names.end(), folded) != names.end())
      bad("two sheets are named '" + s.name + "'");
    names.push_back(folded);
    for (const auto& c : s.cells)
      if (c.style >= std::max<size_t>(book.styles.size(), 1)) bad("a cell names a missing style");
    for (const auto& [col, st] : s.col_styles)
      if (st >= std::max<size_t>(book.styles.size(), 1)) bad("a column names a missing style");
  }
}

}  // namespace

void write(const doc::Workbook& input, const std::string& path) {
  using namespace detail;
  check(input, path);
  const doc::Workbook* book = &input;
  doc::Workbook with_style;
  if (input.styles.empty()) {
    with_style = input;
    with_style.styles.push_back(doc::Style{});
    book = &with_style;
  }

  std::vector<std::pair<std::string, std::string>> parts;
  PackageParts plan;
  // A macro project cannot live in an .xlsx: such a save drops it, as the
  // application does.
  bool keep_macros = !has_extension(path, ".xlsx");
  // The application opens an .xlsm only as a macro-enabled workbook.
  plan.macro_enabled = has_extension(path, ".xlsm");
  for (const auto& kept : book->kept_parts) {
    const std::string& name = kept.first;
    bool macro_part = name.rfind("xl/vbaProject", 0) == 0 || name == "xl/_rels/vbaProject.bin.rels";
    if (macro_part && !keep_macros) continue;
    bool known = std::any_of(std::begin(kKeptParts), std::end(kKeptParts),
                             [&](const KeptPart& k) { return k.path == name; });
    if (!known) continue;
    plan.kept.push_back(name);
    parts.emplace_back(name, kept.second);
    if (name == kVbaProjectPath) plan.macro_enabled = true;
  }
  if (!book->kept_parts.count(std::string(kThemePath)))
    parts.emplace_back(std::string(kThemePath), default_theme_xml());

  SharedStrings strings;
  int next_control = 1, next_dxf = 0;
  for (size_t i = 0; i < book->sheets.size(); ++i) {
    const doc::Sheet& sheet = book->sheets[i];
    SheetLinks links{int(i + 1), next_control, next_dxf, int(i) == book->active_sheet};
    std::string name = "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
    plan.sheets.push_back(name);
    parts.emplace_back(name, sheet_xml(sheet, links, strings));
    if (!sheet.controls.empty()) {
      parts.emplace_back("xl/worksheets/_rels/sheet" + std::to_string(i + 1) + ".xml.rels",
                         sheet_rels_xml(sheet, links));
      std::string vml = "xl/drawings/vmlDrawing" + std::to_string(i + 1) + ".vml";
      plan.vml.push_back(vml);
      parts.emplace_back(vml, vml_drawing_xml(sheet, links));
      for (const auto& c : sheet.controls) {
        std::string ax = "xl/activeX/activeX" + std::to_string(next_control++) + ".xml";
        plan.activex.push_back(ax);
        parts.emplace_back(ax, activex_xml(c));
      }
    }
    next_dxf += int(sheet.conditional_formats.size());
  }
  parts.emplace_back("xl/workbook.xml", workbook_xml(*book));
  parts.emplace_back("xl/styles.xml", styles_xml(*book));
  parts.emplace_back("xl/sharedStrings.xml", strings.xml());
  parts.emplace_back("xl/_rels/workbook.xml.rels", workbook_rels_xml(plan));
  parts.emplace_back("_rels/.rels", root_rels_xml(plan));
  parts.emplace_back("[Content_Types].xml", content_types_xml(plan));

  doc::write_atomically(path, [&](const std::string& temp) {
    ZipWriter zip(temp);
    // The content types first, as readers that stream the package expect.
    std::rotate(parts.rbegin(), parts.rbegin() + 1, parts.rend());
    for (auto& [name, bytes] : parts) zip.add(name, std::move(bytes));
    zip.close();
  });
}

}  // namespace tally::xlsx
