// MFile and MFileUniv: descriptor-and-stream files, sector I/O on the file's
// own I/O thread, and the double-buffered concatenation.
#include "File.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <utility>

#include "BatchFileReader.h"
#include "Clock.h"
#include "MessageAction.h"
#include "ThreadStatus.h"
#include "TransferEvent.h"
#include "UStringUtils.h"

namespace {

std::atomic<bool> sUnbufferedAllowed{true};

ssize_t SystemKernelCopy(int in, off_t* inOffset, int out, off_t* outOffset, size_t length,
                         unsigned int flags) {
  return ::copy_file_range(in, inOffset, out, outOffset, length, flags);
}
std::atomic<MFileUniv::KernelCopyFunction> sKernelCopy{&SystemKernelCopy};

// The answers of a kernel that will not copy between these files, as
// opposed to a failed copy: the files are on different file systems, the
// file system or the kernel has no such copy, or the descriptors do not
// suit it.
bool IsKernelCopyRefused(int error) {
  return error == EXDEV || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

MString ErrorText(int error) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may not be in buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return MString::FromUtf8(text ? text : "");
}

void ReportFailure(const char16_t* format, int error) {
  MString text;
  text.Format(format, ErrorText(error));
  CMessageAction::Error(nullptr, text);
}

int64_t RoundUp(int64_t value, int64_t unit) { return unit <= 0 ? value : (value + unit - 1) / unit * unit; }

bool IsDirectDescriptor(int descriptor) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  return flags >= 0 && (flags & O_DIRECT) != 0;
}

// Page-aligned memory; a block of 2 MiB or more is aligned to 2 MiB and
// asks for huge pages. Each first touch of a fresh page costs a fault (some
// microseconds, far more in a virtual machine), so a 4 MiB buffer in small
// pages costs a thousand of them; in huge pages it costs two. Where the
// kernel has none to give, the block stays in small pages.
uint8_t* AllocatePages(int64_t size) {
  constexpr size_t kHugePage = size_t{2} << 20;
  if (size <= 0) return nullptr;
  const size_t bytes = static_cast<size_t>(size);
  const bool huge = bytes >= kHugePage;
  void* block = nullptr;
  if (posix_memalign(&block, huge ? kHugePage : 4096, bytes) != 0) return nullptr;
  if (huge) ::madvise(block, bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
  return static_cast<uint8_t*>(block);
}

}  // namespace

// --- Transfer events -----------------------------------------------------------

void CTransferEvent::Set(std::atomic<int32_t>* countDown) {
  // Notified under the lock: a waiter that returns (and may destroy the
  // event) cannot do so before this call is done with it.
  std::lock_guard lock(mMutex);
  if (countDown) countDown->fetch_sub(1);
  mSet = true;
  mChanged.notify_all();
}

void CTransferEvent::Reset() {
  std::lock_guard lock(mMutex);
  mSet = false;
}

bool CTransferEvent::IsSet() const {
  std::lock_guard lock(mMutex);
  return mSet;
}

bool CTransferEvent::Wait(int64_t milliseconds) const {
  std::unique_lock lock(mMutex);
  if (milliseconds < 0) {
    mChanged.wait(lock, [this] { return mSet; });
    return true;
  }
  // Timed waits read the clock in use, so that a test's fake clock can end
  // them without waiting for real.
  CClock& clock = CClock::Get();
  const int64_t deadline = clock.NowMilliseconds() + milliseconds;
  return clock.WaitUntil(lock, mChanged, deadline, [this] { return mSet; });
}

// --- The I/O thread of a handle-mode file --------------------------------------

struct STransfer {
  bool write = false;
  int64_t offset = 0;
  char* data = nullptr;
  int64_t length = 0;
  STransferRecord* record = nullptr;
  CTransferEvent* event = nullptr;
  bool report = true;  // sector messages for failures
  // A write by the kernel's copy: the bytes of this descriptor from
  // sourceOffset on (data is not read).
  int source = -1;
  int64_t sourceOffset = 0;
};

// Runs the positioned reads and writes of one descriptor in the order they
// were started, on a thread of its own that starts with the first transfer.
//
// Writes through the cache are written behind by a second thread, so that
// the transfer thread only copies the bytes into the cache: each range
// written is handed to it (from the first kSettleStep bytes of the file
// on), which starts its writeback at once, and every
// kSettleStep bytes it makes the file's data durable (fdatasync: the
// writeback waited for and the device's own write cache flushed) and
// drops the settled ranges from the cache. A long stream so reaches the
// disk while it is being made (a device with a write cache of its own
// would otherwise hold the whole stream back for the close's flush), keeps
// the device busy with several requests at once (a transfer that bypasses
// the cache waits for the device alone), never piles up enough unwritten
// pages for the kernel to hold its writer back, and leaves only what was
// written since the last step to flush when it is closed. The transfer
// thread waits while more than kWriteBehindWindow bytes are written and
// not yet settled, so the cache holds at most the window of a stream
// however long it is. A failed writeback or flush fails every later write
// of the file and its close.
class CTransferQueue {
 public:
  // Each flush costs some milliseconds besides its bytes' transfer: a step
  // of 32 MiB keeps that a small part of the stream's time, and a window
  // of four steps lets the writer go on while one step settles.
  static constexpr int64_t kSettleStep = 32 << 20;
  static constexpr int64_t kWriteBehindWindow = 4 * kSettleStep;
  static constexpr int64_t kGatherStep = 4 << 20;

  // cached: a descriptor of the same file through the cache, for a
  // descriptor that bypasses it (-1 for none); the queue closes it.
  explicit CTransferQueue(int descriptor, int cached = -1) : mDescriptor(descriptor), mCached(cached) {}
  CTransferQueue(const CTransferQueue&) = delete;
  CTransferQueue& operator=(const CTransferQueue&) = delete;
  ~CTransferQueue() {
    Shutdown();
    if (mCached >= 0) ::close(mCached);
  }

  void KeepSettled() { mKeepSettled.store(true); }

  void Submit(const STransfer& transfer) {
    mPending.fetch_add(1);
    {
      std::lock_guard lock(mMutex);
      mQueue.push_back(transfer);
      if (!mThread.joinable()) mThread = std::thread([this] { Run(); });
    }
    mWake.notify_one();
  }

  // Runs a transfer that its caller waits for at once on the caller's own
  // thread when nothing is queued or running (two thread switches less a
  // transfer: what a run of small files costs most), else queues it; its
  // record and event are completed either way.
  void RunOrSubmit(const STransfer& transfer) {
    {
      std::lock_guard lock(mMutex);
      if (mStopping || mBusy || !mQueue.empty()) {
        mPending.fetch_add(1);
        mQueue.push_back(transfer);
        if (!mThread.joinable()) mThread = std::thread([this] { Run(); });
        mWake.notify_one();
        return;
      }
      mBusy = true;
    }
    mPending.fetch_add(1);
    Execute(transfer);
    {
      std::lock_guard lock(mMutex);
      mBusy = false;
    }
    mWake.notify_one();
  }

  // Cancels what has not started (completed with ECANCELED), lets the
  // running transfer finish, and ends both threads; the writeback started
  // is left to the close's flush.
  void Shutdown() {
    std::deque<STransfer> cancelled;
    {
      std::lock_guard lock(mMutex);
      mStopping = true;
      cancelled.swap(mQueue);
    }
    mWake.notify_one();
    for (STransfer& transfer : cancelled) Complete(transfer, ECANCELED, 0);
    if (mThread.joinable()) mThread.join();
    {
      std::lock_guard lock(mBehindMutex);
      mBehindStopping = true;
    }
    mBehindWake.notify_all();
    if (mBehindThread.joinable()) mBehindThread.join();
  }

  int32_t Pending() const { return mPending.load(); }

  // The errno value of the first failed writeback or flush, else 0.
  int WritebackError() const { return mWritebackError.load(); }

 private:
  void Run() {
    for (;;) {
      STransfer transfer;
      {
        std::unique_lock lock(mMutex);
        mWake.wait(lock, [this] { return mStopping || (!mQueue.empty() && !mBusy); });
        if (mQueue.empty()) return;
        transfer = mQueue.front();
        mQueue.pop_front();
        mBusy = true;
      }
      Execute(transfer);
      std::lock_guard lock(mMutex);
      mBusy = false;
    }
  }

  // Whether the cache held the whole range of a read that would bypass it,
  // now copied from it. A read of bytes the cache holds (a file just
  // written, analysed or read) so costs no device transfer, while a read
  // of bytes it lacks still bypasses it and leaves it as it was.
  bool ReadFromCache(const STransfer& t) {
    if (mCached < 0 || t.length <= 0 || !IsDirect()) return false;
    iovec piece{t.data, static_cast<size_t>(t.length)};
    ssize_t n = 0;
    do {
      n = ::preadv2(mCached, &piece, 1, t.offset, RWF_NOWAIT);
    } while (n < 0 && errno == EINTR);
    return n == t.length;
  }

  // The kernel's copy of a transfer's range: the bytes copied, and the
  // errno value of a failure (or of the kernel's refusal).
  int64_t KernelCopy(const STransfer& t, int& error) {
    const MFileUniv::KernelCopyFunction copy = sKernelCopy.load();
    int64_t done = 0;
    error = 0;
    while (done < t.length) {
      off_t in = t.sourceOffset + done;
      off_t out = t.offset + done;
      const ssize_t n = copy(t.source, &in, mDescriptor, &out, static_cast<size_t>(t.length - done), 0);
      if (n < 0) {
        if (errno == EINTR) continue;
        error = errno;
        break;
      }
      if (n == 0) break;  // the source ended
      done += n;
    }
    return done;
  }

  // One attempt: the bytes moved, and the errno value of a failure.
  int64_t Attempt(const STransfer& t, int& error) {
    if (t.source >= 0) return KernelCopy(t, error);
    int64_t done = 0;
    error = 0;
    if (!t.write && ReadFromCache(t)) return t.length;
    while (done < t.length) {
      const size_t want = static_cast<size_t>(t.length - done);
      const ssize_t n = t.write ? ::pwrite(mDescriptor, t.data + done, want, t.offset + done)
                                : ::pread(mDescriptor, t.data + done, want, t.offset + done);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EINVAL && DropDirect()) continue;  // not aligned for O_DIRECT
        error = errno;
        return done;
      }
      done += n;
      // A short read of a regular file is its end; writes go on.
      if (n == 0 || (!t.write && static_cast<size_t>(n) < want)) break;
    }
    return done;
  }

  // Switches the descriptor to the buffered path; false when it was on it.
  bool DropDirect() {
    const int flags = ::fcntl(mDescriptor, F_GETFL);
    if (flags < 0 || !(flags & O_DIRECT)) return false;
    return ::fcntl(mDescriptor, F_SETFL, flags & ~O_DIRECT) == 0;
  }

  bool IsDirect() const { return IsDirectDescriptor(mDescriptor); }

  // Gathers the range just written through the cache with the ranges it
  // continues, and hands a gathered range of kGatherStep bytes (or one
  // that the next write does not continue) to the write-behind thread: a
  // run of small writes (a tree of small files) so starts a few large
  // writebacks, not one per write. Waits while the window is full.
  void WriteBehind(int64_t offset, int64_t length) {
    if (length <= 0) return;
    if (mGatherLength > 0 && offset == mGatherStart + mGatherLength) {
      mGatherLength += length;
    } else {
      if (mGatherLength > 0) HandBehind(mGatherStart, mGatherLength);
      mGatherStart = offset;
      mGatherLength = length;
    }
    if (mGatherLength < kGatherStep) return;
    HandBehind(mGatherStart, mGatherLength);
    mGatherLength = 0;
  }

  void HandBehind(int64_t offset, int64_t length) {
    if (IsDirect()) return;
    // A file shorter than a settle step is left to the close's flush: its
    // writeback started early would only contend with its own writing (on
    // a 27 MB image of 3000 small files it cost a fifth of the run), and
    // no second thread is started for it. Once the written ranges reach a
    // step, their whole span is handed on at once and settled like any
    // other step.
    if (!mBehindStarted) {
      mHeldStart = mHeldBytes == 0 ? offset : std::min(mHeldStart, offset);
      mHeldEnd = std::max(mHeldEnd, offset + length);
      mHeldBytes += length;
      if (mHeldBytes < kSettleStep) return;
      mBehindStarted = true;
      offset = mHeldStart;
      length = mHeldEnd - mHeldStart;
    }
    std::unique_lock lock(mBehindMutex);
    if (mBehindRefused) return;
    mWritten.push_back({offset, length});
    mUnsettledBytes += length;
    if (!mBehindThread.joinable()) mBehindThread = std::thread([this] { RunBehind(); });
    mBehindWake.notify_all();
    mBehindWake.wait(lock, [this] { return mUnsettledBytes <= kWriteBehindWindow || mBehindRefused; });
  }

  // The write-behind thread: starts the writeback of each range handed to
  // it and settles them a step at a time.
  void RunBehind() {
    std::deque<std::pair<int64_t, int64_t>> started;
    int64_t startedBytes = 0;
    for (;;) {
      std::deque<std::pair<int64_t, int64_t>> fresh;
      {
        std::unique_lock lock(mBehindMutex);
        mBehindWake.wait(lock, [this] { return mBehindStopping || !mWritten.empty(); });
        if (mWritten.empty()) return;
        fresh.swap(mWritten);
      }
      for (const auto& [start, size] : fresh) {
        // Refused where the file system has no writeback of its own (a
        // pipe, a device): the close's flush remains, and nothing is held.
        if (::sync_file_range(mDescriptor, start, size, SYNC_FILE_RANGE_WRITE) != 0) {
          std::lock_guard lock(mBehindMutex);
          mBehindRefused = true;
          mWritten.clear();
          mUnsettledBytes = 0;
          mBehindWake.notify_all();
          return;
        }
        started.push_back({start, size});
        startedBytes += size;
      }
      if (startedBytes < kSettleStep) continue;
      if (::fdatasync(mDescriptor) != 0) {
        int expected = 0;
        mWritebackError.compare_exchange_strong(expected, errno);
      }
      if (!mKeepSettled.load())
        for (const auto& [start, size] : started)
          ::posix_fadvise(mDescriptor, start, size, POSIX_FADV_DONTNEED);
      started.clear();
      {
        std::lock_guard lock(mBehindMutex);
        mUnsettledBytes -= startedBytes;
      }
      startedBytes = 0;
      mBehindWake.notify_all();
    }
  }

  void Execute(const STransfer& t) {
    int error = 0;
    int64_t done = 0;
    if (t.write && mWritebackError.load() != 0) {
      error = mWritebackError.load();  // the file's data is no longer whole
    } else {
      done = Attempt(t, error);
    }
    const int64_t sector = t.offset / MFileUniv::kSectorSize;
    if (error != 0 && !t.write) {
      MString text;
      if (t.report) {
        text.Format(u"Retry ReadFile at sector %d due to Win32 error %d ...", sector, error);
        CMessageAction::Warning(nullptr, text);
      }
      done = Attempt(t, error);
      if (error != 0 && t.report) {
        text.Format(u"ReadFile at sector %d failed, Win32 error %d", sector, error);
        CMessageAction::Error(nullptr, text);
      }
    } else if (error != 0 && t.report) {
      MString text;
      text.Format(u"WriteFile failed at sector %d, error %d", sector, error);
      CMessageAction::Error(nullptr, text);
    }
    Complete(t, error, done);
    // The caller has its buffer back; the writeback is the second thread's.
    if (t.write && error == 0) WriteBehind(t.offset, done);
  }

  void Complete(const STransfer& t, int error, int64_t done) {
    if (t.record) {
      t.record->error = error;
      t.record->transferred = done;
    }
    if (t.event)
      t.event->Set(&mPending);
    else
      mPending.fetch_sub(1);
  }

  int mDescriptor;
  int mCached;
  std::mutex mMutex;
  std::condition_variable mWake;
  std::deque<STransfer> mQueue;
  bool mStopping = false;
  bool mBusy = false;  // a transfer runs (on the queue's thread or a caller's)
  std::thread mThread;
  std::atomic<int32_t> mPending{0};
  // The range written and not yet handed behind (the transfer thread's).
  int64_t mGatherStart = 0;
  int64_t mGatherLength = 0;
  // Before the first range is handed behind: the span and the bytes of the
  // ranges written so far (the transfer thread's).
  bool mBehindStarted = false;
  int64_t mHeldStart = 0;
  int64_t mHeldEnd = 0;
  int64_t mHeldBytes = 0;
  // Written behind: the ranges written and not yet handed to the second
  // thread, the bytes written and not yet settled, and whether the file
  // refused the writeback calls.
  std::mutex mBehindMutex;
  std::condition_variable mBehindWake;
  std::deque<std::pair<int64_t, int64_t>> mWritten;
  int64_t mUnsettledBytes = 0;
  bool mBehindRefused = false;
  bool mBehindStopping = false;
  std::thread mBehindThread;
  std::atomic<int> mWritebackError{0};
  // Settled ranges stay in the cache (see MFileUniv::FKeepWrittenInCache).
  std::atomic<bool> mKeepSettled{false};
};

// --- Concatenation state -------------------------------------------------------

struct SConcatState {
  SConcatState() = default;
  SConcatState(const SConcatState&) = delete;
  SConcatState& operator=(const SConcatState&) = delete;
  ~SConcatState() {
    std::free(buffers[0]);
    std::free(buffers[1]);
  }

  int64_t unit = 0;
  int64_t bufferSize = 0;
  uint8_t* buffers[2] = {nullptr, nullptr};
  int64_t writeOffset = 0;  // the running offset of the next write
  bool gather = false;      // small appends are gathered in buffers[0]
  bool kernelCopy = false;  // whole units of larger files by the kernel's copy
  int64_t gathered = 0;     // bytes gathered there, not yet written
  CTransferEvent writeEvent;
  STransferRecord writeRecord;
  int32_t error = 0;                        // the last errno value recorded
  bool readFailed = false;                  // that of a source's read
  std::unique_ptr<BatchFileReader> reader;  // made by the first ConcatGatherFiles
};

// --- MFile -------------------------------------------------------------------------

MFile::~MFile() = default;

int32_t MFile::FOpen(const MFileSpecWin& spec, file_open_t mode) {
  SetFileSpec(spec);
  return FOpen(mode);
}

bool MFile::FileExist(const MString& path) {
  struct stat st {};
  return !path.IsEmpty() && ::stat(path.ToUtf8().c_str(), &st) == 0;
}

// --- MFileUniv: opening and closing ------------------------------------------------

MFileUniv::MFileUniv() = default;

MFileUniv::~MFileUniv() {
  FClose();
  std::free(mCache);
  mCache = nullptr;
}

void MFileUniv::SetUnbufferedIoAllowed(bool allowed) { sUnbufferedAllowed.store(allowed); }
bool MFileUniv::IsUnbufferedIoAllowed() { return sUnbufferedAllowed.load(); }

bool MFileUniv::IsUnbuffered() const { return mHandle >= 0 && IsDirectDescriptor(mHandle); }

int32_t MFileUniv::GetPendingTransfers() const { return mQueue ? mQueue->Pending() : 0; }

int32_t MFileUniv::FOpen(const char16_t* path, file_open_t mode) {
  mFileSpec.SetFilePathName(path);
  return FOpen(mode);
}

int32_t MFileUniv::FOpen(file_open_t mode) {
  // An open file is closed first: its descriptor is never lost.
  FClose();
  mOpenMode = mode;
  mOpenError = EINVAL;  // 10 is refused; others are not modes
  int32_t result = -1;
  errno = 0;
  if (mode >= kReadText && mode <= kReadWriteBinary) {
    result = OpenDescriptor(mode);
  } else if (mode >= kHandleWriteCreate && mode <= kHandleReadWrite) {
    result = OpenHandle(mode, IsUnbufferedIoAllowed());
  } else {
    return -1;
  }
  mOpenError = result == 0 ? 0 : errno != 0 ? errno : EIO;
  return result;
}

namespace {

struct SModeRow {
  int flags;
  const char* stream;
  bool atEnd;
  bool setPermissions;
  bool text;
};

// Modes 0..9: the open flags, the stream mode, the placement, whether the
// permissions are made readable and writable, and text translation.
constexpr SModeRow kModeTable[10] = {
    {O_RDONLY, "r", false, false, true},
    {O_RDONLY, "r", false, false, false},
    {O_RDWR | O_CREAT | O_TRUNC, "w", false, true, false},
    {O_RDWR | O_CREAT | O_TRUNC, "w", false, true, false},
    {O_RDWR | O_CREAT | O_TRUNC, "w", false, true, true},
    {O_RDWR | O_CREAT, "w", true, true, false},
    {O_RDWR | O_CREAT, "w", true, true, false},
    {O_RDWR | O_CREAT, "r+", false, true, true},
    {O_RDWR | O_CREAT, "w", true, true, true},
    {O_RDWR | O_CREAT, "r+", false, true, false},
};

void MakeReadWritable(int descriptor) {
  struct stat st {};
  if (::fstat(descriptor, &st) == 0 && (st.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR)) {
    ::fchmod(descriptor, (st.st_mode & 07777) | S_IRUSR | S_IWUSR);
  }
}

}  // namespace

int32_t MFileUniv::OpenDescriptor(file_open_t mode) {
  const SModeRow& row = kModeTable[mode];
  const std::string path = mFileSpec.GetFilePath().ToUtf8();
  const int descriptor = ::open(path.c_str(), row.flags | O_CLOEXEC, 0666);
  if (descriptor < 0) return -1;
  FILE* stream = ::fdopen(descriptor, row.stream);
  if (!stream) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return -1;
  }
  if (row.setPermissions) MakeReadWritable(descriptor);
  if (row.atEnd) ::lseek(descriptor, 0, SEEK_END);
  mDescriptor = descriptor;
  mStream = stream;
  mTextMode = row.text;
  mLastAccess = Access::kDescriptor;
  mSizeAtOpen = GetSize();
  return 0;
}

int32_t MFileUniv::OpenHandle(file_open_t mode, bool direct) {
  int flags = O_RDONLY;
  switch (mode) {
    case kHandleWriteCreate:
      flags = O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case kHandleWriteOpen:
      flags = O_WRONLY | O_CREAT;
      break;
    case kHandleReadWrite:
      flags = O_RDWR;
      break;
    default:
      break;
  }
  const std::string path = mFileSpec.GetFilePath().ToUtf8();
  int handle = -1;
  // The writing modes go through the cache and are written behind (see
  // CTransferQueue): the device then works on several requests at once
  // instead of one transfer at a time.
  const bool writeOnly = mode == kHandleWriteCreate || mode == kHandleWriteOpen;
  if (direct && !writeOnly) {
    handle = ::open(path.c_str(), flags | O_DIRECT | O_CLOEXEC, 0666);
    // File systems without direct I/O (tmpfs, overlay) refuse the flag.
    if (handle < 0 && errno != EINVAL) return -1;
  }
  if (handle < 0) handle = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (handle < 0) return -1;
  if (writeOnly || !direct) ::posix_fadvise(handle, 0, 0, POSIX_FADV_SEQUENTIAL);
  mHandle = handle;
  mHandleMode = 1;
  // A descriptor that bypasses the cache gets one through it as well, so
  // that reads of bytes already in the cache are copied from there.
  int cached = -1;
  if (IsDirectDescriptor(handle)) cached = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  mQueue = std::make_unique<CTransferQueue>(handle, cached);
  mSizeAtOpen = GetSize();
  return 0;
}

int32_t MFileUniv::FCreate() {
  FClose();
  const std::string path = mFileSpec.GetFilePath().ToUtf8();
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) return -1;
  FILE* stream = ::fdopen(descriptor, "w");
  if (!stream) {
    ::close(descriptor);
    return -1;
  }
  MakeReadWritable(descriptor);
  mDescriptor = descriptor;
  mStream = stream;
  mTextMode = true;
  mLastAccess = Access::kDescriptor;
  return 0;
}

void MFileUniv::CloseHandle() {
  if (mConcat && mConcat->gathered > 0 && mQueue) ConcatFlush();
  if (mQueue) mQueue->Shutdown();
  if (mHandle >= 0) {
    // Everything written is on the disk when the file is closed. A flush
    // that failed while writing behind is reported here too: the failure
    // is reported to one flush only.
    int error = mQueue ? mQueue->WritebackError() : 0;
    if (mOpenMode != kHandleRead && ::fdatasync(mHandle) != 0 && errno != EINVAL) error = errno;
    if (error != 0) ReportFailure(u"Close file error(%s) in MFileUniv::FClose", error);
    ::close(mHandle);
  }
  mQueue.reset();
  mHandle = -1;
  mHandleMode = 0;
}

void MFileUniv::FClose() {
  if (mHandleMode || mHandle >= 0) {
    CloseHandle();
    return;
  }
  if (mStream) {
    if (std::fclose(mStream) != 0) {
      ReportFailure(u"Close file error(%s) in MFileUniv::FClose", errno);
    }
  } else if (mDescriptor >= 0) {
    ::close(mDescriptor);
  }
  mStream = nullptr;
  mDescriptor = -1;
  mTextMode = false;
  mLastAccess = Access::kNone;
}

// --- Keeping the stream and the descriptor in step ----------------------------------

FILE* MFileUniv::StreamForUse() {
  if (mStream && mLastAccess == Access::kDescriptor) {
    const off_t position = ::lseek(mDescriptor, 0, SEEK_CUR);
    if (position >= 0) ::fseeko(mStream, position, SEEK_SET);
  }
  if (mStream) mLastAccess = Access::kStream;
  return mStream;
}

int MFileUniv::DescriptorForUse() {
  // Writes the stream's data and gives back what it read ahead.
  if (mStream && mLastAccess == Access::kStream) std::fflush(mStream);
  if (mDescriptor >= 0) mLastAccess = Access::kDescriptor;
  return mDescriptor;
}

// --- Descriptor-level reading, writing and positions ---------------------------------

int32_t MFileUniv::FRead(char* buffer, int32_t count) {
  if (mDescriptor < 0 || count < 0 || (!buffer && count > 0)) return -1;
  const int descriptor = DescriptorForUse();
  int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(descriptor, buffer + done, static_cast<size_t>(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      ReportFailure(u"Read file error(%s) (MFileUniv::FRead)", errno);
      return -1;
    }
    if (n == 0) break;
    done += static_cast<int32_t>(n);
  }
  return done;
}

int32_t MFileUniv::FWrite(const char* buffer, int32_t count) {
  if (mDescriptor < 0 || count < 0 || (!buffer && count > 0)) return -1;
  const int descriptor = DescriptorForUse();
  int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(descriptor, buffer + done, static_cast<size_t>(count - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += static_cast<int32_t>(n);
  }
  return done;
}

namespace {
int Whence(MFile::file_seek_t origin) {
  return origin == MFile::kSeekStart ? SEEK_SET : origin == MFile::kSeekEnd ? SEEK_END : SEEK_CUR;
}
}  // namespace

int64_t MFileUniv::FSeek64(int64_t offset, file_seek_t origin) {
  if (mDescriptor < 0) return -1;
  const off_t position = ::lseek(DescriptorForUse(), offset, Whence(origin));
  return position < 0 ? -1 : position;
}

int32_t MFileUniv::FSeek(int32_t offset, file_seek_t origin) {
  if (mDescriptor < 0) return -1;
  const int descriptor = DescriptorForUse();
  int64_t base = 0;
  if (Whence(origin) == SEEK_CUR) {
    base = ::lseek(descriptor, 0, SEEK_CUR);
  } else if (Whence(origin) == SEEK_END) {
    struct stat st {};
    base = ::fstat(descriptor, &st) == 0 ? st.st_size : -1;
  }
  if (base < 0) return -1;
  const int64_t target = base + offset;
  // A 32-bit position: targets it cannot hold leave the file where it is.
  if (target < 0 || target > INT32_MAX) return -1;
  return ::lseek(descriptor, target, SEEK_SET) < 0 ? -1 : static_cast<int32_t>(target);
}

int64_t MFileUniv::FTell64(int64_t& position) {
  if (mHandleMode) return 0;
  if (mDescriptor < 0) return -1;
  const off_t now = ::lseek(DescriptorForUse(), 0, SEEK_CUR);
  if (now < 0) return -1;
  position = now;
  return now < 0x7FFFFFFF ? now : -1;
}

int32_t MFileUniv::FTell(int32_t& position) {
  if (mDescriptor < 0) return -1;
  const off_t now = ::lseek(DescriptorForUse(), 0, SEEK_CUR);
  position = (now < 0 || now > INT32_MAX) ? -1 : static_cast<int32_t>(now);
  return position;
}

// --- Stream-level reading and writing ---------------------------------------------

int32_t MFileUniv::FReadVoid(void* buffer, int32_t itemSize, int32_t itemCount) {
  if (!mStream || itemSize < 0 || itemCount < 0) return -1;
  return static_cast<int32_t>(
      std::fread(buffer, static_cast<size_t>(itemSize), static_cast<size_t>(itemCount), StreamForUse()));
}

int32_t MFileUniv::FWriteVoid(const void* buffer, int32_t itemSize, int32_t itemCount) {
  if (!mStream || itemSize < 0 || itemCount < 0) return -1;
  return static_cast<int32_t>(
      std::fwrite(buffer, static_cast<size_t>(itemSize), static_cast<size_t>(itemCount), StreamForUse()));
}

int32_t MFileUniv::FGets(char* buffer, int32_t n) {
  if (!mStream || !buffer || n < 2) return -1;
  FILE* stream = StreamForUse();
  if (!std::fgets(buffer, n, stream)) return -1;
  if (mTextMode) {
    // Lines may end in CR LF: read as LF.
    size_t length = std::strlen(buffer);
    if (length >= 2 && buffer[length - 2] == '\r' && buffer[length - 1] == '\n') {
      buffer[length - 2] = '\n';
      buffer[length - 1] = 0;
    } else if (length >= 1 && buffer[length - 1] == '\r') {
      // A CR at the end of the room: take its LF with it.
      const int next = std::getc(stream);
      if (next == '\n')
        buffer[length - 1] = '\n';
      else if (next != EOF)
        std::ungetc(next, stream);
    }
  }
  return 0;
}

int32_t MFileUniv::FGetts(char16_t* buffer, int32_t n) {
  if (!mStream || !buffer || n < 2) return -1;
  // The code page has one byte a character: n - 1 bytes fill the buffer.
  std::string work(static_cast<size_t>(n), '\0');
  if (FGets(work.data(), n) != 0) return -1;
  MString line;
  line.ImportASCII(work.c_str(), -1);
  const int32_t length = std::min(line.GetLength(), n - 1);
  std::copy_n(line.c_str(), length, buffer);
  buffer[length] = 0;
  return 0;
}

int32_t MFileUniv::FGettsForUnicodeFile(char16_t* buffer, int32_t n) {
  if (!mStream || !buffer || n < 2) return -1;
  FILE* stream = StreamForUse();
  int32_t length = 0;
  while (length < n - 1) {
    const int low = std::getc(stream);
    if (low == EOF) break;
    const int high = std::getc(stream);
    if (high == EOF) break;  // half a character at the end is dropped
    const char16_t c = static_cast<char16_t>(low | (high << 8));
    buffer[length++] = c;
    if (c == u'\n') break;
  }
  buffer[length] = 0;
  return length == 0 ? -1 : 0;
}

int32_t MFileUniv::FPuts(const char* text) {
  if (!mStream || !text) return -1;
  return std::fputs(text, StreamForUse()) < 0 ? -1 : 0;
}

int32_t MFileUniv::FPutts(const char16_t* text) {
  if (!mStream || !text) return -1;
  return FPuts(UStringUtils::TtoA(text).c_str());
}

int32_t MFileUniv::FPuttsForUnicodeFile(const char16_t* text) {
  if (!mStream || !text) return -1;
  std::string bytes;
  for (const char16_t* p = text; *p; ++p) {
    bytes += static_cast<char>(*p & 0xFF);
    bytes += static_cast<char>(*p >> 8);
  }
  const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), StreamForUse());
  return written == bytes.size() ? 0 : -1;
}

// --- Status and sizes ----------------------------------------------------------------

int32_t MFileUniv::FStat(struct stat& status) {
  if (mHandle >= 0) return ::fstat(mHandle, &status) == 0 ? 0 : -1;
  if (mDescriptor < 0) return -1;
  return ::fstat(DescriptorForUse(), &status) == 0 ? 0 : -1;
}

int32_t MFileUniv::FStat(const char16_t* path, struct stat& status) {
  if (!path) return -1;
  return ::stat(MString::ToUtf8(path).c_str(), &status) == 0 ? 0 : -1;
}

int32_t MFileUniv::FStat(const MFileSpecWin& spec, struct stat& status) {
  if (spec.IsNull()) return -1;
  return FStat(spec.GetFilePath().c_str(), status);
}

int64_t MFileUniv::GetSize() {
  struct stat st {};
  if (mHandleMode) return (mHandle >= 0 && ::fstat(mHandle, &st) == 0) ? st.st_size : -1;
  // Data the stream still holds belongs to the size.
  if (mDescriptor >= 0) DescriptorForUse();
  if (::stat(mFileSpec.GetFilePath().ToUtf8().c_str(), &st) != 0) return -1;
  return st.st_size;
}

int32_t MFileUniv::FSetEndOfFile() {
  if (mDescriptor < 0) return -1;
  const int descriptor = DescriptorForUse();
  const off_t position = ::lseek(descriptor, 0, SEEK_CUR);
  if (position < 0) return -1;
  return ::ftruncate(descriptor, position) == 0 ? 0 : -1;
}

int32_t MFileUniv::FSetFileSize(int64_t size) {
  if (size < 0) return -1;
  const int descriptor = mHandle >= 0 ? mHandle : (mDescriptor >= 0 ? DescriptorForUse() : -1);
  if (descriptor < 0) return -1;
  return ::ftruncate(descriptor, size) == 0 ? 0 : -1;
}

void MFileUniv::FKeepWrittenInCache() {
  if (mQueue) mQueue->KeepSettled();
}

int32_t MFileUniv::FPrefetch(int64_t offset, int64_t length) {
  if (offset < 0 || length <= 0) return -1;
  const int descriptor = mHandle >= 0 ? mHandle : mDescriptor;
  if (descriptor < 0) return -1;
  return ::posix_fadvise(descriptor, offset, length, POSIX_FADV_WILLNEED) == 0 ? 0 : -1;
}

// --- Sector I/O --------------------------------------------------------------------

int32_t MFileUniv::StartTransfer(Transfer direction, int64_t offset, char* data, int64_t length,
                                 STransferRecord* record, CTransferEvent* event, bool report, bool here) {
  if (mHandle < 0 || !mQueue) return EBADF;
  if (offset < 0 || length < 0 || (!data && length > 0)) return EINVAL;
  STransfer transfer;
  transfer.write = direction == Transfer::kWrite;
  transfer.offset = offset;
  transfer.data = data;
  transfer.length = length;
  transfer.record = record;
  transfer.event = event;
  transfer.report = report;
  if (here) {
    mQueue->RunOrSubmit(transfer);
  } else {
    mQueue->Submit(transfer);
  }
  return 0;
}

int32_t MFileUniv::FReadOverlapped(int64_t offset, char* buffer, int32_t count, STransferRecord* record,
                                   CTransferEvent* event) {
  if (!record || count < 0) return EINVAL;
  const int32_t remainder = static_cast<int32_t>(offset % kSectorSize);
  mSectorRemainder = remainder;
  *record = STransferRecord();
  record->offset = offset - remainder;
  record->event = event;
  const int64_t length = RoundUp(static_cast<int64_t>(count) + remainder, kSectorSize);
  return StartTransfer(Transfer::kRead, record->offset, buffer - remainder, length, record, event, true);
}

int32_t MFileUniv::FWriteOverlapped(int64_t offset, const char* buffer, int32_t count,
                                    STransferRecord* record, CTransferEvent* event) {
  if (!record || count < 0) return EINVAL;
  *record = STransferRecord();
  record->offset = offset;
  record->event = event;
  const int32_t result =
      StartTransfer(Transfer::kWrite, offset, const_cast<char*>(buffer), count, record, event, true);
  if (result != 0) {
    MString text;
    text.Format(u"WriteFile failed at sector %d, error %d", offset / kSectorSize, result);
    CMessageAction::Error(nullptr, text);
  }
  return result;
}

uint32_t MFileUniv::FWaitOverlappedCompletion(CTransferEvent* event, int32_t seconds) {
  if (!event) return kWaitFailed;
  const bool completed = event->Wait(seconds < 0 ? -1 : static_cast<int64_t>(seconds) * 1000);
  event->Reset();
  return completed ? 0 : kWaitTimeout;
}

// --- Concatenation -------------------------------------------------------------------

int32_t MFileUniv::ConcatInitialize(long unit, int64_t start) {
  mConcat = std::make_unique<SConcatState>();
  SConcatState& c = *mConcat;
  c.unit = unit;
  c.writeOffset = start;
  c.writeRecord.offset = start;
  c.writeRecord.event = &c.writeEvent;
  if (unit <= 0 || start < 0) {
    c.error = EINVAL;
    return -1;
  }
  c.bufferSize = static_cast<int64_t>(unit) * kSectorSize;
  // The second buffer is made when a file first needs it (see ConcatFile).
  c.buffers[0] = AllocatePages(c.bufferSize);
  if (!c.buffers[0]) {
    c.error = ENOMEM;
    return -1;
  }
  return 0;
}

int64_t MFileUniv::GetConcatOffset() const { return mConcat ? mConcat->writeOffset + mConcat->gathered : 0; }

int MFileUniv::GetConcatWriteError() const {
  return mConcat && mConcat->error > 0 && !mConcat->readFailed ? mConcat->error : 0;
}

void MFileUniv::ConcatSetGathering(bool on) {
  if (!mConcat) return;
  if (!on) ConcatFlush();
  mConcat->gather = on;
}

int32_t MFileUniv::ConcatFlush() {
  if (!mConcat || !mConcat->buffers[0]) return -1;
  SConcatState& c = *mConcat;
  const int64_t length = c.gathered;
  if (length == 0) return c.error != 0 ? -1 : 0;
  c.gathered = 0;
  if (c.error != 0) return -1;
  c.writeRecord.error = 0;
  c.writeRecord.transferred = 0;
  // Written here, not by the file's transfer thread: for a tree of small
  // files a second thread costs more than it saves (in a process of
  // several threads, every unmapping interrupts the other processors, and
  // under virtualisation each such interrupt is dear).
  if (const int32_t result =
          StartTransfer(Transfer::kWrite, c.writeOffset, reinterpret_cast<char*>(c.buffers[0]), length,
                        &c.writeRecord, &c.writeEvent, false, true);
      result != 0) {
    c.error = result;
    return -1;
  }
  c.writeEvent.Wait(-1);
  c.writeEvent.Reset();
  if (c.writeRecord.error != 0 || c.writeRecord.transferred != length) {
    c.error = c.writeRecord.error != 0 ? c.writeRecord.error : EIO;
    CMessageAction::Error(nullptr, ErrorText(c.error));
    return -1;
  }
  c.writeOffset += length;
  return 0;
}

namespace {

// The concatenation's record of a source whose bytes were not its size
// (beside the errno values).
constexpr int kSizeChangedError = -2;

}  // namespace

int32_t MFileUniv::ConcatFile(const char16_t* path, long, std::atomic<bool>& stop, long) {
  if (!mConcat || !mConcat->buffers[0]) return -1;
  const std::string sourcePath = MString(path).ToUtf8();
  const int source = ::open(sourcePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return -1;
  struct stat st {};
  if (::fstat(source, &st) != 0) {
    const int error = errno;
    ::close(source);
    return error;
  }
  int32_t result = ConcatFile(source, st.st_size, stop);
  ::close(source);
  if (result == kConcatSizeChanged) {
    CMessageAction::Error(nullptr, ErrorText(EIO));
    result = -1;
  }
  return result;
}

void MFileUniv::ConcatSetKernelCopy(bool on) {
  if (mConcat) mConcat->kernelCopy = on;
}

void MFileUniv::SetKernelCopyFunction(KernelCopyFunction copy) {
  sKernelCopy.store(copy ? copy : &SystemKernelCopy);
}

int32_t MFileUniv::ConcatByKernel(int source, int64_t size, std::atomic<bool>& stop, int64_t& readOffset) {
  SConcatState& c = *mConcat;
  // A chunk at a time: the stop is seen and the progress reported between
  // them, and each is written behind like a buffer's.
  constexpr int64_t kChunk = 8 << 20;
  const int64_t whole = size / c.unit * c.unit;
  while (readOffset < whole && !stop.load()) {
    const int64_t chunk = std::min(kChunk, whole - readOffset);
    STransfer copy;
    copy.write = true;
    copy.offset = c.writeOffset;
    copy.length = chunk;
    copy.record = &c.writeRecord;
    copy.event = &c.writeEvent;
    copy.report = false;
    copy.source = source;
    copy.sourceOffset = readOffset;
    c.writeRecord.error = 0;
    c.writeRecord.transferred = 0;
    mQueue->RunOrSubmit(copy);
    c.writeEvent.Wait(-1);
    c.writeEvent.Reset();
    const int64_t copied = c.writeRecord.transferred;
    const int error = c.writeRecord.error;
    readOffset += copied;
    c.writeOffset += copied;
    CThreadStatus::AdvancePosition(copied / kSectorSize);
    if (error == 0 && copied == chunk) continue;
    if (IsKernelCopyRefused(error)) {
      // The rest goes through the buffers; a file system or kernel without
      // the copy is not asked again for this stream's later files.
      if (error != EXDEV) c.kernelCopy = false;
      return 0;
    }
    // The source ended early (it shrank), or the copy failed.
    c.error = error != 0 ? error : kSizeChangedError;
    c.readFailed = error == 0;
    return ConcatResult();
  }
  return 0;
}

int32_t MFileUniv::ConcatFile(int source, int64_t size, std::atomic<bool>& stop) {
  if (!mConcat || !mConcat->buffers[0]) return -1;
  SConcatState& c = *mConcat;

  // The source is read here, through the cache (a file just made or read
  // is served from memory, any other with the kernel's read-ahead), while
  // the chunk before is written by the image's own transfer thread: no
  // thread of its own per source, so a tree of many small files costs
  // little more than their bytes.
  if (size <= 0) return size == 0 ? 0 : -1;
  if (c.gather && RoundUp(size, c.unit) <= c.bufferSize / 4) {
    if (c.error != 0) return -1;  // a gathered write failed: reported once
    return stop.load() ? 0 : GatherFile(source, size);
  }
  // A larger file follows what is gathered.
  if (c.gathered > 0 && ConcatFlush() != 0) return -1;
  if (size > c.bufferSize) ::posix_fadvise(source, 0, 0, POSIX_FADV_SEQUENTIAL);
  const int64_t rounded = RoundUp(size, c.unit);

  int64_t readOffset = 0;
  int64_t writeLength = 0;
  bool writePending = false;
  int current = 0;
  c.error = 0;
  c.readFailed = false;
  // The whole units by the kernel's copy where it is on and the kernel
  // copies; the rest (a last part unit, or the whole file) read and
  // written below.
  if (c.kernelCopy) {
    if (const int32_t result = ConcatByKernel(source, size, stop, readOffset); result != 0) return result;
  }
  // Waits for the write in flight; false when it failed.
  const auto settle = [&] {
    c.writeEvent.Wait(-1);
    c.writeEvent.Reset();
    writePending = false;
    if (c.writeRecord.error != 0 || c.writeRecord.transferred != writeLength) {
      if (c.error == 0) c.error = c.writeRecord.error != 0 ? c.writeRecord.error : EIO;
      return false;
    }
    c.writeOffset += writeLength;
    CThreadStatus::AdvancePosition(writeLength / kSectorSize);
    return true;
  };

  while (readOffset < size && !stop.load()) {
    const int64_t chunk = std::min(c.bufferSize, size - readOffset);
    // A file of one buffer or less never needs the second.
    if (!c.buffers[current]) c.buffers[current] = AllocatePages(c.bufferSize);
    if (!c.buffers[current]) {
      c.error = ENOMEM;
      break;
    }
    const int64_t got = BatchFileReader::ReadAt(source, c.buffers[current], chunk, readOffset);
    if (got != chunk) {
      c.error = got < 0 ? errno : kSizeChangedError;  // short: the file shrank
      c.readFailed = true;
      break;
    }
    readOffset += chunk;
    if (writePending && !settle()) break;
    // Write the chunk just read; the last one is zero-filled to the unit.
    writeLength = chunk;
    if (readOffset == size) {
      const int64_t fill = rounded - size;
      std::memset(c.buffers[current] + chunk, 0, static_cast<size_t>(fill));
      writeLength += fill;
    }
    c.writeRecord.error = 0;
    c.writeRecord.transferred = 0;
    // The last chunk is waited for at once: it runs on this thread when
    // the queue is idle (a small file's only chunk always finds it so).
    if (const int32_t result =
            StartTransfer(Transfer::kWrite, c.writeOffset, reinterpret_cast<char*>(c.buffers[current]),
                          writeLength, &c.writeRecord, &c.writeEvent, false, readOffset == size);
        result != 0) {
      c.error = result;
      break;
    }
    writePending = true;
    current = 1 - current;
  }

  // Nothing of this call may still be moving when it returns.
  if (writePending) settle();
  // A byte past the size read shows a file that grew.
  uint8_t beyond = 0;
  if (c.error == 0 && readOffset == size && BatchFileReader::ReadAt(source, &beyond, 1, size) != 0)
    c.error = kSizeChangedError;
  return ConcatResult();
}

int32_t MFileUniv::ConcatResult() {
  const int error = mConcat->error;
  if (error == 0) return 0;
  if (error == kSizeChangedError) return kConcatSizeChanged;
  CMessageAction::Error(nullptr, ErrorText(error));
  return -1;
}

int32_t MFileUniv::GatherFile(int source, int64_t size) {
  SConcatState& c = *mConcat;
  const int64_t rounded = RoundUp(size, c.unit);
  if (c.gathered + rounded > c.bufferSize && ConcatFlush() != 0) return -1;
  uint8_t* at = c.buffers[0] + c.gathered;
  // A byte more than the size, where the buffer has room for it, shows a
  // file that grew; fewer bytes one that shrank.
  const int64_t got =
      BatchFileReader::ReadAt(source, at, std::min(size + 1, c.bufferSize - c.gathered), 0, size);
  return KeepGathered(size, got, got < 0 ? errno : 0);
}

int32_t MFileUniv::KeepGathered(int64_t size, int64_t got, int readError) {
  SConcatState& c = *mConcat;
  if (readError != 0 || got != size) {
    c.error = readError != 0 ? readError : kSizeChangedError;
    c.readFailed = true;
    return ConcatResult();
  }
  const int64_t rounded = RoundUp(size, c.unit);
  std::memset(c.buffers[0] + c.gathered + size, 0, static_cast<size_t>(rounded - size));
  c.gathered += rounded;
  CThreadStatus::AdvancePosition(rounded / kSectorSize);
  return 0;
}

bool MFileUniv::ConcatGathers(int64_t size) const {
  return mConcat && mConcat->gather && size > 0 && RoundUp(size, mConcat->unit) <= mConcat->bufferSize / 4;
}

int32_t MFileUniv::ConcatGatherFiles(const SGatherSource* sources, size_t count, size_t& done) {
  done = 0;
  if (!mConcat || !mConcat->buffers[0]) return -1;
  SConcatState& c = *mConcat;
  if (!c.reader) c.reader = std::make_unique<BatchFileReader>();
  BatchFileReader::Item items[BatchFileReader::kBatchMost];
  while (done < count) {
    if (c.error != 0) return -1;  // a gathered write failed: reported once
    // The next files that fit in the buffer, at their places in it.
    size_t batch = 0;
    int64_t at = c.gathered;
    while (done + batch < count && batch < BatchFileReader::kBatchMost) {
      const SGatherSource& source = sources[done + batch];
      if (!ConcatGathers(source.size)) return -1;
      const int64_t rounded = RoundUp(source.size, c.unit);
      if (at + rounded > c.bufferSize) break;
      BatchFileReader::Item& item = items[batch];
      item.folder = source.folder;
      item.name = source.name;
      item.data = c.buffers[0] + at;
      // A byte more than the size, where the buffer has room for it,
      // shows a file that grew; fewer bytes one that shrank.
      item.room = std::min(source.size + 1, c.bufferSize - at);
      item.expected = source.size;
      at += rounded;
      ++batch;
    }
    if (batch == 0) {
      if (ConcatFlush() != 0) return -1;
      continue;
    }
    c.reader->Read(items, batch);
    for (size_t k = 0; k < batch; ++k, ++done) {
      const BatchFileReader::Item& item = items[k];
      if (item.openError != 0) {
        errno = item.openError;
        return kConcatOpenFailed;
      }
      if (const int32_t kept = KeepGathered(sources[done].size, item.got, item.readError); kept != 0)
        return kept;
    }
  }
  return 0;
}

int32_t MFileUniv::ConcatBufferSynchronously(const char* data, long count) {
  if (!mConcat || !mConcat->buffers[0]) return -1;
  SConcatState& c = *mConcat;
  if (c.error != 0) return -1;
  if (count < 0 || count > c.bufferSize || (!data && count > 0)) return -1;
  if (count == 0) return 0;
  if (c.gather) {
    const int64_t length = RoundUp(count, c.unit);
    if (c.gathered + length > c.bufferSize && ConcatFlush() != 0) return -1;
    uint8_t* at = c.buffers[0] + c.gathered;
    std::memcpy(at, data, static_cast<size_t>(count));
    std::memset(at + count, 0, static_cast<size_t>(length - count));
    c.gathered += length;
    return 0;
  }
  std::memcpy(c.buffers[0], data, static_cast<size_t>(count));
  const int64_t rounded = RoundUp(count, c.unit);
  std::memset(c.buffers[0] + count, 0, static_cast<size_t>(rounded - count));
  c.writeRecord.error = 0;
  c.writeRecord.transferred = 0;
  const int32_t result = StartTransfer(Transfer::kWrite, c.writeOffset, reinterpret_cast<char*>(c.buffers[0]),
                                       rounded, &c.writeRecord, &c.writeEvent, false, true);
  if (result != 0) {
    c.error = result;
    return -1;
  }
  c.writeEvent.Wait(-1);
  c.writeEvent.Reset();
  if (c.writeRecord.error != 0) {
    c.error = c.writeRecord.error;
    return -1;
  }
  if (c.writeRecord.transferred < rounded) return -1;
  c.writeOffset += c.writeRecord.transferred;
  return 0;
}

// --- Read cache ------------------------------------------------------------------------

int32_t MFileUniv::GetIdealCacheSize() {
  const int64_t size = GetSize() / 8;
  return static_cast<int32_t>(std::clamp<int64_t>(size, 100000, 500000));
}

void MFileUniv::ResetCache() {
  if (mDescriptor < 0) return;
  const off_t position = ::lseek(DescriptorForUse(), mPhysicalOffset, SEEK_SET);
  mLogicalOffset = position < 0 ? mPhysicalOffset : position;
  std::free(mCache);
  mCache = nullptr;
  mCacheFill = 0;
}

void MFileUniv::ReadCache() {
  if (mDescriptor < 0) return;
  ResetCache();
  const int32_t size = GetIdealCacheSize();
  mCache = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (!mCache) return;
  const ssize_t n = ::read(mDescriptor, mCache, static_cast<size_t>(size));
  mCacheFill = n > 0 ? static_cast<int32_t>(n) : 0;
  mLogicalOffset += mCacheFill;
}

void MFileUniv::ReadPhysicalOffset() {
  if (mDescriptor < 0) return;
  const off_t position = ::lseek(DescriptorForUse(), 0, SEEK_CUR);
  if (position >= 0) mPhysicalOffset = position;
}

void MFileUniv::SyncLogicalOffset() {
  mPhysicalOffset = mLogicalOffset;
  std::free(mCache);
  mCache = nullptr;
  mCacheFill = 0;
}
