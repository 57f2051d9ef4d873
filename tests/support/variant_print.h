#pragma once
// Cell values in test failure messages: texts quoted, error values as a cell
// shows them, Empty by name.
#include <ostream>

#include "platform/runtime/error.h"
#include "platform/runtime/variant.h"

namespace tally::rt {

inline void PrintTo(const Variant& v, std::ostream* os) {
  if (v.is_error()) {
    *os << cell_error_text(v.as_error());
  } else if (v.is_string()) {
    *os << '"' << v.as_string() << '"';
  } else if (v.is_empty()) {
    *os << "Empty";
  } else if (v.is_number()) {
    *os << v.number();
  } else {
    *os << "(type " << static_cast<int>(v.type()) << ")";
  }
}

}  // namespace tally::rt
