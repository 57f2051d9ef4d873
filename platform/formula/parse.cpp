// Formula text to tree. A hand-written recursive descent over the UTF-8 text,
// one function per precedence level, so the levels read as the application
// documents them: comparisons, then &, then + -, then * /, then ^ (left to
// right), then %, then unary minus, which binds tighter than ^ (-2^2 is 4).
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/formula/formula_impl.h"
#include "platform/formula/functions.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text.h"

namespace tally::formula {

namespace {

bool is_ident_char(char ch) {
  const auto u = static_cast<unsigned char>(ch);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
         u == '.' || u >= 0x80;
}
bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }
bool is_letter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
char upper(char ch) { return (ch >= 'a' && ch <= 'z') ? char(ch - 'a' + 'A') : ch; }

std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = upper(ch);
  return out;
}

Node leaf(NodeKind k) {
  Node n;
  n.kind = k;
  return n;
}

Node wrap(NodeKind k, Node inner) {
  Node n = leaf(k);
  n.args.push_back(std::move(inner));
  return n;
}

class Parser {
 public:
  Parser(std::string_view text, Notation notation, CellPos origin, const SheetNames& names)
      : text_(text), notation_(notation), origin_(origin), names_(names) {}

  Node parse() {
    if (text_.empty() || text_[0] != '=') fail("it does not start with \"=\"");
    if (rt::utf16_length(text_) > kMaxLength) fail("it is longer than 8192 characters");
    pos_ = 1;
    Node root = comparison();
    skip_spaces();
    if (pos_ != text_.size()) fail("unexpected text after the end");
    return root;
  }

 private:
  [[noreturn]] void fail(std::string_view why) const { detail::bad_formula(text_, why); }

  char peek(size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  void skip_spaces() {
    while (peek() == ' ' || peek() == '\n' || peek() == '\r' || peek() == '\t') ++pos_;
  }
  bool eat(char ch) {
    skip_spaces();
    if (peek() != ch) return false;
    ++pos_;
    return true;
  }
  void expect(char ch) {
    if (!eat(ch)) fail(std::string("\"") + ch + "\" expected");
  }

  // ---- operators, loosest first ----

  Node binary(BinaryOp op, Node l, Node r) {
    // A chain of operators nests its tree as deeply as it is long; the walks
    // over the tree recurse, so the chain has a bound too.
    if (++operators_ > kMaxOperators) fail("it has too many operators");
    Node n = leaf(NodeKind::Binary);
    n.op = op;
    n.args.push_back(std::move(l));
    n.args.push_back(std::move(r));
    return n;
  }

  // Nesting as deep as the application allows and no deeper: a text of
  // thousands of "(" must be refused, not overflow the stack.
  struct Depth {
    explicit Depth(Parser& p) : p_(p) {
      if (++p_.depth_ > kMaxDepth) p_.fail("it nests too deeply");
    }
    ~Depth() { --p_.depth_; }
    Parser& p_;
  };
  static constexpr int kMaxDepth = 256;
  static constexpr int kMaxOperators = 1024;
  static constexpr int64_t kMaxLength = 8192;  // the application's limit

  Node comparison() {
    Depth guard(*this);
    Node l = concat();
    for (;;) {
      skip_spaces();
      BinaryOp op;
      if (peek() == '<' && peek(1) == '>')
        op = BinaryOp::Ne, pos_ += 2;
      else if (peek() == '<' && peek(1) == '=')
        op = BinaryOp::Le, pos_ += 2;
      else if (peek() == '>' && peek(1) == '=')
        op = BinaryOp::Ge, pos_ += 2;
      else if (peek() == '<')
        op = BinaryOp::Lt, ++pos_;
      else if (peek() == '>')
        op = BinaryOp::Gt, ++pos_;
      else if (peek() == '=')
        op = BinaryOp::Eq, ++pos_;
      else
        return l;
      l = binary(op, std::move(l), concat());
    }
  }

  Node concat() {
    Node l = additive();
    while (eat('&')) l = binary(BinaryOp::Concat, std::move(l), additive());
    return l;
  }

  Node additive() {
    Node l = multiplicative();
    for (;;) {
      if (eat('+'))
        l = binary(BinaryOp::Add, std::move(l), multiplicative());
      else if (eat('-'))
        l = binary(BinaryOp::Sub, std::move(l), multiplicative());
      else
        return l;
    }
  }

  Node multiplicative() {
    Node l = power();
    for (;;) {
      if (eat('*'))
        l = binary(BinaryOp::Mul, std::move(l), power());
      else if (eat('/'))
        l = binary(BinaryOp::Div, std::move(l), power());
      else
        return l;
    }
  }

  Node power() {
    Node l = percent();
    while (eat('^')) l = binary(BinaryOp::Pow, std::move(l), percent());
    return l;
  }

  Node percent() {
    Node n = unary();
    while (eat('%')) n = wrap(NodeKind::Percent, std::move(n));
    return n;
  }

  Node unary() {
    Depth guard(*this);
    if (eat('-')) return wrap(NodeKind::Negate, unary());
    if (eat('+')) return wrap(NodeKind::Plus, unary());
    return primary();
  }

  // ---- operands ----

  Node primary() {
    skip_spaces();
    const char ch = peek();
    if (ch == '(') {
      ++pos_;
      Node inner = comparison();
      expect(')');
      return wrap(NodeKind::Paren, std::move(inner));
    }
    if (ch == '"') return text_literal();
    if (ch == '#') return error_literal();
    if (ch == '{') return array_constant();
    if (ch == '\'') {
      const SheetId sheet = quoted_sheet();
      return sheet_reference(sheet);
    }
    if (notation_ == Notation::A1 && (is_digit(ch) || ch == '$')) {
      if (auto r = reference(kNoSheet)) return *r;
    }
    if (is_digit(ch) || ch == '.') return number_literal();
    if (is_ident_char(ch)) return word();
    if (ch == '\0') fail("an operand is missing at the end");
    fail(std::string("unexpected \"") + ch + "\"");
  }

  Node number_literal() {
    const size_t start = pos_;
    while (is_digit(peek())) ++pos_;
    if (peek() == '.') {
      ++pos_;
      while (is_digit(peek())) ++pos_;
    }
    if ((peek() == 'e' || peek() == 'E') &&
        (is_digit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && is_digit(peek(2))))) {
      pos_ += 2;
      while (is_digit(peek())) ++pos_;
    }
    const std::string digits(text_.substr(start, pos_ - start));
    if (digits == ".") fail("a number is malformed");
    Node n = leaf(NodeKind::Number);
    n.number = std::strtod(digits.c_str(), nullptr);
    if (!(n.number <= 1.7976931348623157e308)) fail("a number is too large");
    return n;
  }

  std::string quoted(char quote) {
    ++pos_;  // the opening quote
    std::string s;
    for (;;) {
      if (pos_ >= text_.size()) fail("a quote is not closed");
      const char ch = text_[pos_++];
      if (ch == quote) {
        if (peek() != quote) return s;
        ++pos_;
      }
      s += ch;
    }
  }

  Node text_literal() {
    Node n = leaf(NodeKind::Text);
    n.text = quoted('"');
    return n;
  }

  Node error_literal() {
    static constexpr std::string_view kErrors[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                                   "#NAME?", "#NUM!",   "#N/A"};
    for (std::string_view e : kErrors) {
      if (upper_ascii(text_.substr(pos_, e.size())) != e) continue;
      pos_ += e.size();
      Node n = leaf(NodeKind::Error);
      rt::parse_cell_error(e, n.error);
      return n;
    }
    fail("an error value is not known");
  }

  Node array_constant() {
    ++pos_;  // {
    Node n = leaf(NodeKind::Array);
    int32_t cols_in_row = 0;
    for (;;) {
      n.array.values.push_back(array_element());
      ++cols_in_row;
      if (eat(',')) continue;
      if (n.array.rows == 0) n.array.cols = cols_in_row;
      if (cols_in_row != n.array.cols) fail("the rows of an array constant differ in length");
      ++n.array.rows;
      cols_in_row = 0;
      if (eat(';')) continue;
      expect('}');
      return n;
    }
  }

  Value array_element() {
    skip_spaces();
    const char ch = peek();
    if (ch == '"') return Value(quoted('"'));
    if (ch == '#') return Value(error_literal().error);
    if (ch == '-' || ch == '+') {
      ++pos_;
      skip_spaces();
      if (!is_digit(peek()) && peek() != '.') fail("an array constant holds a bad number");
      const double d = number_literal().number;
      return Value(ch == '-' ? -d : d);
    }
    if (is_digit(ch) || ch == '.') return Value(number_literal().number);
    const size_t start = pos_;
    while (is_letter(peek())) ++pos_;
    const std::string w = upper_ascii(text_.substr(start, pos_ - start));
    if (w == "TRUE") return Value(true);
    if (w == "FALSE") return Value(false);
    fail("an array constant holds something other than a constant");
  }

  SheetId sheet_id(const std::string& name) {
    const SheetId id = names_.find_sheet(name);
    // Typed with a sheet that does not exist, the application asks for a
    // workbook to link to; an unattended caller has no one to ask, so the
    // formula is refused as any other malformed one.
    if (id == kNoSheet) fail("the sheet \"" + name + "\" does not exist");
    return id;
  }

  SheetId quoted_sheet() {
    const std::string name = quoted('\'');
    if (peek() != '!') fail("\"!\" expected after a sheet name");
    ++pos_;
    return sheet_id(name);
  }

  Node sheet_reference(SheetId sheet) {
    if (auto r = reference(sheet)) return *r;
    fail("a reference must follow a sheet name");
  }

  // A name: a sheet before "!", a reference, a function or a Boolean.
  Node word() {
    const size_t start = pos_;
    size_t end = pos_;
    while (end < text_.size() && is_ident_char(text_[end])) ++end;
    if (end < text_.size() && text_[end] == '!') {
      pos_ = end + 1;
      return sheet_reference(sheet_id(std::string(text_.substr(start, end - start))));
    }
    if (auto r = reference(kNoSheet)) return *r;
    pos_ = end;
    const std::string name = upper_ascii(text_.substr(start, end - start));
    if (peek() == '(') return function_call(name);
    if (name == "TRUE" || name == "FALSE") {
      Node n = leaf(NodeKind::Boolean);
      n.boolean = name == "TRUE";
      return n;
    }
    fail("\"" + std::string(text_.substr(start, end - start)) + "\" is not a reference");
  }

  Node function_call(const std::string& name) {
    ++pos_;  // (
    Node n = leaf(NodeKind::Call);
    n.text = name;
    skip_spaces();
    if (peek() == ')') {
      ++pos_;
    } else {
      for (;;) {
        skip_spaces();
        if (peek() == ',' || peek() == ')')
          n.args.push_back(leaf(NodeKind::Missing));
        else
          n.args.push_back(comparison());
        if (eat(',')) continue;
        expect(')');
        break;
      }
    }
    if (const auto* fn_info = detail::find_function(name)) {
      const auto count = int(n.args.size());
      if (count < fn_info->min_args) fail("too few arguments to " + name);
      if (count > fn_info->max_args) fail("too many arguments to " + name);
    }
    return n;
  }

  // ---- references ----

  // A reference at the current position, or nothing (position unchanged)
  // when the text there is not one.
  std::optional<Node> reference(SheetId sheet) {
    const size_t start = pos_;
    std::optional<Reference> r = notation_ == Notation::R1C1 ? r1c1_reference() : a1_reference();
    if (r && (is_ident_char(peek()) || peek() == '(' || peek() == '!' || peek() == '[' ||
              peek() == '$')) {
      r.reset();
    }
    if (!r) {
      pos_ = start;
      return std::nullopt;
    }
    r->sheet = sheet;
    Node n = leaf(r->span == Reference::Span::Cells && r->row1 == r->row2 && r->col1 == r->col2 &&
                          !area_written_
                      ? NodeKind::Cell
                      : NodeKind::Area);
    n.ref = *r;
    return n;
  }

  // R1C1 coordinate after its letter: "", "5", "[-1]".
  bool r1c1_coord(int32_t limit, Coord& c) {
    if (peek() == '[') {
      const size_t start = ++pos_;
      if (peek() == '-' || peek() == '+') ++pos_;
      while (is_digit(peek())) ++pos_;
      if (peek() != ']' || pos_ == start) return false;
      const long v =
          std::strtol(std::string(text_.substr(start, pos_ - start)).c_str(), nullptr, 10);
      ++pos_;
      if (v <= -limit || v >= limit) return false;
      c = Coord{int32_t(v), false};
      return true;
    }
    if (is_digit(peek())) {
      long v = 0;
      while (is_digit(peek())) {
        v = v * 10 + (peek() - '0');
        if (v > limit) return false;
        ++pos_;
      }
      if (v < 1) return false;
      c = Coord{int32_t(v), true};
      return true;
    }
    c = Coord{0, false};
    return true;
  }

  // One side of an R1C1 reference: has_row / has_col tell what was written.
  bool r1c1_part(Coord& row, Coord& col, bool& has_row, bool& has_col) {
    has_row = has_col = false;
    if (upper(peek()) == 'R') {
      ++pos_;
      if (!r1c1_coord(kMaxRows, row)) return false;
      has_row = true;
    }
    if (upper(peek()) == 'C') {
      ++pos_;
      if (!r1c1_coord(kMaxCols, col)) return false;
      has_col = true;
    }
    return has_row || has_col;
  }

  std::optional<Reference> r1c1_reference() {
    Reference r;
    bool hr1, hc1, hr2, hc2;
    if (!r1c1_part(r.row1, r.col1, hr1, hc1)) return std::nullopt;
    r.row2 = r.row1;
    r.col2 = r.col1;
    area_written_ = false;
    if (peek() == ':') {
      const size_t colon = pos_++;
      if (!r1c1_part(r.row2, r.col2, hr2, hc2) || hr2 != hr1 || hc2 != hc1) {
        pos_ = colon;
        return std::nullopt;
      }
      area_written_ = true;
    }
    return spanned(r, hr1, hc1);
  }

  // Fills the coordinates a whole-row or whole-column reference leaves out.
  static std::optional<Reference> spanned(Reference r, bool has_row, bool has_col) {
    if (!has_row) {
      r.span = Reference::Span::WholeColumns;
      r.row1 = Coord{1, true};
      r.row2 = Coord{kMaxRows, true};
    } else if (!has_col) {
      r.span = Reference::Span::WholeRows;
      r.col1 = Coord{1, true};
      r.col2 = Coord{kMaxCols, true};
    }
    return r;
  }

  bool a1_column(Coord& c) {
    const bool abs = peek() == '$';
    const size_t save = pos_;
    if (abs) ++pos_;
    int32_t v = 0, n = 0;
    while (is_letter(peek()) && n < 4) {
      v = v * 26 + (upper(peek()) - 'A' + 1);
      ++pos_;
      ++n;
    }
    if (n == 0 || n > 3 || v > kMaxCols || is_letter(peek())) {
      pos_ = save;
      return false;
    }
    c = Coord{abs ? v : v - origin_.col, abs};
    return true;
  }

  bool a1_row(Coord& c) {
    const bool abs = peek() == '$';
    const size_t save = pos_;
    if (abs) ++pos_;
    int64_t v = 0;
    int n = 0;
    while (is_digit(peek()) && n < 8) {
      v = v * 10 + (peek() - '0');
      ++pos_;
      ++n;
    }
    if (n == 0 || v < 1 || v > kMaxRows || is_digit(peek())) {
      pos_ = save;
      return false;
    }
    c = Coord{abs ? int32_t(v) : int32_t(v) - origin_.row, abs};
    return true;
  }

  // One side of an A1 reference: a cell, a column alone or a row alone.
  bool a1_part(Coord& row, Coord& col, bool& has_row, bool& has_col) {
    has_col = a1_column(col);
    has_row = a1_row(row);
    return has_row || has_col;
  }

  std::optional<Reference> a1_reference() {
    Reference r;
    bool hr1, hc1, hr2, hc2;
    if (!a1_part(r.row1, r.col1, hr1, hc1)) return std::nullopt;
    r.row2 = r.row1;
    r.col2 = r.col1;
    area_written_ = false;
    const bool cell = hr1 && hc1;
    if (peek() == ':') {
      const size_t colon = pos_++;
      if (!a1_part(r.row2, r.col2, hr2, hc2) || hr2 != hr1 || hc2 != hc1) {
        pos_ = colon;
        if (!cell) return std::nullopt;
      } else {
        area_written_ = true;
      }
    } else if (!cell) {
      return std::nullopt;  // "A" or "12" alone is no reference
    }
    return spanned(r, hr1, hc1);
  }

  std::string_view text_;
  Notation notation_;
  CellPos origin_;
  const SheetNames& names_;
  size_t pos_ = 0;
  int depth_ = 0;
  int operators_ = 0;
  bool area_written_ = false;
};

}  // namespace

FormulaPtr parse(std::string_view text, Notation notation, CellPos origin,
                 const SheetNames& names) {
  return std::make_shared<const Formula>(Parser(text, notation, origin, names).parse());
}

}  // namespace tally::formula
