// A shell dialog as its command runs it, with the modal loop replaced by a
// probe: DoModal shows the dialog, lets the probe work it and answer (accept
// or reject), hides it and tells whether it was accepted.
#pragma once

#include <QDialog>

#include <functional>

template <class Dialog>
class ShellProbeDialog : public Dialog {
 public:
  using Dialog::Dialog;
  bool DoModal() override {
    this->show();
    if (probe) probe(*this);
    this->hide();
    return this->result() == QDialog::Accepted;
  }
  std::function<void(ShellProbeDialog&)> probe;
};
