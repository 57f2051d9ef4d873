// A sheet's command buttons: the legacy drawing places each one (and hides
// it), an ActiveX part carries its class and caption as a property bag, and
// the sheet's relationships tie them together.
#include "platform/xlsx/detail.h"
#include "platform/xlsx/package.h"
#include "platform/xlsx/writer.h"

namespace tally::xlsx::detail {

namespace {
// The class of the Forms 2.0 command button.
constexpr std::string_view kCommandButtonClass = "{D7053240-CE69-11CD-A777-00DD01143C57}";
}  // namespace

std::string sheet_rels_xml(const doc::Sheet& sheet, const SheetLinks& links) {
  if (sheet.controls.empty()) return {};
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" + std::string(kRelVml) +
      "\" Target=\"../drawings/vmlDrawing" + std::to_string(links.sheet_number) + ".vml\"/>";
  for (size_t i = 0; i < sheet.controls.size(); ++i)
    x += "<Relationship Id=\"rId" + std::to_string(i + 2) + "\" Type=\"" +
         std::string(kRelControl) + "\" Target=\"../activeX/activeX" +
         std::to_string(links.first_control + int(i)) + ".xml\"/>";
  return x + "</Relationships>";
}

std::string vml_drawing_xml(const doc::Sheet& sheet, const SheetLinks& links) {
  std::string x =
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
      "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
      "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
      "<o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"" +
      std::to_string(links.sheet_number) +
      "\"/></o:shapelayout>"
      "<v:shapetype id=\"_x0000_t201\" coordsize=\"21600,21600\" o:spt=\"201\" "
      "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/>"
      "<v:path shadowok=\"f\" o:extrusionok=\"f\" strokeok=\"f\" fillok=\"f\" "
      "o:connecttype=\"rect\"/><o:lock v:ext=\"edit\" shapetype=\"t\"/></v:shapetype>";
  for (size_t i = 0; i < sheet.controls.size(); ++i) {
    const doc::Control& c = sheet.controls[i];
    const doc::Rect& a = c.anchor;
    std::string style = "position:absolute;margin-left:0;margin-top:0;width:72pt;height:24pt;z-index:" +
                        std::to_string(i + 1);
    if (!c.visible) style += ";visibility:hidden";
    // The anchor counts columns and rows from 0 and ends at the edge of the
    // cell after the last one covered.
    std::string anchor = std::to_string(a.col1 - 1) + ", 0, " + std::to_string(a.row1 - 1) +
                         ", 0, " + std::to_string(a.col2) + ", 0, " + std::to_string(a.row2) +
                         ", 0";
    x += "<v:shape id=\"" + xml_escape(c.name) + "\" o:spid=\"_x0000_s" +
         std::to_string(links.sheet_number * 1024 + 1 + int(i)) +
         "\" type=\"#_x0000_t201\" style=\"" + style +
         "\" stroked=\"f\" fillcolor=\"buttonFace [67]\" o:insetmode=\"auto\">"
         "<v:fill color2=\"buttonFace [67]\" o:detectmouseclick=\"t\"/>"
         "<o:lock v:ext=\"edit\" rotation=\"t\"/>"
         "<x:ClientData ObjectType=\"Pict\"><x:SizeWithCells/><x:Anchor>" +
         anchor + "</x:Anchor><x:CF>Pict</x:CF><x:AutoPict/></x:ClientData></v:shape>";
  }
  return x + "</xml>";
}

std::string activex_xml(const doc::Control& control) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
         "<ax:ocx xmlns:ax=\"http://schemas.microsoft.com/office/2006/activeX\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
         "ax:classid=\"" + std::string(kCommandButtonClass) +
         "\" ax:persistence=\"persistPropertyBag\">"
         "<ax:ocxPr ax:name=\"Caption\" ax:value=\"" + xml_escape(control.caption) +
         "\"/><ax:ocxPr ax:name=\"Size\" ax:value=\"2540;847\"/>"
         "<ax:ocxPr ax:name=\"ParagraphAlign\" ax:value=\"3\"/></ax:ocx>";
}

}  // namespace tally::xlsx::detail
