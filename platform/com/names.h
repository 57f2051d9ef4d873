#pragma once
// How the component layer matches member and parameter names.
#include <string_view>

namespace tally::com {

// Names match without regard to case, by Unicode case folding, as the macro
// language matches its identifiers (Chinese names have no case and match
// exactly).
bool names_equal(std::u16string_view a, std::u16string_view b);

}  // namespace tally::com
