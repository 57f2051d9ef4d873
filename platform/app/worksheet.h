#pragma once
// A worksheet: its cells (kept by the workbook's cells::Book under a stable
// id) and what is anchored to them: merged areas, column formats and widths,
// conditional formats, controls, the scroll area and the selection.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/address.h"
#include "platform/app/fwd.h"
#include "platform/cells/book.h"
#include "platform/doc/workbook.h"
#include "platform/runtime/variant.h"

namespace tally::app {

// A control on a sheet (the ImportButton "CommandButton1").
class OLEObject : public rt::Object {
 public:
  explicit OLEObject(doc::Control c) : c_(std::move(c)) {}
  const std::string& name() const { return c_.name; }
  bool visible() const { return c_.visible; }
  void set_visible(bool on) { c_.visible = on; }
  const std::string& caption() const { return c_.caption; }
  void set_caption(std::string text) { c_.caption = std::move(text); }
  const doc::Control& control() const { return c_; }
  doc::Control& control() { return c_; }

 private:
  doc::Control c_;
};

class Worksheet : public rt::Object {
 public:
  Worksheet(Workbook* wb, formula::SheetId id);
  ~Worksheet() override;

  std::string name() const;
  // 1 to 31 characters, none of : \ / ? * [ ], not "History", unique in the
  // workbook without regard to case; else error 1004.
  void set_name(const std::string& name);
  int32_t index() const;
  Ref<Workbook> parent() const;
  bool visible() const { return true; }

  Ref<Range> range(std::string_view address);
  Ref<Range> range(const Ref<Range>& corner1, const Ref<Range>& corner2);
  Ref<Range> cells();
  Ref<Range> cells(int32_t row, int32_t col);
  // rows(2), rows("2:2"); columns(5), columns("E"), columns("E:F").
  Ref<Range> rows(const rt::Variant& index);
  Ref<Range> columns(const rt::Variant& index);
  // The rectangle of every cell that holds content or a format; A1 when none.
  Ref<Range> used_range();

  // An address such as "A1:GH4998", or empty for none. Not saved with the file.
  const std::string& scroll_area() const { return scroll_area_; }
  void set_scroll_area(const std::string& address);

  // Makes the sheet the active sheet of its workbook (ending a group).
  void select();
  void activate();
  void delete_();

  // The control of that name; error 1004 when there is none.
  Ref<OLEObject> ole_objects(const std::string& name) const;
  int32_t ole_object_count() const { return static_cast<int32_t>(controls_.size()); }
  void add_control(doc::Control c);

  // ---- for the object model's own classes ----
  Workbook& workbook() const;  // error 424 once the sheet or its workbook is gone
  cells::Book& book() const;
  formula::SheetId id() const { return id_; }
  void detach() { wb_ = nullptr; }
  bool alive() const { return wb_ != nullptr; }

  std::vector<Rect>& merges() { return merges_; }
  const std::vector<Rect>& merges() const { return merges_; }
  // The merged area holding the cell, or null.
  const Rect* merge_at(int32_t row, int32_t col) const;

  std::map<int32_t, uint32_t>& column_styles() { return col_styles_; }
  std::map<int32_t, double>& column_widths() { return col_widths_; }
  std::map<int32_t, double>& row_heights() { return row_heights_; }
  std::optional<double>& default_column_width() { return default_col_width_; }
  std::vector<Ref<FormatCondition>>& conditions() { return conditions_; }
  const std::vector<Ref<OLEObject>>& controls() const { return controls_; }

  // The format of a cell: its own, or its column's when the cell does not exist.
  uint32_t style_at(int32_t row, int32_t col) const;
  // Changes the format of every cell of `r`. Over whole columns the column
  // formats change with the cells that exist; elsewhere only as many cells are
  // made as the rectangle holds, and past a whole-row width only existing ones.
  void modify_styles(const Rect& r, const std::function<void(doc::Style&)>& fn);

  // Moves what is anchored to cells along with a structural change.
  void follow_shift(const formula::Shift& s);

  const std::vector<Rect>& selection() const { return selection_; }
  formula::CellPos active_cell() const { return active_; }
  void set_selection(std::vector<Rect> areas, int32_t row, int32_t col);

 private:
  Workbook* wb_;
  formula::SheetId id_;
  std::vector<Rect> merges_;
  std::map<int32_t, uint32_t> col_styles_;
  std::map<int32_t, double> col_widths_;
  std::map<int32_t, double> row_heights_;
  std::optional<double> default_col_width_;
  std::vector<Ref<FormatCondition>> conditions_;  // in priority order
  std::vector<Ref<OLEObject>> controls_;
  std::string scroll_area_;
  std::vector<Rect> selection_{Rect{}};
  formula::CellPos active_;
};

// Why a sheet name is refused, or empty when it is fine (uniqueness aside).
std::string bad_sheet_name(const std::string& name);

}  // namespace tally::app

// The classes name each other through Ref, which needs them complete where
// it is used: any one header of the object model brings in all of them.
#include "platform/app/app.h"
