// The layout page's message boxes and its work-file test.
#include "LayoutPageBoxes.h"

#include "AskUser.h"
#include "FileSpec.h"

namespace LayoutPageBoxes {

// Passes the page's texts to CAskUser and its file test to MFileSpecWin, keeping no state between
// calls.
void Box(const char16_t* text) { CAskUser::Message(MString(text)); }

bool OkCancel(const char16_t* text) {
  SAskUserQuestion question;
  // The yes/no kind gives the two-way answer; the buttons only reword it, OK in the place of yes.
  question.kind = kAskYesNo;
  question.icon = kAskIconExclamation;
  question.text = MString(text);
  question.buttons = {MString(u"OK"), MString(u"Cancel")};
  return CAskUser::Ask(question);
}

bool FileExists(const MString& path) {
  MFileSpecWin file;
  file.SetFilePath(path);
  return file.FileExist();
}

}  // namespace LayoutPageBoxes
