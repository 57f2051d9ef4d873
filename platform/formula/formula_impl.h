#pragma once
// What a parsed Formula is inside the engine: the tree and what parsing
// learnt about it once, so that evaluation never has to walk it for flags.
#include "platform/formula/ast.h"

namespace tally::formula {

class Formula {
 public:
  explicit Formula(Node root);

  const Node& root() const { return root_; }
  bool is_volatile() const { return volatile_; }
  bool gives_date() const { return date_; }

 private:
  Node root_;
  bool volatile_ = false;
  bool date_ = false;
};

namespace detail {

// The error every malformed formula text raises: the application refuses the
// assignment the same way whatever is wrong with the text.
[[noreturn]] void bad_formula(std::string_view text, std::string_view why);

// Column letters of a 1-based column ("A", "AB").
std::string column_letters(int32_t col);

// Calls `fn` on every node of the tree, parents before children.
template <class Fn>
void walk(const Node& n, Fn&& fn) {
  fn(n);
  for (const Node& a : n.args) walk(a, fn);
}

}  // namespace detail
}  // namespace tally::formula
