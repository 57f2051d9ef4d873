#pragma once
// The error description a failing call leaves for its caller on this thread,
// beside the status code it returns (the component model's error object):
// how a registration that fails says why.
#include <optional>

#include "platform/com/com_variant.h"

namespace tally::com {

void set_error_info(ExcepInfo info);
// The description left by the last failing call, which it clears.
std::optional<ExcepInfo> take_error_info();

}  // namespace tally::com
