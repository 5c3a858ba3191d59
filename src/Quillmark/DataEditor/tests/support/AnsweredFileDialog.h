// A file dialog that is never shown, for the commands' tests: it keeps the
// filters it was given and answers the path it was made with (none: the
// user cancelled).
#pragma once

#include "FileDialog.h"

#include <string>
#include <utility>
#include <vector>

class AnsweredFileDialog : public MFileDialog {
 public:
  explicit AnsweredFileDialog(std::string answer = {}) : mAnswer(std::move(answer)) {}
  bool ExecuteSelf() override {
    shown = true;
    if (mAnswer.empty()) return false;
    SetFileSpec(MFileSpecWin(MString::FromUtf8(mAnswer)));
    return true;
  }
  MFileSpecWin GetDirectory(const MFileSpecWin& path) override { return FolderOf(path); }
  // "description pattern" for each filter, in order.
  std::vector<std::string> Filters() const {
    std::vector<std::string> texts;
    for (int32_t i = 1; i <= GetFilterCount(); ++i)
      texts.push_back(GetFilter(i)->description.ToUtf8() + " " + GetFilter(i)->pattern.ToUtf8());
    return texts;
  }
  bool shown = false;

 private:
  std::string mAnswer;
};
