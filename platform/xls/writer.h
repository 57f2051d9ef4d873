#pragma once
// What the workbook writer shares between its parts: the tables that cell
// records point into, built once before anything is written.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/doc/workbook.h"
#include "platform/xls/bytes.h"

namespace tally::xls::detail {

inline constexpr int32_t kMaxRows = 65536;
inline constexpr int32_t kMaxCols = 256;

class SharedStrings {
 public:
  uint32_t add(const std::string& utf8);
  uint32_t index_of(const std::string& utf8) const;
  const std::vector<std::u16string>& strings() const { return strings_; }
  uint32_t total() const { return total_; }

 private:
  std::vector<std::u16string> strings_;
  std::unordered_map<std::string, uint32_t> index_;
  uint32_t total_ = 0;
};

struct Tables {
  std::vector<uint16_t> style_xf;  // style index -> cell XF index
  std::vector<doc::Font> fonts;    // in record order (file index skips 4)
  std::vector<uint16_t> style_font;
  std::vector<std::pair<uint16_t, std::string>> custom_formats;
  std::vector<uint16_t> style_format;
  SharedStrings sst;
  std::vector<std::string> sheet_names;
  std::vector<uint8_t> ctls;  // the "Ctls" stream, filled as the sheets are written
};

Tables build_tables(const doc::Workbook& book);
// The active sheet, kept inside the workbook's sheets.
inline int active_tab(const doc::Workbook& book) {
  int last = int(book.sheets.size()) - 1;
  return book.active_sheet < 0 ? 0 : book.active_sheet > last ? last : book.active_sheet;
}
inline uint16_t font_file_index(size_t record) {
  return uint16_t(record < 4 ? record : record + 1);
}

// The workbook globals; `sheet_offsets` receives where each BOUNDSHEET's
// stream offset is to be patched.
void write_globals(Writer& w, const doc::Workbook& book, const Tables& t,
                   std::vector<size_t>& sheet_offsets);
void write_sheet(Writer& w, const doc::Workbook& book, size_t index, Tables& t);
void write_condfmts(Writer& w, const doc::Sheet& sheet, const Tables& t);

// The built-in number formats; -1 when `text` has none that every locale shows alike.
int builtin_format_id(const std::string& text);
// The text of a built-in format id; empty when unknown.
std::string builtin_format_text(int id);

}  // namespace tally::xls::detail
