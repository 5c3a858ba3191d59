// CZuzFileStream: the container stream whose bytes live in one file. It
// opens, creates, closes, flushes and sizes the file through the current
// text environment (ZuzTextEnv.h), performs the raw positioned transfers
// under the shared buffers, and answers the path questions of the stream.
#pragma once

#include "ZuzContainerStream.h"

#include <memory>
#include <vector>
#include <string>

class CZuzJournal;

class CZuzFileStream : public CZuzContainerStream {
 public:
  static constexpr uint32_t kClassID = 0x87000001;
  // What GetPhysicalLength answers while no file is open.
  static constexpr uint32_t kClosedLength = 256;

  CZuzFileStream();
  ~CZuzFileStream() override;

  uint32_t GetClassID() override { return kClassID; }
  // Opens the file at the path with the access word (ZuzStream.h); the
  // logical and the committed length become the file's length.
  void Open(uint32_t access) override;
  // Deletes an existing file of the path and makes an empty one; the file
  // is not left open.
  void CreateFile() override;
  // Writes and releases the stream's buffers, then closes the file.
  void Close() override;
  // Writes the changed buffers; with toDisk the system flushes the file.
  void Flush(bool toDisk) override;
  bool IsOpen() override { return m_descriptor >= 0; }

  uint32_t GetPhysicalLength() override;
  const char16_t* GetPath() override;
  std::u16string GetFileName() override;
  std::string GetFileNameNarrow() override;
  std::u16string GetPathName() override;
  std::string GetPathNameNarrow() override;
  void SetPath(const char16_t* path) override;
  // The path passed through the 8-bit code page and back.
  void SetNativePath(const char16_t* path) override;
  void SetPathNarrow(const char* path) override;
  bool FileExists() override;
  void DeleteFile() override;
  void ReadAt(void* destination, uint64_t offset, uint32_t length) override;
  void WriteAt(const void* source, uint64_t offset, uint32_t length) override;

  // ---- crash-safe commits (ZuzJournal.h) ----------------------------------
  // From BeginCommit to EndCommit the committed bytes of the file change
  // only under a rollback journal beside it ("<path>-journal"): reads see
  // the commit's writes, lengths set physically take effect, and Flush(true)
  // leaves the syncing to EndCommit. EndCommit writes the stream's changed
  // buffers, then the file, syncs it and removes the journal (the commit
  // point); when that fails the file is rolled back to its state at
  // BeginCommit (or, when even that fails, at the next open or commit), the
  // stream's buffers are dropped, both lengths become the committed one, and
  // the error is raised. When only the folder sync after removing the
  // journal fails, the commit stands (the file is consistent and holds it)
  // and "File flush failed!" is raised all the same, since a
  // power loss could still bring the journal back and roll the commit
  // back. AbortCommit rolls back the same way without
  // writing. A commit needs a file open for writing; BeginCommit during a
  // commit does nothing. Open rolls back a journal left by a crash first;
  // CreateFile removes one.
  void BeginCommit();
  void EndCommit();
  void AbortCommit();
  bool IsCommitting() const { return m_journal != nullptr; }

 protected:
  void ResizeStorage(uint32_t length) override;
  // During a commit, the whole blocks its growth of the file added (see
  // SZeroBlocks).
  bool TakeZeroBlock(uint32_t offset) override;

 private:
  uint32_t ReadFileLength();
  std::string NativePath() const;
  // Rolls the journal back after a failed commit and resets the stream.
  void RollBackCommit();

  // Read-ahead outside commits: small reads are served from windows of
  // the file read at once, forgotten at any write, resize or commit. A
  // walk through an index reads its nodes, the records they lead to and
  // the nodes of another index at once, each in order: each of those
  // walks keeps a window of its own.
  struct SWindow {
    uint64_t start = 0;
    uint32_t length = 0;
    // When the window last served a read.
    uint64_t used = 0;
    // Allocated at the window's first read and not cleared: its bytes are
    // read before use. A window is small enough to come from memory the
    // heap already holds, where one block for all of them was mapped anew
    // for every stream.
    std::unique_ptr<uint8_t[]> bytes;
    bool Holds(uint64_t offset, uint32_t count) const {
      return length > 0 && offset >= start && offset + count <= start + length;
    }
  };
  bool ReadFromWindow(void* destination, uint64_t offset, uint32_t length);
  void ForgetWindow() {
    for (SWindow& window : m_windows) window.length = 0;
  }

  // The blocks a commit's growth of the file added: when the commit's
  // first change of the file makes it longer, the whole blocks from its
  // old end to its new length read as zeros (the file was that long when
  // the journal began). A block is taken by the first buffer given it or
  // by a write reaching it, and is then no longer known; the range
  // shrinks with the file and is forgotten when the commit ends.
  struct SZeroBlocks {
    uint64_t from = 0;
    uint64_t end = 0;
    // Whether the next resize may still set the range: nothing was
    // written or resized since the journal began.
    bool mayStart = false;
    std::vector<uint64_t> taken;
    bool Holds(uint64_t offset) const { return offset >= from && offset < end; }
    // Answers whether the block was not taken before.
    bool Take(uint64_t offset);
  };
  SZeroBlocks m_zeroBlocks;
  SWindow m_windows[4];
  uint64_t m_windowClock = 0;
  std::unique_ptr<CZuzJournal> m_journal;
  // A rollback failed: the journal stays for the next commit or open.
  bool m_rollbackPending = false;

  int m_descriptor = -1;
  bool m_hasPath = false;
  std::u16string m_path;
};
