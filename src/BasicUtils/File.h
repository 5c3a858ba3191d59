// Files. MFile is the abstract file that every file class of the system
// implements; MFileUniv is the workhorse every deliverable holds. It works
// in one of two ways chosen by the open mode:
//  - modes 0..9: a descriptor with a buffered stream over it (text and
//    binary reading and writing, 8-bit and UTF-16 lines, 64-bit seeks);
//  - modes 11..14 ("handle mode"): a descriptor for sector I/O in units of
//    2048 bytes, whose positioned reads and writes run on the file's own
//    I/O thread ("overlapped" transfers: started now, waited for later
//    through their event). Modes 13 and 14 open with O_DIRECT where the
//    file system accepts it (buffered otherwise, with the same results).
//    The writing modes 11 and 12 go through the cache and are written
//    behind: each write's writeback starts once the write has completed,
//    and what lies more than a window behind is waited for and dropped
//    from the cache, so a long stream keeps the device busy without
//    filling the cache, and little is left to write at the end.
//    Whatever the mode, closing a written file flushes it to the disk.
// It also appends whole files to a handle-mode file with two buffers, so
// that reading the next piece overlaps writing the last one (the disc
// image writer's concatenation).
//
// Results: 0, a count or a position on success and -1 on failure; the
// overlapped operations return an errno value (0 when started). Text modes
// read lines that end in LF or CR LF alike and write LF.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <cstdio>

#include "DateTime.h"
#include "FileSpec.h"

struct stat;

class CTransferEvent;
struct STransferRecord;

class MFile {
 public:
  enum file_open_t : int32_t {
    kReadText = 0,
    kReadBinary = 1,
    kCreateBinary = 2,     // create or truncate
    kCreateBinaryToo = 3,  // same as 2
    kCreateText = 4,       // create or truncate
    kEndBinary = 5,        // open or create, placed at the end
    kEndBinaryToo = 6,     // same as 5
    kReadWriteText = 7,    // open or create
    kEndText = 8,          // open or create, placed at the end
    kReadWriteBinary = 9,  // open or create
    kRefused = 10,
    kHandleWriteCreate = 11,  // always created (truncated)
    kHandleWriteOpen = 12,    // opened or created
    kHandleRead = 13,         // existing
    kHandleReadWrite = 14,    // existing
  };
  enum file_seek_t : int32_t { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };

  MFile() = default;
  // Open files are never copied (a copy would share the descriptor).
  MFile(const MFile&) = delete;
  MFile& operator=(const MFile&) = delete;
  virtual ~MFile();

  virtual void SetFileSpec(const MFileSpecWin& spec) { mFileSpec = spec; }
  virtual MFileSpecWin& GetFileSpec() { return mFileSpec; }
  virtual int32_t FCreate() { return -1; }
  virtual int32_t FDelete() { return -1; }
  virtual int32_t FOpen(const MFileSpecWin& spec, file_open_t mode);
  virtual int32_t FOpen(file_open_t) { return -1; }
  virtual int32_t FRead(char*, int32_t) { return -1; }
  virtual int32_t FWrite(const char*, int32_t) { return -1; }
  virtual int32_t FSeek(int32_t, file_seek_t) { return -1; }
  virtual int64_t FSeek64(int64_t, file_seek_t) { return -1; }
  virtual int64_t FTell64(int64_t&) { return -1; }
  virtual int32_t FTell(int32_t&) { return -1; }
  virtual int32_t FGets(char*, int32_t) { return -1; }
  virtual int32_t FPuts(const char*) { return -1; }
  virtual void FClose() {}
  virtual int32_t FStat(const MFileSpecWin&, struct stat&) { return -1; }
  virtual int32_t FStat(struct stat&) { return -1; }
  virtual CDateTime GetCreateTime() { return CDateTime(); }
  virtual CDateTime GetModifyTime() { return CDateTime(); }
  virtual CDateTime GetAccessTime() { return CDateTime(); }
  virtual int64_t GetSize() { return -1; }
  virtual MString GetFilePath() { return mFileSpec.GetFilePath(); }

  // True when the file's status can be read.
  static bool FileExist(const MString& path);

 protected:
  MFileSpecWin mFileSpec;
};

class CTransferQueue;
struct SConcatState;

class MFileUniv : public MFile {
 public:
  static constexpr int32_t kSectorSize = 2048;

  MFileUniv();
  ~MFileUniv() override;

  using MFile::FOpen;
  int32_t FCreate() override;
  // Single files are removed through the path functions: nothing, 0.
  int32_t FDelete() override { return 0; }
  int32_t FOpen(file_open_t mode) override;
  virtual int32_t FOpen(const char16_t* path, file_open_t mode);
  int32_t FOpen(const MString& path, file_open_t mode) { return FOpen(path.c_str(), mode); }
  int32_t FRead(char* buffer, int32_t count) override;
  int32_t FWrite(const char* buffer, int32_t count) override;
  int32_t FSeek(int32_t offset, file_seek_t origin) override;
  int64_t FSeek64(int64_t offset, file_seek_t origin) override;
  // Stores the 64-bit position; returns it below 2147483647, else -1. In
  // handle mode 0 and the reference is left alone.
  int64_t FTell64(int64_t& position) override;
  int32_t FTell(int32_t& position) override;
  // One 8-bit line of at most n - 1 bytes, its line feed kept; 0, or -1 at
  // the end of the file.
  int32_t FGets(char* buffer, int32_t n) override;
  int32_t FPuts(const char* text) override;
  void FClose() override;
  int32_t FStat(const MFileSpecWin& spec, struct stat& status) override;
  int32_t FStat(struct stat& status) override;
  int64_t GetSize() override;

  virtual int32_t FReadVoid(void* buffer, int32_t itemSize, int32_t itemCount);
  virtual int32_t FWriteVoid(const void* buffer, int32_t itemSize, int32_t itemCount);
  // One 8-bit line (ANSI code page) as UTF-16 in a buffer of n characters;
  // a longer line comes in pieces of n - 1 characters. 0, or -1 at the end.
  virtual int32_t FGetts(char16_t* buffer, int32_t n);
  virtual int32_t FPutts(const char16_t* text);
  // Lines of 16-bit little-endian characters (binary modes); the line feed
  // is kept. 0, or -1 at the end.
  virtual int32_t FGettsForUnicodeFile(char16_t* buffer, int32_t n);
  virtual int32_t FPuttsForUnicodeFile(const char16_t* text);
  virtual int32_t FStat(const char16_t* path, struct stat& status);

  // Sector I/O (handle mode). A read at offset with r = offset % 2048 reads
  // the whole sectors holding the wanted bytes into the block that starts
  // r bytes before buffer (which must be there, aligned to 2048 when the
  // transfer is to bypass the cache, with room for the rounded length);
  // the wanted bytes start at buffer. Writes are made as given. 0 when the
  // transfer was started, else an errno value.
  int32_t FReadOverlapped(int64_t offset, char* buffer, int32_t count, STransferRecord* record,
                          CTransferEvent* event);
  int32_t FWriteOverlapped(int64_t offset, const char* buffer, int32_t count, STransferRecord* record,
                           CTransferEvent* event);
  // Waits at most seconds for the event and resets it: 0 when the transfer
  // completed, 258 when the time ran out, 0xFFFFFFFF when the wait failed.
  static uint32_t FWaitOverlappedCompletion(CTransferEvent* event, int32_t seconds);
  static constexpr uint32_t kWaitTimeout = 258;
  static constexpr uint32_t kWaitFailed = 0xFFFFFFFF;
  int32_t GetSectorRemainder() const { return mSectorRemainder; }

  // Ends the file at the descriptor's position (modes 0..9).
  int32_t FSetEndOfFile();
  // Sets the file's length (any open mode).
  int32_t FSetFileSize(int64_t size);
  // Starts reading length bytes at offset into the cache without waiting
  // (any open mode), so that scattered reads that follow find them there;
  // 0, or -1 when refused.
  int32_t FPrefetch(int64_t offset, int64_t length);
  // A handle-mode file written through the cache keeps its written bytes
  // there once they are on the disk, instead of dropping them behind the
  // write-behind window: for a file read again at once (a VOB whose
  // navigation packs are patched and which the layout copies next), which
  // would otherwise be read back from the disk. The kernel still reclaims
  // the clean pages when memory runs short.
  void FKeepWrittenInCache();

  // Concatenation onto this handle-mode file: two page-aligned buffers of
  // unit x 2048 bytes (the second made when a file first needs it); writes
  // start at start and carry on from call to call.
  int32_t ConcatInitialize(long unit, int64_t start);
  // Appends the whole file at path, zero-filled up to a multiple of unit,
  // and reports progress in sectors (CThreadStatus). 0; -1 on failure (with
  // the system's text for the error); the errno value when the source's
  // size cannot be read. A stop set by another thread ends the copy early
  // with 0, after every transfer of the call has finished.
  int32_t ConcatFile(const char16_t* path, long unused, std::atomic<bool>& stop, long unused2 = 0);
  // Appends size bytes of the open file source the same way (the caller
  // keeps the descriptor): a caller that knows the size saves reading it
  // again. kConcatSizeChanged, with nothing reported, when the file holds
  // fewer or more bytes than size.
  int32_t ConcatFile(int source, int64_t size, std::atomic<bool>& stop);
  static constexpr int32_t kConcatSizeChanged = -2;
  // The kernel's copy: ConcatFile hands a file's whole units that it does
  // not gather to the kernel (copy_file_range), so that they never pass
  // through this process's memory (where the file system can, they are
  // shared, not copied). Where the kernel will not copy (another file
  // system, a file system or kernel without it) the file goes on through
  // the buffers, as does its last unit when it is not whole. Off until
  // set; the transfers are written behind as the buffers' are.
  void ConcatSetKernelCopy(bool on);
  // The function that makes the kernel's copy, with copy_file_range's
  // arguments and answers: copy_file_range itself unless set (null sets
  // it back). Process-wide; tests set one that refuses or stops short.
  using KernelCopyFunction = ssize_t (*)(int in, off_t* inOffset, int out, off_t* outOffset, size_t length,
                                         unsigned int flags);
  static void SetKernelCopyFunction(KernelCopyFunction copy);
  // Appends count bytes (at most one buffer) the same way and waits.
  int32_t ConcatBufferSynchronously(const char* data, long count);
  // Gathering: appended buffers and files that fit in a quarter of a
  // buffer are collected in memory and written a buffer at a time (a
  // tree of many small files then costs one write per buffer, not one per
  // file); ConcatFlush, a larger file and FClose write what is gathered.
  void ConcatSetGathering(bool on);
  // Writes what is gathered and waits: 0, or -1 on failure.
  int32_t ConcatFlush();
  // Whether a file of size bytes is gathered whole (see above).
  bool ConcatGathers(int64_t size) const;
  // A small file for ConcatGatherFiles: its name relative to a folder
  // descriptor (or a whole path) and the size it was listed with.
  struct SGatherSource {
    int folder = -1;
    const char* name = nullptr;
    int64_t size = 0;
  };
  // Appends several small files (each one that ConcatGathers) in order,
  // each as ConcatFile would, opened, read and closed many at a time (see
  // BatchFileReader): a tree of small files costs a system call or two a
  // batch instead of two or three a file. 0 when all were appended; else the
  // first `done` were, and the next one failed: kConcatOpenFailed with
  // errno set when it could not be opened, kConcatSizeChanged (nothing
  // reported) when its bytes were not its size, -1 after the system's
  // text for a failed read or write.
  int32_t ConcatGatherFiles(const SGatherSource* sources, size_t count, size_t& done);
  static constexpr int32_t kConcatOpenFailed = -3;
  // The running write offset of the concatenation (gathered bytes count).
  int64_t GetConcatOffset() const;
  // The system's error number of the concatenation's failed write, 0 while
  // none failed (a failed read of a source is its own fault).
  int GetConcatWriteError() const;

  // The read cache (not used by the system's own callers).
  int32_t GetIdealCacheSize();
  void ResetCache();
  void ReadCache();
  void ReadPhysicalOffset();
  void SyncLogicalOffset();

  // Whether handle-mode reading opens may bypass the cache (O_DIRECT). On
  // by default; off forces the buffered path everywhere (tests, benchmarks).
  static void SetUnbufferedIoAllowed(bool allowed);
  static bool IsUnbufferedIoAllowed();
  // Whether this handle-mode file bypasses the cache now.
  bool IsUnbuffered() const;
  // Transfers started and not yet completed on this file.
  int32_t GetPendingTransfers() const;

  bool IsHandleMode() const { return mHandleMode != 0; }
  file_open_t GetOpenMode() const { return mOpenMode; }
  int64_t GetSizeAtOpen() const { return mSizeAtOpen; }
  // Why the last FOpen failed (the system's error number), 0 after one
  // that succeeded. A failed open prints nothing: the caller tells the
  // user when the file matters, and stays silent when a missing file is
  // expected (a side file that is built anew).
  int GetOpenError() const { return mOpenError; }

 protected:
  // The stream, in step with the descriptor (after descriptor calls).
  FILE* StreamForUse();
  // The descriptor, in step with the stream (after stream calls).
  int DescriptorForUse();

 private:
  friend struct SConcatState;
  int32_t OpenDescriptor(file_open_t mode);
  // direct: whether a reading mode may bypass the cache (O_DIRECT).
  int32_t OpenHandle(file_open_t mode, bool direct);
  // here: the caller waits for it at once, so it may run on the caller's
  // thread when nothing else is queued.
  enum class Transfer : uint8_t { kRead, kWrite };
  int32_t StartTransfer(Transfer direction, int64_t offset, char* data, int64_t length,
                        STransferRecord* record, CTransferEvent* event, bool report, bool here = false);
  // Appends the file's whole units from readOffset on by the kernel's
  // copy, advancing readOffset and the write offset by what was copied;
  // stops at a stop, or where the kernel will not copy (the rest is left
  // to the buffers). 0, or the concatenation's error recorded.
  int32_t ConcatByKernel(int source, int64_t size, std::atomic<bool>& stop, int64_t& readOffset);
  void CloseHandle();
  // Gathers one small file whole (see ConcatSetGathering): as ConcatFile.
  int32_t GatherFile(int source, int64_t size);
  // Takes a small file just read at the gathering point: zero-filled to
  // the unit and counted when got is its size; else the read's error (or
  // a size change) recorded and returned as ConcatResult gives it.
  int32_t KeepGathered(int64_t size, int64_t got, int readError);
  // The result of a concatenation from its recorded error (reported).
  int32_t ConcatResult();

  enum class Access : uint8_t { kNone, kStream, kDescriptor };

  uint8_t* mCache = nullptr;
  int64_t mPhysicalOffset = 0;
  int64_t mLogicalOffset = 0;
  int32_t mCacheFill = 0;
  FILE* mStream = nullptr;
  int mDescriptor = -1;
  file_open_t mOpenMode = kReadText;
  int32_t mHandleMode = 0;
  int64_t mSizeAtOpen = 0;
  int32_t mSectorRemainder = 0;
  bool mTextMode = false;
  Access mLastAccess = Access::kNone;
  std::unique_ptr<SConcatState> mConcat;
  std::unique_ptr<CTransferQueue> mQueue;
  int mHandle = -1;
  int mOpenError = 0;
};
