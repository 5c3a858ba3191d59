// MuxReporter: see MuxReporter.h.
#include "MuxReporter.h"

#include "MessageMgr.h"

MuxReporter::MuxReporter() : dot_text(u"."), newline_text(u"\n") {}

MuxReporter::~MuxReporter() = default;

void MuxReporter::SetMessageFile(const char16_t* path) {
  if (!path) return;
  message_file = std::make_unique<MString>(path);
  SetMsgFilePath(path);
}

void MuxReporter::SetPrefix(const char16_t* text) {
  if (text) prefix = text;
}

int MuxReporter::Report(int kind, const char16_t* text) {
  if (!message_file) return 0;
  MString message;
  message.Format(u"%s : %s", prefix, text ? text : u"");
  return ReportMessageTo(kind, message, *message_file) == 0 ? 0 : kMessageFileError;
}

void MuxReporter::PrintDot() {
  dot_text.PrintToStdout();
  dots_pending = true;
}

void MuxReporter::EndDots() {
  if (!dots_pending) return;
  newline_text.PrintToStdout();
  dots_pending = false;
}

void MuxReporter::Print(const char16_t* text, bool newlineFirst, bool keepLine, bool always) {
  if (newlineFirst) {
    newline_text.PrintToStdout();
    dots_pending = false;
  }
  if ((always || dots_pending) && text) MString(text).PrintToStdout();
  if (keepLine) dots_pending = true;
}
