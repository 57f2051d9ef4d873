#pragma once
// Sheet controls (ActiveX command buttons) as the .xls format keeps them: an
// OfficeArt drawing per sheet (MSODRAWING records, one OBJ record per shape)
// under the workbook's drawing group (MSODRAWINGGROUP), and each control's
// own persisted properties in the compound file's "Ctls" stream.
#include <cstdint>
#include <vector>

#include "platform/doc/workbook.h"
#include "platform/xls/bytes.h"
#include "platform/xls/records.h"

namespace tally::xls::detail {

namespace rec {
inline constexpr uint16_t kObj = 0x005D, kMsoDrawingGroup = 0x00EB, kMsoDrawing = 0x00EC;
}  // namespace rec

// The drawing group of the globals; writes nothing when no sheet has controls,
// so that such workbooks are written as before.
void write_drawing_group(Writer& w, const doc::Workbook& book);
// The drawing and OBJ records of sheet `index`, appending each control's
// properties to `ctls`; nothing for a sheet without controls.
void write_controls(Writer& w, const doc::Workbook& book, size_t index, std::vector<uint8_t>& ctls);

// Gathers a sheet's drawing and OBJ records while the sheet is read, then
// turns the command buttons among its shapes into controls.
class ControlReader {
 public:
  // Takes the records that belong to the drawing; false for any other.
  bool take(const Record& r);
  // `ctls` is the file's "Ctls" stream, null when the file has none. A
  // drawing or control that does not hold together is Damaged.
  void finish(const std::vector<uint8_t>* ctls, doc::Sheet& sheet);

 private:
  std::vector<uint8_t> drawing_;
  std::vector<std::vector<uint8_t>> objs_;
};

}  // namespace tally::xls::detail
