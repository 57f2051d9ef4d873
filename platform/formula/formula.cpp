// The Formula object and the engine's entry points that are neither parsing
// nor printing.
#include <algorithm>

#include "platform/formula/eval.h"
#include "platform/formula/formula_impl.h"
#include "platform/formula/functions.h"
#include "platform/runtime/error.h"

namespace tally::formula {

namespace detail {

void bad_formula(std::string_view text, std::string_view why) {
  // A long text is cut for the message, at a character boundary.
  size_t cut = std::min<size_t>(text.size(), 120);
  while (cut < text.size() && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  std::string shown(text.substr(0, cut));
  if (cut < text.size()) shown += "…";
  rt::raise_app("The formula \"" + shown + "\" is not valid: " + std::string(why), "formula");
}

}  // namespace detail

Formula::Formula(Node root) : root_(std::move(root)) {
  detail::walk(root_, [&](const Node& n) {
    if (n.kind != NodeKind::Call) return;
    if (const auto* fn_info = detail::find_function(n.text))
      if (fn_info->flags & detail::kVolatile) volatile_ = true;
  });
  const Node* top = &root_;
  while (top->kind == NodeKind::Paren || top->kind == NodeKind::Plus) top = &top->args[0];
  if (top->kind == NodeKind::Call)
    if (const auto* fn_info = detail::find_function(top->text)) date_ = (fn_info->flags & detail::kDate);
}

const Node& root(const Formula& f) { return f.root(); }
bool gives_date(const Formula& f) { return f.gives_date(); }
bool is_volatile(const Formula& f) { return f.is_volatile(); }

Value evaluate(const Formula& f, CellPos origin, EvalContext& ctx, bool array_formula) {
  detail::Evaluator ev(ctx, origin);
  return ev.run(f.root(), array_formula);
}

std::shared_ptr<const std::vector<Value>> EvalContext::range_values(SheetId sheet, const Rect& r) {
  auto out = std::make_shared<std::vector<Value>>();
  if (r.row1 > r.row2 || r.col1 > r.col2) return out;
  out->reserve(size_t(r.rows() * r.cols()));
  for (int32_t row = r.row1; row <= r.row2; ++row)
    for (int32_t col = r.col1; col <= r.col2; ++col) out->push_back(cell_value(sheet, row, col));
  return out;
}

}  // namespace tally::formula
