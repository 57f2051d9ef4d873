// The theme part: theme colours in cells and conditional formats are indices
// into its colour scheme, so a package without a kept theme gets this one.
#include "platform/xlsx/writer.h"

namespace tally::xlsx::detail {

std::string default_theme_xml() {
  auto fill3 = [](const char* list) {
    std::string s = std::string("<a:") + list + ">";
    for (int i = 0; i < 3; ++i) s += "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
    return s + "</a:" + list + ">";
  };
  std::string lines = "<a:lnStyleLst>";
  for (const char* w : {"9525", "25400", "38100"})
    lines += std::string("<a:ln w=\"") + w +
             "\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>";
  lines += "</a:lnStyleLst>";
  std::string effects = "<a:effectStyleLst>";
  for (int i = 0; i < 3; ++i) effects += "<a:effectStyle><a:effectLst/></a:effectStyle>";
  effects += "</a:effectStyleLst>";
  auto font = [](const char* tag, const char* latin) {
    return std::string("<a:") + tag + "><a:latin typeface=\"" + latin +
           "\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/><a:font script=\"Hans\" "
           "typeface=\"宋体\"/></a:" + tag + ">";
  };
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
         "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
         "name=\"Office Theme\"><a:themeElements><a:clrScheme name=\"Office\">"
         "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
         "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>"
         "<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
         "<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1>"
         "<a:accent2><a:srgbClr val=\"C0504D\"/></a:accent2>"
         "<a:accent3><a:srgbClr val=\"9BBB59\"/></a:accent3>"
         "<a:accent4><a:srgbClr val=\"8064A2\"/></a:accent4>"
         "<a:accent5><a:srgbClr val=\"4BACC6\"/></a:accent5>"
         "<a:accent6><a:srgbClr val=\"F79646\"/></a:accent6>"
         "<a:hlink><a:srgbClr val=\"0000FF\"/></a:hlink>"
         "<a:folHlink><a:srgbClr val=\"800080\"/></a:folHlink></a:clrScheme>"
         "<a:fontScheme name=\"Office\">" +
         font("majorFont", "Cambria") + font("minorFont", "Calibri") +
         "</a:fontScheme><a:fmtScheme name=\"Office\">" + fill3("fillStyleLst") + lines +
         effects + fill3("bgFillStyleLst") +
         "</a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";
}

}  // namespace tally::xlsx::detail
