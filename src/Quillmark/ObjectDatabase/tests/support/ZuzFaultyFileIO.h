// A file I/O double for crash-safety tests: it counts the operations that
// change files (writes, syncs, cuts, creations, removals, renames) and makes a
// chosen one fail, once or from then on, or calls a hook before each one (a
// test can stop the process there). It installs itself as the current file
// I/O while it lives (and puts back the one before it). Syncs are counted but
// not carried out: these tests are about processes that stop, not about
// power losses, and real syncs would only make them slow.
#pragma once

#include "ZuzFileIO.h"

#include <functional>

class CZuzFaultyFileIO : public CZuzFileIO {
 public:
  enum Kind : unsigned {
    kWrite = 1,
    kSync = 2,  // of a file or of a folder
    kTruncate = 4,
    kCreate = 8,  // an open that may create
    kRemove = 16,
    kRename = 32,  // renames and links
    kAll = 63,
  };

  CZuzFaultyFileIO();
  ~CZuzFaultyFileIO() override;

  // The k-th counted operation (from 1) of the kinds fails; with `sticky`
  // every later one of those kinds fails too. 0 fails nothing. Restarts
  // the count.
  void FailAt(uint64_t k, unsigned kinds = kAll, bool sticky = false);
  // Operations of the chosen kinds counted so far, and whether one failed.
  uint64_t GetCount() const { return m_count; }
  bool HasFailed() const { return m_failed; }
  // Called with the count and the kind before each counted operation.
  std::function<void(uint64_t, Kind)> onOperation;

  int Open(const std::string& path, int flags, unsigned mode) override;
  long Write(int descriptor, const void* bytes, size_t count, uint64_t offset) override;
  int Sync(int descriptor) override;
  int Truncate(int descriptor, uint64_t length) override;
  int Unlink(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Link(const std::string& from, const std::string& to) override;
  int SyncFolderOf(const std::string& path) override;

 private:
  // Counts the operation; true when it must fail (errno is then set).
  bool Fails(Kind kind);

  unsigned m_kinds = kAll;
  uint64_t m_failAt = 0;
  bool m_sticky = false;
  uint64_t m_count = 0;
  bool m_failed = false;
  CZuzFileIO* m_previous;
};
