// CTypedFile: the common base of the media file readers (MPEG audio, AC-3,
// DTS, AIFF, WAV and image files). It owns the reader's file object and a
// text with two numbers that a reader may be given through SetFile, and
// fixes the two virtual steps every reader has: taking a file
// name (MFileSpec) and extracting the file's attributes.
#pragma once

#include <cstdint>
#include <memory>

#include "File.h"

class MFileSpecWin;

class CTypedFile {
 public:
  CTypedFile();
  // A reader owns its open file: never copied.
  CTypedFile(const CTypedFile&) = delete;
  CTypedFile& operator=(const CTypedFile&) = delete;
  // Frees the text; the file object closes its file.
  virtual ~CTypedFile();

  // The file object takes the file name.
  virtual void SetFileSpec(MFileSpecWin& spec);
  // Reads the reader's own kind of attributes.
  virtual bool ExtractAttributes() = 0;

  // -1 when text is null or first equals second (the stored text and
  // numbers are kept); otherwise stores a copy of the text and the two
  // numbers and returns 0 (-1 when the copy cannot be made).
  int SetFile(const char* text, unsigned int first, unsigned int second);

  MFileUniv& GetFile() { return mFile; }
  // The stored text, null when none was given.
  const char* GetText() const { return mText.get(); }
  uint32_t GetFirst() const { return mFirst; }
  uint32_t GetSecond() const { return mSecond; }

 protected:
  MFileUniv mFile;
  std::unique_ptr<char[]> mText;
  uint32_t mFirst = 0;
  uint32_t mSecond = 0;
};
