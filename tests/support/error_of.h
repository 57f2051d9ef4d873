#pragma once
// The error a call raises, for tests that check which error a failure gives.
#include <string>

#include "platform/runtime/error.h"

namespace tally::testing_support {

// Runs `f` and gives the number of the error it raised, 0 when it raised
// none; `description`, when given, gets the error's description.
template <class F>
int error_of(F&& f, std::string* description = nullptr) {
  try {
    f();
  } catch (const rt::Error& e) {
    if (description) *description = e.description();
    return e.number();
  }
  return 0;
}

}  // namespace tally::testing_support
