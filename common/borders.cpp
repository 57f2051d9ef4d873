#include "common/borders.h"

#include "platform/app/constants.h"
#include "platform/app/format.h"
#include "platform/runtime/error.h"

namespace tally::common {

void box_borders(const rt::Ref<app::Range>& rect) {
  if (!rect) throw rt::Error(rt::err::kObjectNotSet);
  rt::Ref<app::Borders> all = rect->borders();
  all->set_line_style(app::xlContinuous);
  all->set_weight(app::xlThin);
  all->set_color_index(kBoxColorIndex);
  // The outline goes on after the inner lines so that it wins on the edges.
  rect->border_around(app::xlContinuous, app::xlMedium, kBoxColorIndex);
}

}  // namespace tally::common
