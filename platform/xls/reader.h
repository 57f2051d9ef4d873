#pragma once
// What the workbook reader gathers from the globals for the sheets to use.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/doc/workbook.h"
#include "platform/xls/formula_codec.h"
#include "platform/xls/palette.h"
#include "platform/xls/records.h"

namespace tally::xls::detail {

struct RawXf {
  uint16_t font = 0, format = 0;
  bool style_xf = false;
  uint8_t align = 0;
  uint32_t border1 = 0, border2 = 0;
  uint16_t colors = 0;
};

struct SheetEntry {
  std::string name;
  uint32_t offset = 0;
  uint8_t type = 0;  // 0 worksheet; charts, macro sheets are skipped
};

struct Globals {
  std::vector<doc::Font> fonts;  // by file index, index 4 a placeholder
  std::vector<std::pair<int, std::string>> formats;
  std::vector<RawXf> xfs;
  std::vector<uint32_t> xf_style;  // XF index -> workbook style
  Palette palette = default_palette();
  std::vector<std::string> sst;
  std::vector<SheetEntry> sheets;
  std::vector<std::string> sheet_names;  // of every sheet, in tab order
  std::vector<int> extern_sheets;
  std::vector<std::string> names;
  int active_tab = 0;
  const std::vector<uint8_t>* ctls = nullptr;  // the "Ctls" stream, when the file has one
};

// Reads the globals substream from the stream's start; fills book.styles.
Globals read_globals(RecordStream& rs, doc::Workbook& book);
// Reads one worksheet substream starting at its BOF.
void read_sheet(RecordStream& rs, const Globals& g, doc::Workbook& book, doc::Sheet& sheet);

// A CONDFMT record's ranges, waiting for its CF records.
struct PendingCondFmt {
  std::vector<doc::Rect> ranges;
  int left = 0;
};
PendingCondFmt read_condfmt(const Record& r);
void read_cf(const Record& r, PendingCondFmt& p, const Globals& g, doc::Sheet& sheet);

}  // namespace tally::xls::detail
