// Compiling a formula into the file's reverse Polish tokens, from the formula
// engine's parsed tree. Each operand gets the token class (reference, value
// or array) that its place in the formula asks for, as the application
// itself compiles it.
#include <cmath>

#include "platform/formula/ast.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text.h"
#include "platform/xls/formula_codec.h"
#include "platform/xls/functions.h"
#include "platform/xls/records.h"
#include "platform/xls/writer.h"

namespace tally::xls::detail {

namespace {

using formula::BinaryOp;
using formula::Node;
using formula::NodeKind;
using formula::Reference;

constexpr uint8_t kClassRef = 0x20, kClassValue = 0x40, kClassArray = 0x60;

// The workbook's sheets, their ids being their positions.
class SheetList : public formula::SheetNames {
 public:
  explicit SheetList(const std::vector<std::string>& names) : names_(names) {}
  formula::SheetId find_sheet(std::string_view name) const override {
    for (size_t i = 0; i < names_.size(); ++i)
      if (rt::equals_nocase(names_[i], name)) return formula::SheetId(i);
    return formula::kNoSheet;
  }
  std::string sheet_name(formula::SheetId id) const override {
    return id >= 0 && size_t(id) < names_.size() ? names_[size_t(id)] : std::string();
  }

 private:
  const std::vector<std::string>& names_;
};

class Compiler {
 public:
  Compiler(const std::string& text, int32_t row, int32_t col, FormulaUse use)
      : text_(text), row_(row), col_(col), use_(use) {}

  Tokens run(const formula::Formula& f) {
    node(formula::root(f), use_ == FormulaUse::Array ? kClassArray : kClassValue);
    if (is_volatile_ || formula::is_volatile(f)) {
      static const uint8_t kVolatile[] = {0x19, 0x01, 0x00, 0x00};  // tAttrVolatile leads
      out_.rgce.insert(out_.rgce.begin(), std::begin(kVolatile), std::end(kVolatile));
    }
    return std::move(out_);
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    rt::raise_app("The formula \"" + text_ +
                  "\" cannot be saved in the Excel 97-2003 format: " + why);
  }
  void emit(unsigned b) { out_.rgce.push_back(uint8_t(b)); }
  void emit16(unsigned v) {
    emit(v & 0xFF);
    emit(v >> 8 & 0xFF);
  }
  void append(const Writer& w) {
    out_.rgce.insert(out_.rgce.end(), w.bytes().begin(), w.bytes().end());
  }
  static uint8_t operand_class(uint8_t cls) {
    return cls == kClassArray ? kClassArray : kClassValue;
  }

  void node(const Node& n, uint8_t cls);
  void number(double v);
  void text(const std::string& s);
  void array(const formula::ArrayConstant& a);
  void call(const Node& n, uint8_t cls);
  void reference(const Node& n, uint8_t cls);

  std::string text_;
  int32_t row_, col_;
  FormulaUse use_;
  Tokens out_;
  bool is_volatile_ = false;
};

void Compiler::node(const Node& n, uint8_t cls) {
  switch (n.kind) {
    case NodeKind::Number:
      return number(n.number);
    case NodeKind::Text:
      return text(n.text);
    case NodeKind::Boolean:
      emit(0x1D);
      emit(n.boolean ? 1 : 0);
      return;
    case NodeKind::Error:
      emit(0x1C);
      emit(unsigned(n.error));
      return;
    case NodeKind::Array:
      return array(n.array);
    case NodeKind::Cell:
    case NodeKind::Area:
    case NodeKind::RefError:
      return reference(n, cls);
    case NodeKind::Binary: {
      static const uint8_t kOps[] = {0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                     0x0B, 0x0E, 0x09, 0x0D, 0x0A, 0x0C};
      node(n.args.at(0), operand_class(cls));
      node(n.args.at(1), operand_class(cls));
      emit(kOps[size_t(n.op)]);
      return;
    }
    case NodeKind::Negate:
      node(n.args.at(0), operand_class(cls));
      emit(0x13);
      return;
    case NodeKind::Plus:
      node(n.args.at(0), operand_class(cls));
      emit(0x12);
      return;
    case NodeKind::Percent:
      node(n.args.at(0), operand_class(cls));
      emit(0x14);
      return;
    case NodeKind::Paren:
      node(n.args.at(0), cls);
      emit(0x15);
      return;
    case NodeKind::Call:
      return call(n, cls);
    case NodeKind::Missing:
      emit(0x16);
      return;
  }
  fail("it holds a construct the format lacks");
}

void Compiler::number(double v) {
  if (v >= 0 && v <= 65535 && v == std::floor(v)) {
    emit(0x1E);
    emit16(unsigned(v));
    return;
  }
  emit(0x1F);
  Writer w;
  w.f64(v);
  append(w);
}

void Compiler::text(const std::string& s) {
  if (rt::to_utf16(s).size() > 255) fail("a text in it is longer than 255 characters");
  emit(0x17);
  Writer w;
  put_string(w, s, false);
  append(w);
}

void Compiler::array(const formula::ArrayConstant& a) {
  if (a.cols < 1 || a.rows < 1 || a.cols > 256 || a.rows > 65535 ||
      a.values.size() != size_t(a.rows) * size_t(a.cols))
    fail("an array constant is too large");
  emit(kClassArray);  // constants are arrays in every context
  for (int i = 0; i < 7; ++i) emit(0);
  Writer d;
  d.u8(unsigned(a.cols - 1));
  d.u16(unsigned(a.rows - 1));
  for (const formula::Value& v : a.values) {
    if (auto x = std::get_if<double>(&v)) {
      d.u8(0x01);
      d.f64(*x);
    } else if (auto s = std::get_if<std::string>(&v)) {
      d.u8(0x02);
      put_string(d, *s, true);
    } else if (auto b = std::get_if<bool>(&v)) {
      d.u8(0x04);
      d.u8(*b ? 1 : 0);
      d.zeros(7);
    } else if (auto e = std::get_if<rt::CellError>(&v)) {
      d.u8(0x10);
      d.u8(unsigned(*e));
      d.zeros(7);
    } else {
      d.u8(0x00);
      d.zeros(8);
    }
  }
  out_.extra.insert(out_.extra.end(), d.bytes().begin(), d.bytes().end());
}

void Compiler::call(const Node& n, uint8_t cls) {
  const FunctionInfo* f = function_by_name(n.text);
  if (!f) fail("the function " + n.text + " does not exist in it");
  if (f->is_volatile) is_volatile_ = true;
  size_t args = n.args.size();
  if (args < f->min_args || args > f->max_args)
    fail(n.text + " takes " + std::to_string(f->min_args) + " to " + std::to_string(f->max_args) +
         " arguments");
  for (size_t i = 0; i < args; ++i) {
    char pc = f->params.empty() ? 'V' : i < f->params.size() ? f->params[i] : f->params.back();
    uint8_t acls = pc == 'R' ? kClassRef : pc == 'A' ? kClassArray : kClassValue;
    if (cls == kClassArray && acls == kClassValue) acls = kClassArray;
    node(n.args[i], acls);
  }
  uint8_t fcls = cls == kClassArray                       ? kClassArray
                 : (cls == kClassRef && f->result == 'R') ? kClassRef
                                                          : kClassValue;
  if (f->min_args == f->max_args) {
    emit(0x01 | fcls);
    emit16(f->index);
  } else {
    emit(0x02 | fcls);
    emit(unsigned(args));
    emit16(f->index);
  }
}

void Compiler::reference(const Node& n, uint8_t cls) {
  const Reference& r = n.ref;
  bool offsets = use_ == FormulaUse::Condition;
  bool three_d = r.sheet != formula::kNoSheet;
  if (three_d && offsets) fail("a conditional format cannot refer to another sheet");
  if (n.kind == NodeKind::RefError) {
    emit((three_d ? 0x1C : 0x0A) | cls);
    if (three_d) emit16(unsigned(r.sheet));
    for (int i = 0; i < 4; ++i) emit(0);
    return;
  }
  bool area = n.kind == NodeKind::Area;
  if (three_d) {
    emit((area ? 0x1B : 0x1A) | cls);
    emit16(unsigned(r.sheet));
  } else {
    emit(((area ? 0x05 : 0x04) + (offsets ? 0x08 : 0)) | cls);
  }
  using Span = Reference::Span;
  // Whole rows and columns reach to the last row or column of the format.
  auto row_of = [&](const formula::Coord& c, bool last) {
    if (r.span == Span::WholeColumns) return last ? kMaxRows : 1;
    int32_t v = formula::resolve(c, row_);
    if (v < 1 || v > kMaxRows) fail("it refers to rows beyond row 65536");
    return v;
  };
  auto col_of = [&](const formula::Coord& c, bool last) {
    if (r.span == Span::WholeRows) return last ? kMaxCols : 1;
    int32_t v = formula::resolve(c, col_);
    if (v < 1 || v > kMaxCols) fail("it refers to columns beyond column IV");
    return v;
  };
  auto row_field = [&](const formula::Coord& c, bool last) {
    if (offsets && !c.absolute && r.span != Span::WholeColumns)
      return unsigned(uint16_t(int16_t(c.n)));
    return unsigned(row_of(c, last) - 1);
  };
  auto col_field = [&](const formula::Coord& rc, const formula::Coord& c, bool last) {
    unsigned v = offsets && !c.absolute && r.span != Span::WholeRows
                     ? unsigned(uint8_t(int8_t(c.n)))
                     : unsigned(col_of(c, last) - 1);
    bool row_rel = !rc.absolute && r.span != Span::WholeColumns;
    bool col_rel = !c.absolute && r.span != Span::WholeRows;
    return v | (col_rel ? 0x4000 : 0) | (row_rel ? 0x8000 : 0);
  };
  if (offsets) {
    row_of(r.row1, false), col_of(r.col1, false);  // offsets must still land in the sheet
    if (area) row_of(r.row2, true), col_of(r.col2, true);
  }
  emit16(row_field(r.row1, false));
  if (area) emit16(row_field(r.row2, true));
  emit16(col_field(r.row1, r.col1, false));
  if (area) emit16(col_field(r.row2, r.col2, true));
}

}  // namespace

Tokens encode_formula(const std::string& text, int32_t row, int32_t col, FormulaUse use,
                      const std::vector<std::string>& sheet_names) {
  SheetList sheets(sheet_names);
  formula::FormulaPtr f;
  try {
    f = formula::parse(text, formula::Notation::A1, formula::CellPos{formula::kNoSheet, row, col},
                       sheets);
  } catch (const rt::Error& e) {
    rt::raise_app("The formula \"" + text +
                  "\" cannot be saved in the Excel 97-2003 format: " + e.description());
  }
  return Compiler(text, row, col, use).run(*f);
}

}  // namespace tally::xls::detail
