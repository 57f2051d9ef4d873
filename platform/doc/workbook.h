#pragma once
// A workbook as a file holds it, independent of the file format: what the
// object model saves and what the readers give back. The .xlsx and .xls
// readers and writers translate between this and their files; the object
// model translates between this and its live objects.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/formula/formula.h"

namespace tally::doc {

using formula::Rect;
using formula::Value;

struct Color {
  enum class Kind : uint8_t { Auto, Rgb, Indexed, Theme };
  Kind kind = Kind::Auto;
  uint32_t rgb = 0;   // 0xRRGGBB when Kind::Rgb
  int index = 0;      // the colour index (1..56) when Indexed; the file's
                      // 0-based theme colour index when Theme
  double tint = 0;    // -1..1, with Theme (and Rgb, as files allow)
  bool operator==(const Color&) const = default;
};

struct Font {
  std::string name = "宋体";
  double size = 11;
  bool bold = false;
  bool italic = false;
  Color color;
  bool operator==(const Font&) const = default;
};

enum class BorderStyle : uint8_t {
  None, Thin, Medium, Dashed, Dotted, Thick, Double, Hair,
  MediumDashed, DashDot, MediumDashDot, DashDotDot, MediumDashDotDot, SlantDashDot
};

struct BorderEdge {
  BorderStyle style = BorderStyle::None;
  Color color;
  bool operator==(const BorderEdge&) const = default;
};

struct Fill {
  bool solid = false;    // a solid fill in `color`; otherwise no fill
  Color color;
  bool operator==(const Fill&) const = default;
};

enum class HAlign : uint8_t { General, Left, Center, Right, Fill, Justify, CenterAcross };
enum class VAlign : uint8_t { Bottom, Top, Center, Justify };

// A cell format. Styles are kept in Workbook::styles; a cell names one by index.
struct Style {
  Font font;
  Fill fill;
  BorderEdge left, right, top, bottom;
  std::string number_format = "General";
  HAlign halign = HAlign::General;
  VAlign valign = VAlign::Bottom;
  bool wrap = false;
  bool operator==(const Style&) const = default;
};

struct Cell {
  int32_t row = 1;       // 1-based
  int32_t col = 1;
  Value value;           // the constant, or the formula's cached result
  std::string formula;   // A1 text starting with "=", empty for a constant
  bool array = false;    // a single-cell array formula
  uint32_t style = 0;    // index into Workbook::styles
  bool operator==(const Cell&) const = default;
};

// The differential format of a conditional format: only what is set applies.
struct DiffFormat {
  std::optional<bool> bold, italic;
  std::optional<Color> font_color;
  std::optional<Color> fill_color;
  bool operator==(const DiffFormat&) const = default;
};

// One expression condition ("=formula") over one or more ranges.
struct ConditionalFormat {
  std::vector<Rect> ranges;
  std::string formula;   // A1 text starting with "=", relative to the upper-left cell of ranges[0]
  DiffFormat format;
  bool stop_if_true = false;
  int priority = 1;      // 1 is evaluated first
  bool operator==(const ConditionalFormat&) const = default;
};

// A sheet control the host's macro code owns, such as a command button.
struct Control {
  std::string name;      // "CommandButton1"
  std::string caption;
  bool visible = true;
  Rect anchor;           // the cells it covers
  bool operator==(const Control&) const = default;
};

struct Sheet {
  std::string name;
  std::vector<Cell> cells;                 // row-major, rows then columns ascending
  std::vector<Rect> merges;
  std::map<int32_t, double> col_widths;    // column -> width in characters
  std::map<int32_t, uint32_t> col_styles;  // column -> style of its empty cells
  std::map<int32_t, double> row_heights;   // row -> height in points
  std::optional<double> default_col_width;
  std::vector<ConditionalFormat> conditional_formats;
  std::vector<Control> controls;
  bool operator==(const Sheet&) const = default;
};

struct Workbook {
  std::vector<Sheet> sheets;
  std::vector<Style> styles{Style{}};  // index 0 is the default style
  int active_sheet = 0;                // 0-based
  // Package parts a reader met and the system does not use (an .xlsm's macro
  // project, …), kept by path so that a save writes them back untouched.
  std::map<std::string, std::string> kept_parts;
  bool operator==(const Workbook&) const = default;
};

}  // namespace tally::doc
