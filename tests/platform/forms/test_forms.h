#pragma once
// Two small forms in the manner of the set-up forms: "Main" with text
// boxes, two frames of options, options on the form itself and buttons that
// move on; "Detail", reached from Main, with a back button.
#include <string>
#include <vector>

#include "platform/forms/form_set.h"
#include "platform/runtime/error.h"

namespace tally::forms::testing {

inline void define_test_forms(FormSet& forms, std::vector<std::string>& events) {
  using K = ControlKind;
  auto note = [&events](std::string what) {
    return [&events, what](Form&) { events.push_back(what); };
  };
  forms.define(FormDef{
      "Main",
      {
          {.kind = K::Label, .name = "Label1", .caption = "学校："},
          {.kind = K::TextBox, .name = "TextBox1"},
          {.kind = K::Frame, .name = "Frame1", .caption = "季别"},
          {.kind = K::OptionButton,
           .name = "OptionButton1",
           .caption = "春季学期",
           .frame = "Frame1"},
          {.kind = K::OptionButton,
           .name = "OptionButton2",
           .caption = "秋季学期",
           .frame = "Frame1"},
          {.kind = K::Frame, .name = "Frame2", .caption = "年级"},
          {.kind = K::OptionButton, .name = "OptionButton3", .caption = "高一", .frame = "Frame2"},
          {.kind = K::OptionButton, .name = "OptionButton4", .caption = "高二", .frame = "Frame2"},
          {.kind = K::OptionButton, .name = "OptionButton5", .caption = "甲"},
          {.kind = K::OptionButton, .name = "OptionButton6", .caption = "乙"},
          {.kind = K::CheckBox, .name = "CheckBox1", .caption = "语文", .value = true},
          {.kind = K::CheckBox, .name = "CheckBox2", .caption = "政治"},
          {.kind = K::TextBox, .name = "TextBox2", .text = "100", .visible = false},
          {.kind = K::CommandButton, .name = "CommandButton1", .caption = "下一步"},
          {.kind = K::CommandButton, .name = "CommandButton2", .caption = "详细"},
          {.kind = K::CommandButton, .name = "CommandButton3", .caption = "出错"},
          {.kind = K::CommandButton, .name = "CommandButton4", .caption = "再显示"},
          {.kind = K::CommandButton, .name = "CommandButton5", .caption = "无此控件"},
      },
      {
          {"CheckBox1_Click", note("CheckBox1_Click")},
          {"CheckBox2_Click",
           [&events](Form& f) {
             events.push_back("CheckBox2_Click");
             f["TextBox2"].set_visible(f["CheckBox2"].checked());
           }},
          {"OptionButton1_Click", note("OptionButton1_Click")},
          {"OptionButton2_Click",
           [&events](Form& f) {
             // By the time Click runs, the rest of the group is already clear.
             events.push_back(std::string("OptionButton2_Click, OptionButton1 ") +
                              (f["OptionButton1"].checked() ? "still on" : "off"));
           }},
          // Moves on: hides its own form, then shows the next one.
          {"CommandButton1_Click",
           [](Form& f) {
             f.hide();
             f.forms().show("Detail");
           }},
          // Shows a dialog over itself and carries on after it.
          {"CommandButton2_Click",
           [&events](Form& f) {
             events.push_back("Main before Detail");
             f.forms().show("Detail");
             events.push_back("Main after Detail");
           }},
          {"CommandButton3_Click",
           [](Form& f) {
             f["TextBox1"].set_text("半途");
             rt::raise_app("Method 'Range' of object '_Global' failed");
           }},
          {"CommandButton4_Click", [](Form& f) { f.show(); }},
          {"CommandButton5_Click", [](Form& f) { f["TextBox9"].set_text("x"); }},
      }});
  forms.define(FormDef{"Detail",
                       {
                           {.kind = K::TextBox, .name = "TextBox1"},
                           {.kind = K::CommandButton, .name = "CommandButton1", .caption = "确定"},
                           {.kind = K::CommandButton, .name = "CommandButton2", .caption = "返回"},
                       },
                       {
                           {"CommandButton1_Click",
                            [&events](Form& f) {
                              f.hide();
                              events.push_back("Detail hidden, handler still running");
                            }},
                           // Back: discards this form and shows Main again.
                           {"CommandButton2_Click",
                            [](Form& f) {
                              f.unload();
                              f.forms().show("Main");
                            }},
                       }});
}

}  // namespace tally::forms::testing
