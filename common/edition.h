#pragma once
// The three editions every subsystem is built in, from one set of sources.
// Edition 3 is the main line; editions 1 and 2 are the builds against the
// older and newer object libraries and differ only where a subsystem says.
// A deliverable is compiled with TALLY_EDITION set to 1, 2 or 3.
namespace tally::common {

enum class Edition : int { One = 1, Two = 2, Three = 3 };

#ifdef TALLY_EDITION
static_assert(TALLY_EDITION >= 1 && TALLY_EDITION <= 3, "TALLY_EDITION is 1, 2 or 3");
inline constexpr Edition kEdition = static_cast<Edition>(TALLY_EDITION);

// The one of three values that belongs to this build's edition.
template <class T>
constexpr const T& by_edition(const T& one, const T& two, const T& three) {
  return kEdition == Edition::One ? one : kEdition == Edition::Two ? two : three;
}
#endif

}  // namespace tally::common
