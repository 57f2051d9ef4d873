#include "test_app.h"

namespace tally::app {
namespace {

using testing_support::AppTest;

TEST_F(AppTest, WholeColumnFormatsMakeNoCells) {
  at("E3")->set_value(0.5);
  at("E:E")->set_number_format_local("0.00%");
  at("L2:GG2")->set_number_format("0.00");
  EXPECT_EQ(at("E3")->number_format(), "0.00%");
  EXPECT_EQ(at("E4000")->number_format(), "0.00%");  // an empty cell of the column
  EXPECT_EQ(ws->book().cell_count(ws->id()), 1u + (189 - 12 + 1));
  at("E5000")->set_value(1.0);
  EXPECT_EQ(at("E5000")->number_format(), "0.00%");
}

TEST_F(AppTest, BoxBordersOfABlock) {
  Ref<Range> box = at("B2:D4");
  box->borders()->set_line_style(xlContinuous);
  box->borders()->set_weight(xlThin);
  box->borders()->set_color_index(5);
  box->border_around(xlContinuous, xlMedium, 5);
  struct Case {
    const char* cell;
    int32_t edge;
    int32_t weight;
  } cases[] = {
      {"B2", xlEdgeTop, xlMedium},    {"B2", xlEdgeLeft, xlMedium}, {"B2", xlEdgeRight, xlThin},
      {"C3", xlEdgeTop, xlThin},      {"C3", xlEdgeLeft, xlThin},   {"D4", xlEdgeRight, xlMedium},
      {"D4", xlEdgeBottom, xlMedium}, {"C4", xlEdgeTop, xlThin},
  };
  for (const Case& c : cases) {
    Ref<Border> b = at(c.cell)->borders(c.edge);
    EXPECT_EQ(b->line_style(), xlContinuous) << c.cell << c.edge;
    EXPECT_EQ(b->weight(), c.weight) << c.cell << c.edge;
    EXPECT_EQ(b->color_index(), 5) << c.cell << c.edge;
  }
  // The neighbour's edge is the same line.
  EXPECT_EQ(at("E2")->borders(xlEdgeLeft)->weight(), xlMedium);
  EXPECT_EQ(at("F2")->borders(xlEdgeLeft)->line_style(), xlLineStyleNone);
}

TEST_F(AppTest, FontAndInteriorOfCells) {
  Ref<Range> r = at("A1:C1");
  r->font()->set_name("宋体");
  r->font()->set_size(22);
  r->font()->set_bold(true);
  r->font()->set_color(255);
  r->interior()->set_theme_color(xlThemeColorAccent5);
  r->interior()->set_tint_and_shade(0.6);
  EXPECT_EQ(at("C1")->font()->size(), 22);
  EXPECT_EQ(at("C1")->font()->color(), 255);
  EXPECT_EQ(at("B1")->interior()->theme_color(), xlThemeColorAccent5);
  EXPECT_DOUBLE_EQ(at("B1")->interior()->tint_and_shade(), 0.6);
  EXPECT_EQ(at("D1")->font()->size(), 11);
  EXPECT_EQ(at("D1")->interior()->color_index(), xlNone);
}

TEST_F(AppTest, ConditionalFormatsKeepTheirPriorities) {
  const std::string f = "=(CELL(\"row\")=ROW())+(CELL(\"col\")=COLUMN())";
  Ref<FormatConditions> fc = at("A1:r4999")->format_conditions();
  fc->add(xlExpression, {}, "=A1>1");
  Ref<FormatCondition> c = fc->add(xlExpression, {}, f);
  EXPECT_EQ(fc->count(), 2);
  EXPECT_EQ(fc->item(fc->count()), c);  // the new one comes last
  EXPECT_EQ(c->priority(), 2);
  c->set_first_priority();
  EXPECT_EQ(c->priority(), 1);
  c->font()->set_bold(true);
  c->font()->set_italic(false);
  c->font()->set_color(-16776961);  // red, as the highlight gives it
  c->interior()->set_pattern_color_index(xlAutomatic);
  c->interior()->set_theme_color(xlThemeColorAccent5);
  c->interior()->set_tint_and_shade(0.8);
  c->set_stop_if_true(true);
  ASSERT_TRUE(c->format().fill_color.has_value());
  EXPECT_EQ(c->format().fill_color->kind, doc::Color::Kind::Theme);
  EXPECT_EQ(c->format().fill_color->index, 8);
  EXPECT_DOUBLE_EQ(c->format().fill_color->tint, 0.8);
  EXPECT_EQ(c->format().bold, std::optional<bool>(true));
  ASSERT_TRUE(c->format().font_color.has_value());
  EXPECT_EQ(c->format().font_color->rgb, 0xFF0000u);
  EXPECT_EQ(c->interior()->pattern_color_index(), xlAutomatic);
  EXPECT_EQ(at("Z1")->format_conditions()->count(), 0);
  ws->cells()->format_conditions()->delete_();
  EXPECT_EQ(fc->count(), 0);
  EXPECT_EQ(testing_support::error_of([&] { fc->add(xlExpression, {}, "=SUM(("); }), 1004);
}

TEST_F(AppTest, ControlsByName) {
  doc::Control button;
  button.name = "CommandButton1";
  ws->add_control(button);
  ws->ole_objects("CommandButton1")->set_visible(false);
  EXPECT_FALSE(ws->ole_objects("commandbutton1")->visible());
  EXPECT_EQ(testing_support::error_of([&] { ws->ole_objects("ImportButton"); }), 1004);
}

}  // namespace
}  // namespace tally::app
