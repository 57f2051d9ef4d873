#pragma once
// Small forms for the user-interface tests: "Setup" with a control of every
// kind, hidden and disabled ones, and buttons whose handlers ask the person
// something; "Second", shown from Setup.
#include <string>

#include "platform/forms/form_set.h"
#include "platform/runtime/error.h"
#include "platform/ui/user_interface.h"

namespace tally::ui::testing {

inline void define_ui_forms(forms::FormSet& set) {
  using K = forms::ControlKind;
  using forms::Form;
  set.define(forms::FormDef{
      "Setup",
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
          {.kind = K::Frame, .name = "Frame2", .caption = "隐藏的", .visible = false},
          {.kind = K::OptionButton, .name = "OptionButton3", .caption = "甲", .frame = "Frame2"},
          {.kind = K::CheckBox, .name = "CheckBox1", .caption = "语文", .value = true},
          {.kind = K::CheckBox, .name = "CheckBox2", .caption = "政治"},
          {.kind = K::TextBox, .name = "TextBox2", .text = "100", .visible = false},
          {.kind = K::TextBox, .name = "TextBox3", .enabled = false},
          {.kind = K::CommandButton, .name = "CommandButton1", .caption = "提醒"},
          {.kind = K::CommandButton, .name = "CommandButton2", .caption = "选文件"},
          {.kind = K::CommandButton, .name = "CommandButton3", .caption = "覆盖"},
          {.kind = K::CommandButton, .name = "CommandButton4", .caption = "下一步"},
          {.kind = K::CommandButton, .name = "CommandButton5", .caption = "出错"},
          {.kind = K::CommandButton, .name = "CommandButton6", .caption = "隐藏"},
      },
      {
          {"CheckBox2_Click", [](Form& f) { f["TextBox2"].set_visible(f["CheckBox2"].checked()); }},
          {"CommandButton1_Click",
           [](Form& f) { f.forms().ui().message_box("立马保存，这是习惯"); }},
          {"CommandButton2_Click",
           [](Form& f) {
             auto path = f.forms().ui().open_file("选择班级报表");
             f["TextBox1"].set_text(path ? *path : "<cancel>");
           }},
          {"CommandButton3_Click",
           [](Form& f) {
             bool yes = f.forms().ui().prompt(Prompt::ReplaceFile, "文件已存在。是否替换？");
             f["TextBox1"].set_text(yes ? "Yes" : "No");
           }},
          {"CommandButton4_Click",
           [](Form& f) {
             f.hide();
             f.forms().show("Second");
           }},
          {"CommandButton5_Click", [](Form&) { rt::raise_app("Save method failed"); }},
          {"CommandButton6_Click", [](Form& f) { f.hide(); }},
      }});
  set.define(
      forms::FormDef{"Second",
                     {
                         {.kind = K::TextBox, .name = "TextBox1"},
                         {.kind = K::CommandButton, .name = "CommandButton1", .caption = "确定"},
                     },
                     {{"CommandButton1_Click", [](Form& f) { f.hide(); }}}});
}

}  // namespace tally::ui::testing
