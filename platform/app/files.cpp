// The one place that picks a file format: by the file's first bytes when
// reading, by the caller's choice when writing.
#include "platform/app/files.h"

#include <fstream>

#include "platform/runtime/error.h"
#ifdef TALLY_HAVE_XLSX
#include "platform/xlsx/xlsx.h"
#endif
#ifdef TALLY_HAVE_XLS
#include "platform/xls/xls.h"
#endif

namespace tally::app::detail {

namespace {

[[noreturn, maybe_unused]] void unavailable(const std::string& what) {
  rt::raise_app("The " + what + " file format is not available in this build");
}

}  // namespace

doc::Workbook read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) rt::raise_app("'" + path + "' cannot be opened");
  unsigned char head[4] = {0, 0, 0, 0};
  in.read(reinterpret_cast<char*>(head), 4);
  in.close();
  // A compound file is the 97-2003 format; a zip package is .xlsx.
  if (head[0] == 0xD0 && head[1] == 0xCF && head[2] == 0x11 && head[3] == 0xE0) {
#ifdef TALLY_HAVE_XLS
    return xls::read(path);
#else
    unavailable("Excel 97-2003");
#endif
  }
  if (head[0] == 'P' && head[1] == 'K') {
#ifdef TALLY_HAVE_XLSX
    return xlsx::read(path);
#else
    unavailable(".xlsx");
#endif
  }
  rt::raise_app("'" + path + "' is not in a workbook format that can be read");
}

void write_file(const doc::Workbook& book, const std::string& path, FileKind kind) {
  if (kind == FileKind::Xls) {
#ifdef TALLY_HAVE_XLS
    xls::write(book, path);
    return;
#else
    (void)book;
    (void)path;
    unavailable("Excel 97-2003");
#endif
  }
#ifdef TALLY_HAVE_XLSX
  xlsx::write(book, path);
#else
  (void)book;
  (void)path;
  unavailable(".xlsx");
#endif
}

bool fits_xls(const doc::Workbook& book) {
#ifdef TALLY_HAVE_XLS
  return xls::fits(book);
#else
  (void)book;
  return true;
#endif
}

}  // namespace tally::app::detail
