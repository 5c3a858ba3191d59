// BatchFileReader: see BatchFileReader.h.
#include "BatchFileReader.h"

#include <fcntl.h>
#include <liburing.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "Descriptors.h"

namespace {

std::atomic<bool> sRingAllowed{true};

// What a completion answers, in the low bits of its user data (the item's
// index above them).
enum Step : uint64_t { kOpen = 0, kRead = 1, kClose = 2 };
constexpr int kStepBits = 2;

}  // namespace

// The submission ring and its table of kBatchMost descriptor slots: the
// k-th file of a batch is opened into slot k, read from it and closed.
struct BatchFileReader::Ring {
  io_uring ring{};
  bool ready = false;

  Ring() {
    // Three entries a file; the completion queue is twice as long.
    if (io_uring_queue_init(static_cast<unsigned>(3 * kBatchMost), &ring, 0) != 0) return;
    int slots[kBatchMost];
    for (int& slot : slots) slot = -1;
    if (io_uring_register_files(&ring, slots, kBatchMost) != 0) {
      io_uring_queue_exit(&ring);
      return;
    }
    ready = true;
  }
  ~Ring() {
    if (ready) io_uring_queue_exit(&ring);
  }
  Ring(const Ring&) = delete;
  Ring& operator=(const Ring&) = delete;
};

BatchFileReader::BatchFileReader() {
  if (!sRingAllowed.load()) return;
  auto ring = std::make_unique<Ring>();
  if (ring->ready) mRing = std::move(ring);
}

BatchFileReader::~BatchFileReader() = default;

void BatchFileReader::SetRingAllowed(bool allowed) { sRingAllowed.store(allowed); }

bool BatchFileReader::HasRing() const { return mRing != nullptr; }

int64_t BatchFileReader::ReadAt(int descriptor, uint8_t* data, int64_t length, int64_t offset,
                                int64_t expected) {
  int64_t done = 0;
  while (done < length) {
    const size_t want = static_cast<size_t>(length - done);
    const ssize_t n = ::pread(descriptor, data + done, want, offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += n;
    if (static_cast<size_t>(n) < want && done >= expected) break;
  }
  return done;
}

void BatchFileReader::ReadPlain(Item* items, size_t count) {
  std::vector<int> opened;
  for (size_t k = 0; k < count; ++k) {
    Item& item = items[k];
    item.openError = 0;
    item.readError = 0;
    item.got = 0;
    const int source = ::openat(item.folder, item.name, O_RDONLY | O_CLOEXEC);
    if (source < 0) {
      item.openError = errno;
      continue;
    }
    opened.push_back(source);
    const int64_t got = ReadAt(source, item.data, item.room, 0, item.expected);
    if (got < 0) {
      item.readError = errno;
    } else {
      item.got = got;
    }
  }
  CloseDescriptors(opened);
}

void BatchFileReader::Read(Item* items, size_t count) {
  for (size_t first = 0; first < count; first += kBatchMost) {
    const size_t batch = count - first < kBatchMost ? count - first : kBatchMost;
    if (!mRing || !ReadRing(items + first, batch)) ReadPlain(items + first, batch);
  }
}

bool BatchFileReader::ReadRing(Item* items, size_t count) {
  io_uring& ring = mRing->ring;
  for (size_t k = 0; k < count; ++k) {
    Item& item = items[k];
    item.openError = 0;
    item.readError = 0;
    item.got = 0;
    const unsigned slot = static_cast<unsigned>(k);
    // The read follows only an open that succeeded; the close follows the
    // read whatever it found (a slot left empty fails to close, unheeded).
    io_uring_sqe* open = io_uring_get_sqe(&ring);
    io_uring_sqe* read = io_uring_get_sqe(&ring);
    io_uring_sqe* close = io_uring_get_sqe(&ring);
    if (!open || !read || !close) {  // never: the queue holds a whole batch
      mRing.reset();
      return false;
    }
    // A descriptor in the ring's table is never the process's: no O_CLOEXEC
    // (which the ring refuses for it).
    io_uring_prep_openat_direct(open, item.folder, item.name, O_RDONLY, 0, slot);
    open->flags |= IOSQE_IO_LINK;
    open->user_data = k << kStepBits | kOpen;
    io_uring_prep_read(read, static_cast<int>(slot), item.data, static_cast<unsigned>(item.room), 0);
    read->flags |= IOSQE_FIXED_FILE | IOSQE_IO_HARDLINK;
    read->user_data = k << kStepBits | kRead;
    io_uring_prep_close_direct(close, slot);
    close->user_data = k << kStepBits | kClose;
  }
  const unsigned entries = static_cast<unsigned>(3 * count);
  int submitted = 0;
  do {
    submitted = io_uring_submit_and_wait(&ring, entries);
  } while (submitted == -EINTR);
  // A ring that takes nothing is given up; what it took completes first.
  unsigned seen = 0;
  bool unsupported = submitted < 0;
  while (seen < static_cast<unsigned>(submitted < 0 ? 0 : submitted)) {
    io_uring_cqe* done = nullptr;
    const int waited = io_uring_wait_cqe(&ring, &done);
    if (waited == -EINTR) continue;
    if (waited != 0) {
      unsupported = true;
      break;
    }
    const uint64_t data = done->user_data;
    const int result = done->res;
    io_uring_cqe_seen(&ring, done);
    ++seen;
    Item& item = items[data >> kStepBits];
    switch (data & ((1u << kStepBits) - 1)) {
      case kOpen:
        // A kernel without opens into the ring's table refuses them all.
        if (result == -EINVAL) unsupported = true;
        if (result < 0) item.openError = -result;
        break;
      case kRead:
        if (result >= 0) item.got = result;
        // A read after a failed open is cancelled: the open's error holds.
        if (result < 0 && result != -ECANCELED) item.readError = -result;
        break;
      default:
        break;
    }
  }
  if (unsupported || seen != entries) {
    mRing.reset();
    return false;
  }
  // A read that stopped short of the size (a ring may hand back part of
  // a read) is done again with the plain calls, which read on to the end.
  for (size_t k = 0; k < count; ++k) {
    Item& item = items[k];
    if (item.openError == 0 && item.readError == 0 && item.got < item.expected && item.got < item.room)
      ReadPlain(&item, 1);
  }
  return true;
}
