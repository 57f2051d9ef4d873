#pragma once
// A range: one or more rectangles of one worksheet.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/address.h"
#include "platform/app/constants.h"
#include "platform/app/fwd.h"
#include "platform/app/values.h"
#include "platform/runtime/variant.h"

namespace tally::app {

// Sort's named arguments (only one key is used by the system).
struct SortArgs {
  Ref<Range> key1;  // a cell of the key column; null for the first column
  int32_t order1 = xlAscending;
  int32_t header = xlNo;
  int32_t order_custom = 1;
  bool match_case = false;
  int32_t orientation = xlTopToBottom;
  int32_t sort_method = xlPinYin;
  int32_t data_option1 = xlSortNormal;
};

class Range : public rt::Object {
 public:
  Range(Ref<Worksheet> ws, std::vector<Rect> areas);

  Ref<Worksheet> worksheet() const { return ws_; }
  const std::vector<Rect>& areas() const { return areas_; }
  const Rect& first() const { return areas_.front(); }
  int32_t area_count() const { return static_cast<int32_t>(areas_.size()); }

  // ---- addressing ----
  int32_t row() const { return first().row1; }
  int32_t column() const { return first().col1; }
  int64_t count() const;  // cells of every area
  int32_t row_count() const { return static_cast<int32_t>(first().rows()); }
  int32_t column_count() const { return static_cast<int32_t>(first().cols()); }
  std::string address(bool absolute = true) const;
  // Relative to the upper-left cell, which is cells(1, 1); may reach outside.
  Ref<Range> cells(int32_t row, int32_t col) const;
  Ref<Range> range(std::string_view address) const;
  Ref<Range> offset(int32_t rows, int32_t cols) const;
  Ref<Range> resize(int32_t rows, int32_t cols) const;
  Ref<Range> entire_row() const;
  Ref<Range> entire_column() const;
  // The cell that End reaches from the upper-left cell.
  Ref<Range> end(int32_t direction) const;

  // ---- contents ----
  // The upper-left cell's value: Empty, Double, Date (a date format), String,
  // Boolean or an error value. Empty for a non-upper-left cell of a merge.
  rt::Variant value() const;
  // Assigns to every cell: a text that reads as a number becomes the number,
  // one starting with "=" a formula, "" clears, a leading apostrophe keeps
  // the rest as text ("'001"); other types keep their type.
  void set_value(const rt::Variant& v);
  rt::Variant value2() const;  // as value, but a date stays a Double
  void set_value2(const rt::Variant& v) { set_value(v); }
  // The first area as a 2-D array, and its assignment (an array of another
  // shape fills from its upper-left; 1×1 fills every cell; past it, #N/A).
  Values values() const;
  void set_values(const Values& v);

  // The upper-left cell's formula text, or its constant as text.
  std::string formula() const;
  std::string formula_r1c1() const;
  std::string formula_array() const { return formula(); }
  bool has_formula() const;
  // A formula given for the upper-left cell; the other cells get it with
  // their relative references moved along (in R1C1 the text is the same).
  void set_formula(const std::string& text);
  void set_formula_r1c1(const std::string& text);
  void set_formula_array(const std::string& text);
  void clear_contents();
  void clear();

  // ---- selection ----
  // Fails with 1004 when the sheet is not the active sheet.
  void select();
  void activate();

  // ---- filling, sorting, merging ----
  void auto_fill(const Ref<Range>& destination, int32_t type = xlFillDefault);
  void sort(const SortArgs& args);
  void merge(bool across = false);
  void unmerge();
  bool merge_cells() const;
  void set_merge_cells(bool on);
  Ref<Range> merge_area() const;

  // ---- structure ----
  // shift: xlShiftToLeft or xlShiftUp; Empty chooses by shape, as the
  // application does (whole rows up, whole columns left, else by size).
  void delete_(const rt::Variant& shift = {});
  void insert(const rt::Variant& shift = {}, const rt::Variant& copy_origin = {});
  // xlCellTypeBlanks: the empty cells within the used range; 1004 "No cells
  // were found." when there are none.
  Ref<Range> special_cells(int32_t type) const;

  // ---- formats ----
  Ref<Font> font();
  Ref<Interior> interior();
  Ref<Borders> borders();
  Ref<Border> borders(int32_t index);
  void border_around(int32_t line_style = xlContinuous, int32_t weight = xlThin,
                     int32_t color_index = xlColorIndexAutomatic);
  std::string number_format() const;
  void set_number_format(const std::string& format);
  std::string number_format_local() const { return number_format(); }
  void set_number_format_local(const std::string& format) { set_number_format(format); }
  int32_t horizontal_alignment() const;
  void set_horizontal_alignment(int32_t align);
  int32_t vertical_alignment() const;
  void set_vertical_alignment(int32_t align);
  bool wrap_text() const;
  void set_wrap_text(bool on);
  double column_width() const;
  void set_column_width(double width);
  double row_height() const;
  void set_row_height(double height);
  Ref<FormatConditions> format_conditions();

 private:
  Ref<Range> make(std::vector<Rect> areas) const;
  void assign(int32_t row, int32_t col, const rt::Variant& v, bool replacing = false) const;
  void set_formula_cells(const std::string& text, bool r1c1, bool array);

  Ref<Worksheet> ws_;
  std::vector<Rect> areas_;
};

}  // namespace tally::app

// The classes name each other through Ref, which needs them complete where
// it is used: any one header of the object model brings in all of them.
#include "platform/app/app.h"
