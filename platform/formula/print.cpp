// Tree to text, in the application's normal form: upper-case names and
// references, no spaces, the operators and parentheses as written.
#include <string>

#include "platform/formula/formula_impl.h"
#include "platform/runtime/number_text.h"

namespace tally::formula {

namespace detail {

std::string column_letters(int32_t col) {
  std::string s;
  while (col > 0) {
    const int32_t d = (col - 1) % 26;
    s.insert(s.begin(), char('A' + d));
    col = (col - 1) / 26;
  }
  return s;
}

}  // namespace detail

namespace {

bool plain_sheet_name(std::string_view name) {
  if (name.empty()) return false;
  if (name[0] >= '0' && name[0] <= '9') return false;
  bool letters_then_digits = true;  // "AB12" or "R1C1" would read as a reference
  bool seen_digit = false;
  for (char ch : name) {
    const auto u = static_cast<unsigned char>(ch);
    const bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    const bool digit = u >= '0' && u <= '9';
    if (!letter && !digit && u != '_' && u != '.' && u < 0x80) return false;
    if (u >= 0x80 || u == '_' || u == '.' || (letter && seen_digit)) letters_then_digits = false;
    if (digit) seen_digit = true;
  }
  if (letters_then_digits && seen_digit) return false;
  const char first = name[0] & ~0x20;
  if (name.size() == 1 && (first == 'R' || first == 'C')) return false;
  return true;
}

std::string sheet_prefix(SheetId sheet, const SheetNames& names) {
  if (sheet == kNoSheet) return {};
  const std::string name = names.sheet_name(sheet);
  if (plain_sheet_name(name)) return name + "!";
  std::string q = "'";
  for (char ch : name) {
    if (ch == '\'') q += '\'';
    q += ch;
  }
  return q + "'!";
}

std::string quote_text(std::string_view s) {
  std::string q = "\"";
  for (char ch : s) {
    if (ch == '"') q += '"';
    q += ch;
  }
  return q + "\"";
}

std::string constant_text(const Value& v) {
  if (is_number(v)) return rt::number_text(std::get<double>(v));
  if (is_text(v)) return quote_text(std::get<std::string>(v));
  if (is_bool(v)) return std::get<bool>(v) ? "TRUE" : "FALSE";
  if (is_error(v)) return std::string(rt::cell_error_text(std::get<CellError>(v)));
  return {};
}

class Printer {
 public:
  Printer(Notation notation, CellPos origin, const SheetNames& names)
      : notation_(notation), origin_(origin), names_(names) {}

  void node(const Node& n) {
    switch (n.kind) {
      case NodeKind::Number:
        out_ += rt::number_text(n.number);
        break;
      case NodeKind::Text:
        out_ += quote_text(n.text);
        break;
      case NodeKind::Boolean:
        out_ += n.boolean ? "TRUE" : "FALSE";
        break;
      case NodeKind::Error:
        out_ += rt::cell_error_text(n.error);
        break;
      case NodeKind::Array:
        array(n.array);
        break;
      case NodeKind::Cell:
      case NodeKind::Area:
        reference(n);
        break;
      case NodeKind::RefError:
        out_ += sheet_prefix(n.ref.sheet, names_);
        out_ += "#REF!";
        break;
      case NodeKind::Binary:
        node(n.args[0]);
        out_ += op_text(n.op);
        node(n.args[1]);
        break;
      case NodeKind::Negate:
        out_ += '-', node(n.args[0]);
        break;
      case NodeKind::Plus:
        out_ += '+', node(n.args[0]);
        break;
      case NodeKind::Percent:
        node(n.args[0]), out_ += '%';
        break;
      case NodeKind::Paren:
        out_ += '(', node(n.args[0]), out_ += ')';
        break;
      case NodeKind::Call:
        out_ += n.text;
        out_ += '(';
        for (size_t i = 0; i < n.args.size(); ++i) {
          if (i) out_ += ',';
          node(n.args[i]);
        }
        out_ += ')';
        break;
      case NodeKind::Missing:
        break;
    }
  }

  std::string take() { return std::move(out_); }

 private:
  static std::string_view op_text(BinaryOp op) {
    static constexpr std::string_view kText[] = {"+", "-",  "*", "/", "^",  "&",
                                                 "=", "<>", "<", ">", "<=", ">="};
    return kText[size_t(op)];
  }

  void array(const ArrayConstant& a) {
    out_ += '{';
    for (int32_t r = 0; r < a.rows; ++r) {
      if (r) out_ += ';';
      for (int32_t c = 0; c < a.cols; ++c) {
        if (c) out_ += ',';
        out_ += constant_text(a.values[size_t(r) * size_t(a.cols) + size_t(c)]);
      }
    }
    out_ += '}';
  }

  void r1c1(char letter, const Coord& c) {
    out_ += letter;
    if (c.absolute)
      out_ += std::to_string(c.n);
    else if (c.n != 0)
      out_.append(1, '[').append(std::to_string(c.n)).append(1, ']');
  }

  // An A1 coordinate; false when a relative one falls off the sheet here.
  bool a1(const Coord& c, int32_t origin, int32_t limit, bool column) {
    const int32_t v = resolve(c, origin);
    if (v < 1 || v > limit) return false;
    if (c.absolute) out_ += '$';
    out_ += column ? detail::column_letters(v) : std::to_string(v);
    return true;
  }

  void corner(const Reference& r, const Coord& row, const Coord& col, bool& ok) {
    const bool rows = r.span != Reference::Span::WholeColumns;
    const bool cols = r.span != Reference::Span::WholeRows;
    if (notation_ == Notation::R1C1) {
      if (rows) r1c1('R', row);
      if (cols) r1c1('C', col);
      return;
    }
    if (cols) ok = a1(col, origin_.col, kMaxCols, true) && ok;
    if (rows) ok = a1(row, origin_.row, kMaxRows, false) && ok;
  }

  void reference(const Node& n) {
    const Reference& r = n.ref;
    const size_t start = out_.size();
    out_ += sheet_prefix(r.sheet, names_);
    const size_t body = out_.size();
    bool ok = true;
    corner(r, r.row1, r.col1, ok);
    const bool whole_r1c1_line =
        notation_ == Notation::R1C1 && r.span != Reference::Span::Cells &&
        (r.span == Reference::Span::WholeRows ? r.row1 == r.row2 : r.col1 == r.col2);
    if (n.kind == NodeKind::Area && !whole_r1c1_line) {
      out_ += ':';
      corner(r, r.row2, r.col2, ok);
    }
    if (!ok) {
      out_.resize(body);
      out_ += "#REF!";
    }
    (void)start;
  }

  std::string out_;
  Notation notation_;
  CellPos origin_;
  const SheetNames& names_;
};

}  // namespace

std::string print(const Formula& f, Notation notation, CellPos origin, const SheetNames& names) {
  Printer p(notation, origin, names);
  p.node(f.root());
  std::string text = p.take();
  text.insert(text.begin(), '=');
  return text;
}

}  // namespace tally::formula
