#include "common/last_used.h"

#include "platform/app/constants.h"
#include "platform/app/range.h"
#include "platform/runtime/int16.h"

namespace tally::common {

int16_t last_used_row(const rt::Ref<app::Worksheet>& ws, int32_t column, int32_t probe_row) {
  if (!ws) throw rt::Error(rt::err::kObjectNotSet);
  return rt::to_int16(ws->cells(probe_row, column)->end(app::xlUp)->row());
}

int16_t last_used_column(const rt::Ref<app::Worksheet>& ws, int32_t row, int32_t probe_column) {
  if (!ws) throw rt::Error(rt::err::kObjectNotSet);
  return rt::to_int16(ws->cells(row, probe_column)->end(app::xlToLeft)->column());
}

}  // namespace tally::common
