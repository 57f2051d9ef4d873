#pragma once
// The application object: the open workbooks, what is active, and the
// application-wide switches and dialogs.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/fwd.h"
#include "platform/runtime/variant.h"

namespace tally::app {

class Application : public rt::Object {
 public:
  Application();
  ~Application() override;

  Ref<Workbooks> workbooks();
  // Null when no workbook is open.
  Ref<Workbook> active_workbook() const;
  // The workbook whose macro code made the current call; the host sets it.
  Ref<Workbook> this_workbook() const;
  void set_this_workbook(const Ref<Workbook>& wb);

  // These act on the active workbook and its active sheet, and fail with
  // error 91 when no workbook is open.
  Ref<Worksheet> active_sheet() const;
  Ref<Range> active_cell() const;
  Ref<Window> active_window() const;
  Ref<Range> selection() const;
  Ref<Sheets> sheets() const;
  Ref<Sheets> worksheets() const;
  Ref<Worksheet> sheets(const rt::Variant& index) const;
  Ref<Worksheet> worksheets(const rt::Variant& index) const { return sheets(index); }
  Ref<Range> range(std::string_view address) const;
  Ref<Range> range(const Ref<Range>& corner1, const Ref<Range>& corner2) const;
  Ref<Range> cells() const;
  Ref<Range> cells(int32_t row, int32_t col) const;
  Ref<Range> rows(const rt::Variant& index) const;
  Ref<Range> columns(const rt::Variant& index) const;

  bool screen_updating() const { return screen_updating_; }
  void set_screen_updating(bool on) { screen_updating_ = on; }
  bool display_alerts() const { return display_alerts_; }
  void set_display_alerts(bool on) { display_alerts_ = on; }
  bool enable_events() const { return enable_events_; }
  void set_enable_events(bool on) { enable_events_ = on; }
  const std::string& caption() const { return caption_; }
  void set_caption(std::string text) { caption_ = std::move(text); }

  // The open-file dialog: the chosen path, or the Boolean False when the
  // person cancels. Only the title reaches the dialog of this platform.
  rt::Variant get_open_filename(const std::string& file_filter = {}, int32_t filter_index = 1,
                                const std::string& title = {}, const std::string& button_text = {},
                                bool multi_select = false);
  // A message box with the OK button only.
  void msg_box(const std::string& text);

  // ---- for the object model's own classes and the host ----
  // Called after a workbook is opened from a file while events are enabled
  // (the host runs the workbook's Workbook_Open through it).
  void set_open_handler(std::function<void(const Ref<Workbook>&)> fn) { on_open_ = std::move(fn); }
  // The date TODAY() gives in every workbook (a serial day number); the
  // system clock's date when never set.
  void set_today(std::function<double()> today);
  const std::vector<Ref<Workbook>>& open_books() const { return books_; }
  Ref<Workbook> add_workbook(bool with_sheet);
  void activate_workbook(Workbook* wb);
  void forget_workbook(Workbook* wb);
  void workbook_opened(const Ref<Workbook>& wb);

 private:
  Workbook& active() const;

  std::vector<Ref<Workbook>> books_;  // the last one is the active workbook
  Ref<Workbook> this_workbook_;
  int32_t book_counter_ = 0;
  bool screen_updating_ = true;
  bool display_alerts_ = true;
  bool enable_events_ = true;
  std::string caption_ = "Microsoft Excel";
  std::function<void(const Ref<Workbook>&)> on_open_;
  std::function<double()> today_;
};

}  // namespace tally::app

// The classes name each other through Ref, which needs them complete where
// it is used: any one header of the object model brings in all of them.
#include "platform/app/app.h"
