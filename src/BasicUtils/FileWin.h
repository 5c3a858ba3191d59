// MFileWin: the second implementation of the abstract MFile, on the plain
// buffered file CBufferedFile. Its results differ from MFileUniv's: 1 for
// success and 0 for failure (positions and counts as they are). It opens
// only existing files (FCreate makes one), keeps its own open and closed
// state in the buffered file, and reads and writes through its own
// FRead/FWrite/FSeek/FTell overloads; the MFile operations it does not
// override (FRead(char*), FWrite, FSeek64, FTell64, FGets, FPuts, FStat)
// keep the base answers (-1) when called through MFile.
// Positions and sizes are 64-bit inside; the 32-bit FSeek and FTell
// refuse a position that does not fit in 32 bits.
#pragma once

#include <cstdint>

#include "BufferedFile.h"
#include "File.h"

class MFileWin : public CBufferedFile, public MFile {
 public:
  MFileWin() = default;
  ~MFileWin() override;

  // Creates or truncates the held path and closes it again; 1 or 0.
  int32_t FCreate() override;
  // Nothing; 0.
  int32_t FDelete() override { return 0; }
  using MFile::FOpen;
  // Modes 0 and 1 read only, 2 write only, 9 read and write, any other
  // read and write with no sharing restriction. Never creates; 1 or 0.
  int32_t FOpen(file_open_t mode) override;
  // The new position, or -1 (closed, failed, or beyond 32 bits).
  int32_t FSeek(int32_t offset, file_seek_t origin) override;
  // The position into the reference; 1, or 0 (closed or beyond 32 bits).
  int32_t FTell(int32_t& position) override;
  void FClose() override;
  // The file's times in local time; a zero CDateTime when they cannot be
  // read (the open file's status, else the held path's).
  CDateTime GetCreateTime() override;
  CDateTime GetModifyTime() override;
  CDateTime GetAccessTime() override;
  // The length of the open file; -1 when closed.
  int64_t GetSize() override;

  // These two hide MFile's FRead(char*) and FWrite on purpose (see the top
  // of the file): a direct call with any buffer reaches them, a call
  // through MFile keeps the base answer. Bringing the base overloads in
  // (or overriding them) would send a direct call with a char buffer to
  // the base, so the compiler's warning about hiding is quietened here
  // alone.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  // The bytes read (0 at the end or on failure).
  virtual int32_t FRead(void* buffer, int32_t count);
  // The count given, or 0 when the write failed.
  virtual int32_t FWrite(const void* buffer, int32_t count);
#pragma GCC diagnostic pop
  // The new 64-bit position, or -1.
  virtual int64_t FSeek(int64_t offset, file_seek_t origin);
  // The 64-bit position into the reference; 1, or 0 when closed.
  virtual int32_t FTell(int64_t& position);

 private:
  enum class Stamp { kCreated, kModified, kAccessed };
  CDateTime GetTime(Stamp which);
};
