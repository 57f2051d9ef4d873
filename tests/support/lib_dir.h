#pragma once
// Where the tests find the deliverables' library files: the build's lib
// folder, or $TALLY_LIB_DIR when set (the sanitizer build runs the same
// tests against its own libraries).
#include <cstdlib>
#include <filesystem>

namespace tally::testing_support {

inline std::filesystem::path lib_dir() {
  const char* d = std::getenv("TALLY_LIB_DIR");
  return d && *d ? d : TALLY_BINARY_DIR "/lib";
}

}  // namespace tally::testing_support
