#pragma once
// Workbooks, a workbook and its window.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/fwd.h"
#include "platform/app/styles.h"
#include "platform/cells/book.h"
#include "platform/runtime/variant.h"

namespace tally::app {

class Workbooks : public rt::Object {
 public:
  explicit Workbooks(Ref<Application> app);
  ~Workbooks() override;
  int32_t count() const;
  // By position (1-based) or by name, without regard to case.
  Ref<Workbook> item(const rt::Variant& index) const;
  // A new workbook of one sheet, made the active one.
  Ref<Workbook> add();
  // Opens an .xlsx or .xls file; a workbook already open from that file is
  // activated instead of being read again.
  Ref<Workbook> open(const std::string& filename);

 private:
  Ref<Application> app_;
};

class Window : public rt::Object {
 public:
  explicit Window(Workbook* wb) : wb_(wb) {}
  bool visible() const { return visible_; }
  void set_visible(bool on) { visible_ = on; }
  std::string caption() const;
  // Closing the workbook's only window closes the workbook.
  void close(const rt::Variant& save_changes = {});
  void detach() { wb_ = nullptr; }

 private:
  Workbook* wb_;
  bool visible_ = true;
};

class Workbook : public rt::Object {
 public:
  Workbook(Application* app, std::string name);
  ~Workbook() override;

  Ref<Application> application() const;
  // The folder of the file, empty for a workbook never saved.
  const std::string& path() const { return path_; }
  const std::string& name() const { return name_; }
  std::string full_name() const;

  Ref<Sheets> sheets();
  Ref<Sheets> worksheets();
  Ref<Worksheet> sheets(const rt::Variant& index);
  Ref<Worksheet> worksheets(const rt::Variant& index) { return sheets(index); }
  Ref<Worksheet> active_sheet() const;
  void activate();

  void save();
  // file_format: xlWorkbookNormal (-4143) or xlExcel8 (56) for the 97-2003
  // format, xlOpenXMLWorkbook (51); Empty takes the format from the extension.
  void save_as(const std::string& filename, const rt::Variant& file_format = {},
               const std::string& password = {}, const std::string& write_res_password = {},
               bool read_only_recommended = false, bool create_backup = false);
  // save_changes Empty or False closes without saving (there is nobody to ask).
  void close(const rt::Variant& save_changes = {});
  Ref<Window> windows(int32_t index) const;
  int32_t window_count() const { return 1; }
  bool saved() const { return saved_; }

  // ---- for the object model's own classes ----
  Application& app() const;
  bool is_open() const { return app_ != nullptr; }
  cells::Book& book() { return *book_; }
  const cells::Book& book() const { return *book_; }
  StyleTable& styles() { return styles_; }
  const std::vector<Ref<Worksheet>>& sheet_list() const { return sheets_; }
  int32_t position_of(const Worksheet* ws) const;  // 1-based; 0 when not there
  Ref<Worksheet> find_sheet(std::string_view name) const;
  // Inserts a new sheet at 0-based place `at` and returns it (not activated).
  Ref<Worksheet> insert_sheet(size_t at, std::string name);
  void remove_sheet(Worksheet* ws);
  void set_active_sheet(Worksheet* ws);
  const std::vector<Worksheet*>& group() const { return group_; }
  void set_group(std::vector<Worksheet*> sheets);
  std::string next_sheet_name();
  void set_file(std::string folder, std::string name);
  void mark_changed() { saved_ = false; }
  void mark_saved() { saved_ = true; }
  // Parts of the file the object model does not use (a macro project), kept
  // so that saving writes them back.
  std::map<std::string, std::string>& kept_parts() { return kept_parts_; }
  // Ends the workbook: its sheets and window stop answering.
  void detach();

 private:
  Application* app_;
  std::unique_ptr<cells::Book> book_;
  StyleTable styles_;
  std::vector<Ref<Worksheet>> sheets_;
  Worksheet* active_ = nullptr;
  std::vector<Worksheet*> group_;  // the selected sheets, active first
  Ref<Window> window_;
  std::string path_, name_;
  std::map<std::string, std::string> kept_parts_;
  int32_t sheet_counter_ = 0;
  bool saved_ = true;
};

}  // namespace tally::app

// The classes name each other through Ref, which needs them complete where
// it is used: any one header of the object model brings in all of them.
#include "platform/app/app.h"
