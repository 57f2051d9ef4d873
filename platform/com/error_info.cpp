#include "platform/com/error_info.h"

#include <utility>

namespace tally::com {

namespace {
thread_local std::optional<ExcepInfo> g_last;
}

void set_error_info(ExcepInfo info) { g_last = std::move(info); }

std::optional<ExcepInfo> take_error_info() { return std::exchange(g_last, std::nullopt); }

}  // namespace tally::com
