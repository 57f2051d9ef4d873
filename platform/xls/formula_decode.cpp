// Turning the file's formula tokens back into A1 text. Parentheses come from
// the file's own parenthesis tokens, as the application writes them.
#include <cmath>
#include <cstdio>

#include "platform/runtime/text.h"
#include "platform/runtime/variant.h"
#include "platform/xls/formula_codec.h"
#include "platform/xls/functions.h"
#include "platform/xls/records.h"

namespace tally::xls::detail {

std::string formula_cell_text(int32_t row, int32_t col, bool abs_row, bool abs_col) {
  std::string letters;
  for (int32_t c = col; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), char('A' + (c - 1) % 26));
  return (abs_col ? "$" : "") + letters + (abs_row ? "$" : "") + std::to_string(row);
}

namespace {

std::string number_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15G", v);
  return buf;
}

std::string quote_text(const std::string& s) {
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string sheet_prefix(const std::string& name) {
  bool plain = !name.empty() && !std::isdigit(uint8_t(name[0]));
  for (char c : name)
    if (uint8_t(c) < 0x80 && !std::isalnum(uint8_t(c)) && c != '_' && c != '.') plain = false;
  if (plain) return name + "!";
  std::string q = "'";
  for (char c : name) q += c == '\'' ? std::string("''") : std::string(1, c);
  return q + "'!";
}

class Decoder {
 public:
  Decoder(const uint8_t* p, size_t n, Reader& extra, const DecodeContext& ctx)
      : r_(p, n), extra_(extra), ctx_(ctx) {}

  std::string run() {
    while (r_.left() > 0) token();
    require(stack_.size() == 1, "a formula's tokens do not form one expression");
    return "=" + stack_.back();
  }

 private:
  std::string pop() {
    require(!stack_.empty(), "a formula's operator lacks its operand");
    std::string s = std::move(stack_.back());
    stack_.pop_back();
    return s;
  }
  void binary(const char* op) {
    std::string b = pop(), a = pop();
    stack_.push_back(a + op + b);
  }
  std::string cell(bool offsets) {
    uint16_t row = r_.u16(), col = r_.u16();
    return cell_text(row, col, col, offsets);
  }
  std::string cell_text(uint16_t row, uint16_t colw, uint16_t flags, bool offsets) {
    bool rel_row = flags & 0x8000, rel_col = flags & 0x4000;
    int32_t r = row + 1, c = (colw & 0xFF) + 1;
    if (offsets && rel_row) r = int32_t(int16_t(row)) + ctx_.row;
    if (offsets && rel_col) c = int32_t(int8_t(colw & 0xFF)) + ctx_.col;
    r = (r - 1 + 65536) % 65536 + 1;
    c = (c - 1 + 256) % 256 + 1;
    return formula_cell_text(r, c, !rel_row, !rel_col);
  }
  std::string area(bool offsets) {
    uint16_t r1 = r_.u16(), r2 = r_.u16(), c1 = r_.u16(), c2 = r_.u16();
    if (r1 == 0 && r2 == 0xFFFF && !offsets) {  // whole columns
      auto col = [](uint16_t cw) {
        std::string s = formula_cell_text(1, (cw & 0xFF) + 1, false, !(cw & 0x4000));
        return s.substr(0, s.size() - 1);
      };
      return col(c1) + ":" + col(c2);
    }
    if ((c1 & 0xFF) == 0 && (c2 & 0xFF) == 0xFF && !offsets) {  // whole rows
      auto row = [](uint16_t r, uint16_t cw) {
        std::string x = cw & 0x8000 ? "" : "$";
        x += std::to_string(r + 1);
        return x;
      };
      return row(r1, c1) + ":" + row(r2, c2);
    }
    return cell_text(r1, c1, c1, offsets) + ":" + cell_text(r2, c2, c2, offsets);
  }
  std::string sheet3d() {
    uint16_t ixti = r_.u16();
    require(ctx_.extern_sheets && ixti < ctx_.extern_sheets->size(),
            "a formula names a sheet reference that does not exist");
    int sheet = (*ctx_.extern_sheets)[ixti];
    if (sheet < 0 || !ctx_.sheet_names || size_t(sheet) >= ctx_.sheet_names->size())
      throw UnsupportedFormula("a reference to another workbook");
    return sheet_prefix((*ctx_.sheet_names)[size_t(sheet)]);
  }
  void function(uint16_t index, size_t args) {
    const FunctionInfo* f = function_by_index(index & 0x7FFF);
    if (!f) throw UnsupportedFormula("function number " + std::to_string(index));
    require(args <= stack_.size(), "a function lacks its arguments");
    std::string s = ")";
    for (size_t i = 0; i < args; ++i) s = pop() + (i ? "," : "") + s;
    stack_.push_back(std::string(f->name) + "(" + s);
  }
  std::string array_constant();
  void token();

  Reader r_;
  Reader& extra_;
  const DecodeContext& ctx_;
  std::vector<std::string> stack_;
};

std::string Decoder::array_constant() {
  unsigned cols = extra_.u8("an array constant's data is missing") + 1;
  unsigned rows = extra_.u16("an array constant's data is missing") + 1;
  std::string s = "{";
  for (unsigned r = 0; r < rows; ++r) {
    for (unsigned c = 0; c < cols; ++c) {
      if (c) s += ",";
      uint8_t kind = extra_.u8("an array constant's data is cut short");
      switch (kind) {
        case 0x00:
          extra_.skip(8);
          break;
        case 0x01:
          s += number_text(extra_.f64());
          break;
        case 0x02: {
          Record none;
          s += quote_text(read_string(extra_, none, true));
          break;
        }
        case 0x04:
          s += extra_.u8() ? "TRUE" : "FALSE";
          extra_.skip(7);
          break;
        case 0x10:
          s += std::string(rt::cell_error_text(rt::CellError(extra_.u8())));
          extra_.skip(7);
          break;
        default:
          damaged("an array constant holds a value of unknown kind");
      }
    }
    if (r + 1 < rows) s += ";";
  }
  return s + "}";
}

// `head` then `rest`, built in place: the operator+ of a literal and a
// temporary string draws a false overlap warning from g++ 12 when inlined.
std::string prefixed(const char* head, const std::string& rest) {
  std::string x = head;
  x += rest;
  return x;
}

void Decoder::token() {
  uint8_t t = r_.u8();
  uint8_t base = t < 0x20 ? t : uint8_t((t & 0x1F) | 0x20);
  static const char* kBinary[] = {
      "+", "-", "*", "/", "^", "&", "<", "<=", "=", ">=", ">", "<>", " ", ",", ":"};
  if (t >= 0x03 && t <= 0x11) return binary(kBinary[t - 0x03]);
  switch (base) {
    case 0x12:
      stack_.push_back(prefixed("+", pop()));
      return;
    case 0x13:
      stack_.push_back(prefixed("-", pop()));
      return;
    case 0x14:
      stack_.push_back(pop() + "%");
      return;
    case 0x15:
      stack_.push_back(prefixed("(", pop()) + ")");
      return;
    case 0x16:
      stack_.push_back("");
      return;
    case 0x17: {
      Record none;
      stack_.push_back(quote_text(read_string(r_, none, false)));
      return;
    }
    case 0x19: {
      uint8_t kind = r_.u8();
      uint16_t data = r_.u16();
      if (kind & 0x04) r_.skip((size_t(data) + 1) * 2, "a CHOOSE jump table is cut short");
      if (kind & 0x10) stack_.push_back(prefixed("SUM(", pop()) + ")");
      return;
    }
    case 0x1C:
      stack_.push_back(std::string(rt::cell_error_text(rt::CellError(r_.u8()))));
      return;
    case 0x1D:
      stack_.push_back(r_.u8() ? "TRUE" : "FALSE");
      return;
    case 0x1E:
      stack_.push_back(std::to_string(r_.u16()));
      return;
    case 0x1F:
      stack_.push_back(number_text(r_.f64()));
      return;
    case 0x20:
      r_.skip(7);
      stack_.push_back(array_constant());
      return;
    case 0x21: {
      uint16_t index = r_.u16();
      const FunctionInfo* f = function_by_index(index);
      if (!f) throw UnsupportedFormula("function number " + std::to_string(index));
      return function(index, f->min_args);
    }
    case 0x22: {
      size_t args = r_.u8() & 0x7F;
      uint16_t index = r_.u16();
      return function(index, args);
    }
    case 0x23: {
      uint16_t i = r_.u16();
      r_.skip(2);
      if (!ctx_.names || i == 0 || i > ctx_.names->size()) throw UnsupportedFormula("a name");
      stack_.push_back((*ctx_.names)[i - 1]);
      return;
    }
    case 0x24:
      stack_.push_back(cell(false));
      return;
    case 0x25:
      stack_.push_back(area(false));
      return;
    case 0x26:
      r_.skip(6);
      return;  // the areas' cache: the tokens that follow give them
    case 0x27:
    case 0x28:
      r_.skip(6);
      return;
    case 0x29:
    case 0x2E:
    case 0x2F:
      r_.skip(2);
      return;
    case 0x2A:
      r_.skip(4);
      stack_.push_back("#REF!");
      return;
    case 0x2B:
      r_.skip(8);
      stack_.push_back("#REF!");
      return;
    case 0x2C:
      stack_.push_back(cell(true));
      return;
    case 0x2D:
      stack_.push_back(area(true));
      return;
    case 0x3A: {
      std::string p = sheet3d();
      stack_.push_back(p + cell(false));
      return;
    }
    case 0x3B: {
      std::string p = sheet3d();
      stack_.push_back(p + area(false));
      return;
    }
    case 0x3C:
      r_.skip(6);
      stack_.push_back("#REF!");
      return;
    case 0x3D:
      r_.skip(10);
      stack_.push_back("#REF!");
      return;
    default:
      throw UnsupportedFormula("token " + std::to_string(t));
  }
}

}  // namespace

std::string decode_formula(const uint8_t* tokens, size_t cce, Reader& extra,
                           const DecodeContext& ctx) {
  return Decoder(tokens, cce, extra, ctx).run();
}

}  // namespace tally::xls::detail
