#include "platform/xls/xls.h"

#include <fstream>
#include <iterator>

#include "platform/doc/atomic_file.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text.h"
#include "platform/xls/container.h"
#include "platform/xls/internal.h"
#include "platform/xls/reader.h"
#include "platform/xls/writer.h"

namespace tally::xls {

namespace detail {

namespace {

doc::Workbook read_workbook_stream(const uint8_t* data, size_t size,
                                   const std::vector<uint8_t>* ctls = nullptr) {
  RecordStream rs(data, size);
  doc::Workbook book;
  Globals g = read_globals(rs, book);
  g.ctls = ctls;
  // References between sheets count every sheet, charts included.
  for (const SheetEntry& e : g.sheets) g.sheet_names.push_back(e.name);
  int tab = 0;
  for (const SheetEntry& e : g.sheets) {
    if (e.type == 0) {
      if (tab == g.active_tab) book.active_sheet = int(book.sheets.size());
      rs.seek(e.offset);
      doc::Sheet& s = book.sheets.emplace_back();
      s.name = e.name;
      read_sheet(rs, g, book, s);
    }
    ++tab;
  }
  require(!book.sheets.empty(), "the workbook holds no worksheet");
  return book;
}

template <class Fn>
doc::Workbook guarded(const std::string& name, Fn fn) {
  try {
    return fn();
  } catch (const Damaged& e) {
    rt::raise_app("Cannot open '" + name + "': " + e.what());
  } catch (const std::bad_alloc&) {
    rt::raise_app("Cannot open '" + name + "': the file's sizes do not fit in memory");
  }
}

}  // namespace

doc::Workbook read_bytes(const uint8_t* data, size_t size, const std::string& name) {
  return guarded(name, [&] {
    std::vector<uint8_t> ctls;
    bool has_ctls = false;
    std::vector<uint8_t> stream = workbook_stream(data, size, &ctls, &has_ctls);
    return read_workbook_stream(stream.data(), stream.size(), has_ctls ? &ctls : nullptr);
  });
}

doc::Workbook read_stream(const uint8_t* data, size_t size, const std::string& name) {
  return guarded(name, [&] { return read_workbook_stream(data, size); });
}

std::vector<uint8_t> workbook_bytes(const doc::Workbook& book, std::vector<uint8_t>* ctls) {
  Tables t = build_tables(book);
  Writer w;
  // Most cells take a record of 10 to 18 bytes: growing the stream as it
  // goes would copy it over and over.
  size_t cells = 0;
  for (const doc::Sheet& s : book.sheets) cells += s.cells.size();
  w.bytes().reserve(64 * 1024 + cells * 18);
  std::vector<size_t> offsets;
  write_globals(w, book, t, offsets);
  for (size_t i = 0; i < book.sheets.size(); ++i) {
    w.patch_u32(offsets[i], uint32_t(w.size()));
    write_sheet(w, book, i, t);
  }
  if (ctls) *ctls = std::move(t.ctls);
  return std::move(w.bytes());
}

}  // namespace detail

doc::Workbook read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) rt::raise_app("Cannot open '" + path + "': the file cannot be read");
  // Read in large pieces: a byte-by-byte stream iterator costs more than
  // the parse of the whole file.
  std::vector<uint8_t> data;
  std::vector<char> piece(size_t(1) << 16);
  while (in.read(piece.data(), std::streamsize(piece.size())) || in.gcount() > 0)
    data.insert(data.end(), piece.data(), piece.data() + in.gcount());
  if (in.bad()) rt::raise_app("Cannot open '" + path + "': the file cannot be read");
  return detail::read_bytes(data.data(), data.size(), path);
}

void write(const doc::Workbook& book, const std::string& path) {
  if (book.sheets.empty()) rt::raise_app("Cannot save '" + path + "': a workbook needs a sheet");
  for (const doc::Sheet& s : book.sheets)
    if (s.name.empty() || rt::to_utf16(s.name).size() > 31)
      rt::raise_app("Cannot save '" + path + "': the sheet name '" + s.name + "' is not valid");
  std::vector<uint8_t> ctls;
  std::vector<uint8_t> stream = detail::workbook_bytes(book, &ctls);
  doc::write_atomically(
      path, [&](const std::string& temp) { detail::write_compound_file(temp, stream, ctls); });
}

bool fits(const doc::Workbook& book) {
  for (const doc::Sheet& s : book.sheets) {
    for (const doc::Cell& c : s.cells)
      if (c.row > detail::kMaxRows || c.col > detail::kMaxCols) return false;
    for (const doc::Rect& m : s.merges)
      if (m.row2 > detail::kMaxRows || m.col2 > detail::kMaxCols) return false;
  }
  return true;
}

}  // namespace tally::xls
