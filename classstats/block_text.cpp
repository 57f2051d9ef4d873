#include "classstats/block_text.h"

#include "platform/runtime/convert.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/variant.h"

namespace tally::classstats::detail {

namespace {

std::string num(int32_t d) { return std::to_string(d); }

std::string single(double v) { return rt::single_text(rt::to_single(rt::Variant(v))); }

}  // namespace

std::string scores_upper(int32_t d) { return "登分表!R2C[" + num(d) + "]:R4999C[" + num(d) + "]"; }

std::string scores_lower(int32_t d) { return "登分表!r2c[" + num(d) + "]:r4999c[" + num(d) + "]"; }

std::string participants_formula(int32_t d) {
  const std::string s = scores_upper(d);
  return "=SUMPRODUCT((" + s + "<>\"\")*(" + s + ">=0)*(" + s + "<=r[-2]c[1]))";
}

std::string average_formula(int32_t d) { return "=average(" + scores_upper(d) + ")"; }

std::string pass_count_formula(int32_t d) {
  const std::string s = scores_upper(d);
  return "=SUMPRODUCT((" + s + "<>\"\")*(" + s + ">=r[-2]c[-1]*0.6)*(" + s + "<=r[-2]c[-1]))";
}

std::string best_formula(int32_t d) { return "=max(" + scores_upper(d) + ")"; }

std::string worst_formula(int32_t d) { return "=min(" + scores_upper(d) + ")"; }

std::string name_formula(int32_t d) {
  return "=INDEX(登分表!R2C2:R4999C2,MATCH(rc[-1]," + scores_upper(d) + ",0))";
}

std::string full_count_formula(int32_t d) {
  const std::string s = scores_upper(d);
  return "=SUMPRODUCT((" + s + "<>\"\")*(" + s + "=r[-1]c))";
}

std::string top_count_formula(int32_t d) {
  const std::string s = scores_upper(d);
  // MAX skips texts, and every number is at most the largest one.
  return "=SUMPRODUCT((" + s + "<>\"\")*(" + s + ">=r1c2)*(" + s + "<=MAX(" + s + ")))";
}

std::string band_count_formula(int32_t d, double lo, double hi) {
  const std::string s = scores_lower(d);
  return "=SUMPRODUCT((" + s + "<>\"\")*(" + s + ">=" + single(lo) + ")*(" + s + "<=" + single(hi) +
         "))";
}

std::string pass_mark_text(double full) { return "≥" + rt::number_text(full * 0.6); }

double band_low(double top, int32_t i) { return top - 10.0 * i; }

double band_high(double top, int32_t i) { return top - (10.0 * (i - 1) + 0.25); }

std::string band_heading(double lo, double hi) {
  return rt::number_text(lo) + "—" + rt::number_text(hi);
}

}  // namespace tally::classstats::detail
