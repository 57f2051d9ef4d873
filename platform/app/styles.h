#pragma once
// The workbook's table of cell formats. Cells hold an id into it; equal
// formats share one id, so a format applied to thousands of cells is one
// record and changing a cell's format is a look-up, not an allocation.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/doc/workbook.h"

namespace tally::app {

class StyleTable {
 public:
  StyleTable();
  // The id of `s`, added when new. Id 0 is the default format.
  uint32_t intern(const doc::Style& s);
  const doc::Style& get(uint32_t id) const;
  const std::vector<doc::Style>& all() const { return list_; }
  // Replaces the table (a workbook read from a file); ids keep their positions.
  void assign(const std::vector<doc::Style>& styles);

 private:
  std::vector<doc::Style> list_;
  std::unordered_map<std::string, uint32_t> index_;
};

// ---- colours as the object model gives them ----

// Color properties hold a BGR long (the RGB function's form: red in the low
// byte); the high byte is ignored.
doc::Color color_from_long(int32_t bgr);
int32_t color_to_long(const doc::Color& c);
// xlThemeColorDark1..xlThemeColorAccent6 to the file's theme index and back.
int theme_index_from_enum(int32_t theme_color);
int32_t theme_enum_from_index(int theme_index);

// Border LineStyle and Weight to the file's border style and back.
doc::BorderStyle border_style(int32_t line_style, int32_t weight);
int32_t line_style_of(doc::BorderStyle s);
int32_t weight_of(doc::BorderStyle s);

// True when a number format shows a date or a time (its value reads as Date).
bool is_date_format(const std::string& format);

}  // namespace tally::app
