// References under structural change: cells deleted or inserted with their
// neighbours shifted, sheets deleted or copied into another workbook.
//
// A shift works along one axis (columns for a left or right shift, rows for
// an up or down one) inside a band across the other axis (the rows, or the
// columns, of the rectangle). A reference moves only when it lies wholly
// inside that band; a range reaching outside it keeps its cells and the
// shifted cells slide under it, as the application does.
#include <algorithm>

#include "platform/formula/formula_impl.h"

namespace tally::formula {

namespace {

struct Axis {
  bool insert = false;
  bool rows = false;       // the shift moves rows (up or down)
  int32_t lo = 1, hi = 1;  // the deleted or inserted run along the axis
  int32_t cross1 = 1, cross2 = 1;
  int32_t limit = kMaxCols;

  int32_t width() const { return hi - lo + 1; }
  bool crosses(int32_t a1, int32_t a2) const { return a1 >= cross1 && a2 <= cross2; }
};

Axis axis_of(const Shift& s) {
  Axis a;
  a.insert = s.kind == Shift::InsertDown || s.kind == Shift::InsertRight;
  a.rows = s.kind == Shift::DeleteUp || s.kind == Shift::InsertDown;
  if (a.rows) {
    a.lo = s.rect.row1, a.hi = s.rect.row2, a.cross1 = s.rect.col1, a.cross2 = s.rect.col2;
    a.limit = kMaxRows;
  } else {
    a.lo = s.rect.col1, a.hi = s.rect.col2, a.cross1 = s.rect.row1, a.cross2 = s.rect.row2;
    a.limit = kMaxCols;
  }
  return a;
}

// A position along the axis; false when its cell is deleted or pushed off
// the sheet.
bool move_point(const Axis& a, int32_t& p) {
  if (a.insert) {
    if (p >= a.lo) p += a.width();
    return p <= a.limit;
  }
  if (p < a.lo) return true;
  if (p > a.hi) {
    p -= a.width();
    return true;
  }
  return false;
}

// A run [p1, p2] along the axis: it shrinks by its deleted cells, grows by
// cells inserted inside it and moves with cells inserted or deleted before
// it; false when nothing of it is left.
bool move_span(const Axis& a, int32_t& p1, int32_t& p2) {
  const int32_t w = a.width();
  if (a.insert) {
    if (p1 >= a.lo) p1 += w;
    if (p2 >= a.lo) p2 += w;
    if (p1 > a.limit) return false;
    p2 = std::min(p2, a.limit);
    return true;
  }
  const int32_t n1 = p1 < a.lo ? p1 : (p1 > a.hi ? p1 - w : a.lo);
  const int32_t n2 = p2 < a.lo ? p2 : (p2 > a.hi ? p2 - w : a.lo - 1);
  if (n1 > n2) return false;
  p1 = n1;
  p2 = n2;
  return true;
}

Coord rebase(const Coord& c, int32_t target, int32_t origin) {
  return c.absolute ? Coord{target, true} : Coord{target - origin, false};
}

// Rewrites every reference of a copy of the tree through `fn(node)`, which
// may turn the node into another; `changed` tells whether anything did.
template <class Fn>
void each_reference(Node& n, Fn& fn) {
  if (n.kind == NodeKind::Cell || n.kind == NodeKind::Area || n.kind == NodeKind::RefError) fn(n);
  for (Node& a : n.args) each_reference(a, fn);
}

template <class Fn>
FormulaPtr rewritten(const FormulaPtr& f, Fn&& fn) {
  Node root = f->root();
  bool changed = false;
  auto visit = [&](Node& n) {
    const Node before = n;
    fn(n);
    if (n.kind != before.kind || !(n.ref == before.ref)) changed = true;
  };
  each_reference(root, visit);
  if (!changed) return f;
  return std::make_shared<const Formula>(std::move(root));
}

void to_ref_error(Node& n, SheetId sheet) {
  n.kind = NodeKind::RefError;
  n.ref = Reference{};
  n.ref.sheet = sheet;
}

}  // namespace

bool shifted_position(const Shift& s, CellPos& pos) {
  if (pos.sheet != s.sheet) return true;
  const Axis a = axis_of(s);
  const int32_t cross = a.rows ? pos.col : pos.row;
  if (cross < a.cross1 || cross > a.cross2) return true;
  return move_point(a, a.rows ? pos.row : pos.col);
}

FormulaPtr adjust(const FormulaPtr& f, CellPos origin, CellPos moved_to, const Shift& s) {
  const Axis a = axis_of(s);
  return rewritten(f, [&](Node& n) {
    if (n.kind == NodeKind::RefError) return;
    Reference& ref = n.ref;
    const SheetId sheet = ref.sheet == kNoSheet ? origin.sheet : ref.sheet;
    int32_t r1 = resolve(ref.row1, origin.row), r2 = resolve(ref.row2, origin.row);
    int32_t c1 = resolve(ref.col1, origin.col), c2 = resolve(ref.col2, origin.col);
    if (r1 > r2) std::swap(r1, r2), std::swap(ref.row1, ref.row2);
    if (c1 > c2) std::swap(c1, c2), std::swap(ref.col1, ref.col2);
    // A reference already off the sheet stays as written: it is #REF! in
    // every cell and the move cannot mend it.
    if (r1 < 1 || c1 < 1 || r2 > kMaxRows || c2 > kMaxCols) return;
    if (sheet == s.sheet) {
      int32_t& p1 = a.rows ? r1 : c1;
      int32_t& p2 = a.rows ? r2 : c2;
      const bool whole_line = a.rows ? ref.span == Reference::Span::WholeColumns
                                     : ref.span == Reference::Span::WholeRows;
      if (!whole_line && a.crosses(a.rows ? c1 : r1, a.rows ? c2 : r2)) {
        const bool alive = n.kind == NodeKind::Cell ? move_point(a, p1) : move_span(a, p1, p2);
        if (n.kind == NodeKind::Cell) p2 = p1;
        if (!alive) {
          to_ref_error(n, ref.sheet);
          return;
        }
      }
    }
    ref.row1 = rebase(ref.row1, r1, moved_to.row);
    ref.row2 = rebase(ref.row2, r2, moved_to.row);
    ref.col1 = rebase(ref.col1, c1, moved_to.col);
    ref.col2 = rebase(ref.col2, c2, moved_to.col);
  });
}

FormulaPtr drop_sheet(const FormulaPtr& f, SheetId sheet) {
  return rewritten(f, [&](Node& n) {
    if (n.ref.sheet == sheet) to_ref_error(n, kNoSheet);
  });
}

FormulaPtr remap_sheets(const FormulaPtr& f, const std::function<SheetId(SheetId)>& map) {
  return rewritten(f, [&](Node& n) {
    if (n.ref.sheet == kNoSheet) return;
    const SheetId to = map(n.ref.sheet);
    if (to == kNoSheet)
      to_ref_error(n, kNoSheet);
    else
      n.ref.sheet = to;
  });
}

void for_each_reference(const Formula& f, CellPos origin,
                        const std::function<void(SheetId, const Rect&)>& fn) {
  detail::walk(f.root(), [&](const Node& n) {
    if (n.kind != NodeKind::Cell && n.kind != NodeKind::Area) return;
    const Reference& ref = n.ref;
    const int32_t r1 = resolve(ref.row1, origin.row), r2 = resolve(ref.row2, origin.row);
    const int32_t c1 = resolve(ref.col1, origin.col), c2 = resolve(ref.col2, origin.col);
    const Rect r{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    if (r.row1 < 1 || r.col1 < 1 || r.row2 > kMaxRows || r.col2 > kMaxCols) return;
    fn(ref.sheet == kNoSheet ? origin.sheet : ref.sheet, r);
  });
}

}  // namespace tally::formula
