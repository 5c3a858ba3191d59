// The message file of a build step: CMessageMgr holds messages as a list of
// CMessageUnit records and writes them to the step's message file, one line
// per message in the form
//   <code> "<text>" <LF>
// (the text unchanged, not escaped). Each build-step library carries one
// instance (GetMessageMgr) and the global functions over it.
//
// Several jobs of one library may run at once on different threads, so the
// instance is locked: every operation is one locked step, and ReportTo
// adds, appends and clears a message as a single step, so that no message
// lands in another job's file.
#pragma once

#include <mutex>

#include "LinkNode.h"
#include "MString.h"

class CMessageUnit : public U_LinkNode {
 public:
  CMessageUnit() = default;
  ~CMessageUnit() override;

  void SetCode(int code) { this->code = code; }
  // A null text counts as empty; trailing line feeds are removed.
  void SetText(const char16_t* text);
  int GetCode() const { return code; }
  const MString& GetText() const { return text; }
  CMessageUnit* GetNextUnit() const { return static_cast<CMessageUnit*>(GetNext()); }

 private:
  int code = 0;
  MString text;
};

class CMessageMgr {
 public:
  // Message codes and the class each shows as.
  static constexpr int kError = 1;
  static constexpr int kWarning = 2;
  static constexpr int kInformation = 3;
  static constexpr int kNotice = 10;
  static constexpr int kPlain = 101;
  // "Error:", "Warning:", "Information:", " " or null for another code.
  static const char16_t* ClassOfCode(int code);

  CMessageMgr() = default;
  CMessageMgr(const CMessageMgr&) = delete;
  CMessageMgr& operator=(const CMessageMgr&) = delete;
  ~CMessageMgr();

  // Appends a unit with the code and the text; 0 (-1 without memory).
  int AddMessage(int code, const char16_t* text);
  // WriteTo(path, "a").
  int AppendMessagesTo(const char16_t* path);
  // Deletes every unit; 0.
  int ClearMessages();
  // Stores the path; -1 for a null path.
  int SetMsgFilePath(const char16_t* path);
  MString GetMsgFilePath() const;
  // Writes every unit as one line to the file (a non-null path replaces
  // the stored one) opened by the mode: "a" appending, "w" created or
  // emptied, "r" reading (so writing fails), "rw" reading and writing at
  // its start. Another mode: -1, the file untouched. 0 or a negative
  // result of the file layer.
  int WriteTo(const char16_t* path, const char16_t* mode);
  // Reads the file (a non-null path replaces the stored one): every line
  // that does not begin with a blank, a line feed or "#" and holds a pair
  // of double quotes becomes a unit with code 0 and the text between them.
  int ReadFrom(const char16_t* path);
  // One locked step: AddMessage; when that succeeded and path is longer
  // than one character, AppendMessagesTo(path); then ClearMessages. 0 when
  // the message was added and (where due) written, else negative.
  int ReportTo(int code, const char16_t* text, const char16_t* path);

  // The units, for one thread at a time (tests and single-job callers).
  const CMessageUnit* GetHead() const { return head; }
  int GetCount() const;

 private:
  int AddLocked(int code, const char16_t* text);
  int WriteLocked(const char16_t* path, const char16_t* mode);
  void ClearLocked();

  mutable std::mutex mutex;
  CMessageUnit* head = nullptr;  // owned, with every unit after it
  CMessageUnit* tail = nullptr;
  MString path;
};

// This library's instance, made on first use and destroyed at unloading.
CMessageMgr& GetMessageMgr();

// The global functions over this library's instance.
int AddMessage(int code, const char16_t* text);
int AppendMessagesTo(const char16_t* path);
int ClearMessages();
int SetMsgFilePath(const char16_t* path);
int WriteTo(const char16_t* path, const char16_t* mode);
int ReadFrom(const char16_t* path);
int ReportMessageTo(int code, const char16_t* text, const char16_t* path);
