#pragma once
// Saving a file so that a failure leaves the old one whole: the content is
// written to a temporary file in the target's folder and renamed over the
// target only when it is complete.
#include <functional>
#include <string>

namespace tally::doc {

// Calls `write(temp_path)`; on success renames temp_path over `path`, on any
// exception removes temp_path and lets the exception go on. A folder that
// cannot be written raises rt::Error 1004 naming `path`.
void write_atomically(const std::string& path,
                      const std::function<void(const std::string& temp_path)>& write);

}  // namespace tally::doc
