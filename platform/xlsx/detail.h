#pragma once
// Pieces shared by the .xlsx reader and writer: XML text, cell references,
// colours, formula relocation and the limits that keep a hostile file from
// taking unbounded memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/doc/workbook.h"

namespace tally::xlsx::detail {

// Bounds on what a file may make the reader hold.
// A score workbook holds some 100,000 cells; these leave room for far larger
// ones while keeping the parsed parts within a few gigabytes.
inline constexpr size_t kMaxFileBytes = size_t(256) << 20;
inline constexpr size_t kMaxPartBytes = size_t(128) << 20;
inline constexpr size_t kMaxCells = 4'000'000;
inline constexpr size_t kMaxStrings = 4'000'000;
// Cells share their texts in the file but not in the model, so the texts and
// formulas the cells end up holding are bounded together.
inline constexpr size_t kMaxCellTextBytes = size_t(512) << 20;
inline constexpr size_t kMaxFormulaChars = 8192;
inline constexpr size_t kMaxColumnEntries = 65536;
inline constexpr size_t kMaxStyles = 65'000;
inline constexpr size_t kMaxSheets = 4'000;

// XML text for element content and attribute values alike. Characters that
// XML cannot carry (control characters) take the package's _xHHHH_ form, and a
// literal "_xHHHH_" in the text is protected the same way.
std::string xml_escape(std::string_view s);
// Undoes the _xHHHH_ form of element and attribute text.
std::string xml_unescape_ooxml(std::string_view s);

// The shortest text that reads back as the same double.
std::string format_number(double v);
// A decimal number as files write it; false for anything else.
bool parse_number(std::string_view s, double& out);

std::string column_name(int32_t col);  // 1 -> "A"
std::string cell_ref(int32_t row, int32_t col);
std::string range_ref(const doc::Rect& r);  // "A1" for one cell, else "A1:B2"
// "A1" or "$A$1"; false when malformed or beyond the sheet's last row/column.
bool parse_cell_ref(std::string_view s, int32_t& row, int32_t& col);
bool parse_range_ref(std::string_view s, doc::Rect& out);

// The attributes of a colour element (` rgb="FF112233"`); empty for Auto.
std::string color_attrs(const doc::Color& c);

// The A1 formula text of a shared formula's master moved by (drow, dcol):
// relative references follow, absolute ones stay, references pushed off the
// sheet become #REF!. Text inside string literals and quoted names is kept.
std::string relocate_formula(std::string_view text, int32_t drow, int32_t dcol);

// The built-in number format of an id (0 "General", 10 "0.00%", …); empty
// when the id has none.
std::string_view builtin_number_format(int id);
// The built-in id that a writer may use for a format code, or -1.
int builtin_number_format_id(std::string_view code);

// The file's names of the model's enumerations, in the enumerations' order.
inline constexpr std::string_view kBorderStyleNames[] = {
    "none", "thin", "medium", "dashed", "dotted", "thick", "double", "hair",
    "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"};
inline constexpr std::string_view kHAlignNames[] = {
    "general", "left", "center", "right", "fill", "justify", "centerContinuous"};
inline constexpr std::string_view kVAlignNames[] = {"bottom", "top", "center", "justify"};

}  // namespace tally::xlsx::detail
