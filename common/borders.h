#pragma once
// BoxBorders: thin inner lines and a medium outline, all in colour index 5
// (blue in the default palette), around a statistics block or any other
// rectangle the subsystems frame.
#include "platform/app/range.h"

namespace tally::common {

inline constexpr int32_t kBoxColorIndex = 5;

// Every edge of every cell thin, then the outline medium.
void box_borders(const rt::Ref<app::Range>& rect);

}  // namespace tally::common
