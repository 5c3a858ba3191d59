// DiscInfoFiles: the file plumbing of the disc information module's lists.
// TextLineReader reads a list file line by line in 8-bit (Windows-1252) or
// UTF-16LE text, telling the two apart by the file's first bytes;
// ReplacingFile writes a file beside its target and renames it over the
// target only when every write succeeded, so a failed write leaves the
// old file whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "MString.h"

namespace discinfofiles {

// A line longer than this (in characters) is refused as damaged.
constexpr size_t kMaxLineLength = 65536;

// The text form of a list file from its first bytes: UTF-16LE (300) when it
// begins with the byte-order mark FF FE or its second byte is 0, otherwise
// 8-bit text (200). Fewer than two bytes read as 200.
int ProbeTextForm(std::string_view firstBytes);

class TextLineReader {
 public:
  enum Result { kLine = 1, kEnd = 0, kTooLong = -2, kReadError = -3 };

  TextLineReader() = default;
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;
  ~TextLineReader();

  // 0, or -1 when the file cannot be opened (errno tells why).
  int Open(const MString& path);
  // The next line without its line end (LF or CRLF, in either form); a
  // byte-order mark at the start of a UTF-16 text is skipped. An 8-bit
  // first line may be followed by UTF-16LE lines (a list with an 8-bit
  // header): the form is probed again after it.
  Result Next(std::u16string& line);
  // The number of the line last returned or refused (1 for the first).
  int LineNumber() const { return mLineNumber; }
  // The form of the first line: 200 or 300 (after the first Next).
  int Form() const { return mFirstForm; }

 private:
  bool Fill();  // more bytes into mBuffer; false at the end or on error
  bool NeedBytes(size_t count);

  int mFd = -1;
  std::string mBuffer;
  size_t mPosition = 0;
  bool mEnd = false;
  bool mFailed = false;
  bool mUtf16 = false;
  bool mProbed = false;
  bool mReprobed = false;
  int mFirstForm = 200;
  int mLineNumber = 0;
};

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  // Removes the temporary file when Commit did not run.
  ~ReplacingFile();

  // Creates the temporary file beside path with the given mode: 0, or -1.
  int Create(const MString& path, unsigned mode);
  // Buffered writes; a failure is remembered and reported by Commit.
  void Write(std::string_view bytes);
  void WriteUtf16le(std::u16string_view text);
  // Flushes, syncs and renames over the target: 0, or -1 (the target is
  // unchanged and the temporary file removed).
  int Commit();
  // The first half of Commit, for a caller that commits later on another
  // thread: writes what is buffered and starts the writeback of the whole
  // file. 0, or -1 when a write failed (Commit then fails too).
  int Finish();

 private:
  bool Flush();

  int mFd = -1;
  std::string mTarget;
  std::string mTemporary;
  std::string mPending;
  bool mFailed = false;
};

}  // namespace discinfofiles
