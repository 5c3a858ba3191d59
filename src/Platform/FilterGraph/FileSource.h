// CFileSource: a file as an asynchronous reader (positioned reads with
// pread), the upstream source of a pull-mode input pin.
#pragma once

#include <cstdint>
#include <string>

#include "AsyncReader.h"

class CFileSource : public IAsyncReader {
 public:
  CFileSource() = default;
  CFileSource(const CFileSource&) = delete;
  CFileSource& operator=(const CFileSource&) = delete;
  ~CFileSource() override;

  // Opens the file for reading; false (with errno's text in error) when it
  // cannot be opened or is not a regular file.
  bool Open(const std::string& path, std::string* error);
  void Close();

  HRESULT Length(int64_t* total, int64_t* available) override;
  // S_OK, S_FALSE when the file ended first (the rest of buffer zeroed),
  // VFW_E_WRONG_STATE without a file, or a read failure.
  HRESULT SyncRead(int64_t position, int32_t length, uint8_t* buffer) override;

 private:
  int mFd = -1;
  int64_t mSize = 0;
};
