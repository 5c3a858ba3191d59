// MuxReporter: a multiplexing job's channel for the messages the calling
// application shows after the run. Each message is put behind the job's
// name ("VOBNAME : text") and written with its kind to the message file
// through the library's message manager; without a message file nothing
// is reported. It also prints the progress dots and status lines of a
// run on the standard output.
#pragma once

#include <memory>

#include "MString.h"

class MuxReporter {
 public:
  // Message kinds as the message file shows them.
  static constexpr int kError = 1;
  static constexpr int kWarning = 2;
  static constexpr int kInfo = 3;
  static constexpr int kNotice = 10;
  // The result of a report the message file did not take.
  static constexpr int kMessageFileError = 42;

  MuxReporter();
  MuxReporter(const MuxReporter&) = delete;
  MuxReporter& operator=(const MuxReporter&) = delete;
  virtual ~MuxReporter();

  // A null path does nothing; otherwise the reporter keeps a copy and
  // gives the path to the message manager.
  void SetMessageFile(const char16_t* path);
  const char16_t* GetMessageFile() const { return message_file ? message_file->c_str() : nullptr; }
  // A null text does nothing.
  void SetPrefix(const char16_t* text);
  const MString& GetPrefix() const { return prefix; }

  int ReportError(const char16_t* text) { return Report(kError, text); }
  int ReportWarning(const char16_t* text) { return Report(kWarning, text); }
  int ReportInfo(const char16_t* text) { return Report(kInfo, text); }
  int ReportNotice(const char16_t* text) { return Report(kNotice, text); }
  // Writes "prefix : text" with the kind to the message file; 0, or 42
  // when the message manager failed. 0 without a message file.
  int Report(int kind, const char16_t* text);

  void PrintDot();
  void EndDots();
  // newlineFirst: a line end first (the dots are ended); then the text
  // when always is set or dots are pending; keepLine: later output
  // continues this line.
  void Print(const char16_t* text, bool newlineFirst, bool keepLine, bool always);
  bool HasDotsPending() const { return dots_pending; }

 private:
  bool dots_pending = false;
  MString dot_text;
  MString newline_text;
  std::unique_ptr<MString> message_file;
  MString prefix;
};
