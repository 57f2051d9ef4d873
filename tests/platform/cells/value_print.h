#pragma once
// Readable cell values in test failure messages.
#include <ostream>

#include "platform/cells/book.h"

namespace tally::formula {

inline void PrintTo(const Value& v, std::ostream* os) {
  struct Printer {
    std::ostream* os;
    void operator()(const Blank&) const { *os << "<blank>"; }
    void operator()(double d) const { *os << d; }
    void operator()(const std::string& s) const { *os << '"' << s << '"'; }
    void operator()(bool b) const { *os << (b ? "TRUE" : "FALSE"); }
    void operator()(rt::CellError e) const { *os << "error#" << int(e); }
  };
  std::visit(Printer{os}, v);
}

}  // namespace tally::formula
