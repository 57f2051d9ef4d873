#pragma once
// The user interface of a run with nobody at the terminal and no answers
// file: what a person would read is printed, and what a person would decide
// is decided the way that lets the run go on.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/user_interface.h"

namespace tally::host {

class PrintingInterface : public ui::UserInterface {
 public:
  explicit PrintingInterface(std::ostream& out) : out_(out) {}

  // "message: TEXT", answered OK.
  void message_box(const std::string& text) override;
  // The prompt's default answer (the replace prompt's is Yes, so that a second
  // run replaces the report it wrote before), printed with the answer taken.
  bool prompt(ui::Prompt which, const std::string& text) override;
  // Cancelled: choosing a file is a person's decision.
  std::optional<std::string> open_file(const std::string& title) override;
  // A form cannot be filled in by nobody: an error naming the form.
  void run_form(forms::Form& form) override;

 private:
  std::ostream& out_;
};

// Lays a path before the interface's open-file dialog: the next dialog is
// answered with it (once), as the person who picked it would; everything else
// goes to the interface underneath.
class FileAnswering : public ui::UserInterface {
 public:
  FileAnswering(std::shared_ptr<ui::UserInterface> inner, std::ostream& out)
      : inner_(std::move(inner)), out_(out) {}

  void answer_next_dialog(std::string path) { next_ = std::move(path); }
  void clear_answer() { next_.reset(); }
  // Whether the path laid out was taken by a dialog.
  bool answer_taken() const { return !next_; }

  void message_box(const std::string& text) override { inner_->message_box(text); }
  bool prompt(ui::Prompt which, const std::string& text) override {
    return inner_->prompt(which, text);
  }
  std::optional<std::string> open_file(const std::string& title) override;
  void run_form(forms::Form& form) override { inner_->run_form(form); }
  void handler_error(const rt::Error& e) override { inner_->handler_error(e); }

 private:
  std::shared_ptr<ui::UserInterface> inner_;
  std::ostream& out_;
  std::optional<std::string> next_;
};

}  // namespace tally::host
