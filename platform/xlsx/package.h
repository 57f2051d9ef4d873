#pragma once
// The package's fixed vocabulary: content types, relationship types and the
// parts the system does not use but keeps for the next save.
#include <string_view>

namespace tally::xlsx::detail {

inline constexpr std::string_view kNsMain =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kNsRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kRelOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr std::string_view kRelWorksheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr std::string_view kRelStyles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr std::string_view kRelSharedStrings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
inline constexpr std::string_view kRelTheme =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
inline constexpr std::string_view kRelVml =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing";
inline constexpr std::string_view kRelControl =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/control";
inline constexpr std::string_view kRelVbaProject =
    "http://schemas.microsoft.com/office/2006/relationships/vbaProject";
inline constexpr std::string_view kRelCoreProps =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";

inline constexpr std::string_view kCtWorkbook =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
inline constexpr std::string_view kCtWorkbookMacro =
    "application/vnd.ms-excel.sheet.macroEnabled.main+xml";
inline constexpr std::string_view kCtWorksheet =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr std::string_view kCtStyles =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
inline constexpr std::string_view kCtSharedStrings =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
inline constexpr std::string_view kCtTheme = "application/vnd.openxmlformats-officedocument.theme+xml";
inline constexpr std::string_view kCtRels = "application/vnd.openxmlformats-package.relationships+xml";
inline constexpr std::string_view kCtVml = "application/vnd.openxmlformats-officedocument.vmlDrawing";
inline constexpr std::string_view kCtActiveX = "application/vnd.ms-office.activeX+xml";

// Where a kept part hangs in the package.
enum class KeptLink { Workbook, Root, None };

struct KeptPart {
  std::string_view path;
  std::string_view content_type;
  KeptLink link;
  std::string_view rel_type;  // with Workbook and Root
};

// Parts a reader keeps, under these paths whatever they were called in the
// file. The signature parts are reached through the macro project's own
// relationships, which are kept as they were.
inline constexpr KeptPart kKeptParts[] = {
    {"xl/vbaProject.bin", "application/vnd.ms-office.vbaProject", KeptLink::Workbook,
     kRelVbaProject},
    {"xl/_rels/vbaProject.bin.rels", kCtRels, KeptLink::None, {}},
    {"xl/vbaProjectSignature.bin", "application/vnd.ms-office.vbaProjectSignature",
     KeptLink::None, {}},
    {"xl/vbaProjectSignatureAgile.bin", "application/vnd.ms-office.vbaProjectSignatureAgile",
     KeptLink::None, {}},
    {"xl/vbaProjectSignatureV3.bin", "application/vnd.ms-office.vbaProjectSignatureV3",
     KeptLink::None, {}},
    {"xl/theme/theme1.xml", kCtTheme, KeptLink::Workbook, kRelTheme},
    {"docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml",
     KeptLink::Root, kRelCoreProps},
};

inline constexpr std::string_view kVbaProjectPath = "xl/vbaProject.bin";
inline constexpr std::string_view kThemePath = "xl/theme/theme1.xml";

}  // namespace tally::xlsx::detail
