// CZuzFileIO: the system calls under the engine's file writes, behind one
// small interface. The file stream's raw transfers, the rollback journal
// (ZuzJournal.h) and the safe replacement of files (ZuzSafeFile.h) all call
// the current one, so a test can install a double that fails the k-th write
// or sync, or stops the process there, and so prove that every commit ends in
// the old or the new state of the file.
//
// Each operation answers what the system call answers: -1 (or a negative
// count) with errno set on failure. The helpers below turn failures into the
// engine's errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CZuzFileIO {
 public:
  virtual ~CZuzFileIO() = default;

  virtual int Open(const std::string& path, int flags, unsigned mode);
  virtual long Read(int descriptor, void* bytes, size_t count, uint64_t offset);
  virtual long Write(int descriptor, const void* bytes, size_t count, uint64_t offset);
  // Makes the file's bytes and length durable.
  virtual int Sync(int descriptor);
  virtual int Truncate(int descriptor, uint64_t length);
  virtual int Close(int descriptor);
  virtual int Unlink(const std::string& path);
  // Moves a file, replacing an existing file of the new name.
  virtual int Rename(const std::string& from, const std::string& to);
  // A second name for a file; an existing name is never replaced.
  virtual int Link(const std::string& from, const std::string& to);
  // Makes the entries of the folder holding the path durable (a created,
  // renamed or removed name).
  virtual int SyncFolderOf(const std::string& path);

  static CZuzFileIO& GetCurrent();
  // Installs an implementation (null: the plain system calls again). The
  // caller keeps ownership.
  static void SetCurrent(CZuzFileIO* io);
};

// Reads or writes all `length` bytes at the offset through the current I/O,
// going on after partial transfers; a failure or a transfer that stops short
// raises the message (a short one with EIO).
void ZuzReadAll(int descriptor, void* destination, uint64_t offset, uint64_t length, const char* message);
void ZuzWriteAll(int descriptor, const void* source, uint64_t offset, uint64_t length, const char* message);
// The folder part of a path ("." when it has none).
std::string ZuzFolderOf(const std::string& path);
