// workbook.xml and the shared string table.
#include "platform/xlsx/detail.h"
#include "platform/xlsx/writer.h"

namespace tally::xlsx::detail {

uint32_t SharedStrings::index(const std::string& text) {
  ++refs_;
  auto [it, added] = ids_.try_emplace(text, uint32_t(texts_.size()));
  if (added) texts_.push_back(&it->first);
  return it->second;
}

std::string SharedStrings::xml() const {
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                  "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
                  std::to_string(refs_) + "\" uniqueCount=\"" + std::to_string(texts_.size()) + "\">";
  for (const std::string* t : texts_) {
    bool keep_space = !t->empty() && (t->front() == ' ' || t->back() == ' ' ||
                                      t->front() == '\n' || t->back() == '\n');
    x += keep_space ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    x += xml_escape(*t) + "</t></si>";
  }
  return x + "</sst>";
}

std::string workbook_xml(const doc::Workbook& book) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<workbookPr/><bookViews><workbookView activeTab=\"" +
      std::to_string(book.active_sheet) + "\"/></bookViews><sheets>";
  for (size_t i = 0; i < book.sheets.size(); ++i)
    x += "<sheet name=\"" + xml_escape(book.sheets[i].name) + "\" sheetId=\"" +
         std::to_string(i + 1) + "\" r:id=\"rId" + std::to_string(i + 1) + "\"/>";
  // Cached results are written with every formula; a full calculation on
  // load keeps another program from trusting results it did not compute.
  return x + "</sheets><calcPr calcId=\"0\" fullCalcOnLoad=\"1\"/></workbook>";
}

}  // namespace tally::xlsx::detail
