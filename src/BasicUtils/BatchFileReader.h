// BatchFileReader: reads many small files whole, a batch at a time. Each
// file is opened by its name relative to a folder descriptor, read from
// its start into a place of its own and closed. Where the system has a
// submission ring (io_uring), a whole batch (its opens, reads and closes)
// goes to the kernel in one system call, and the descriptors it opens
// live in the ring's own table, never in the process's; elsewhere, or
// when the ring cannot take a file, each is read with the plain calls.
// A tree of thousands of small files so costs a few hundred system calls
// instead of three per file (each call is dear, most of all in a virtual
// machine), with the same bytes and the same errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class BatchFileReader {
 public:
  // One file of a batch.
  struct Item {
    int folder = -1;             // the descriptor its name is relative to
    const char* name = nullptr;  // its name there (or a whole path)
    uint8_t* data = nullptr;     // where its bytes go
    int64_t room = 0;            // the bytes that fit there
    int64_t expected = 0;        // its size: a read that reaches it is whole
    // Results: the errno value of a failed open (nothing read), else of a
    // failed read, and the bytes read: `expected` for a file of that size,
    // fewer for a shorter file, more (up to `room`) for a longer one.
    int openError = 0;
    int readError = 0;
    int64_t got = 0;
  };
  static constexpr size_t kBatchMost = 16;

  BatchFileReader();
  BatchFileReader(const BatchFileReader&) = delete;
  BatchFileReader& operator=(const BatchFileReader&) = delete;
  ~BatchFileReader();

  // Reads items[0, count) (any number; they go kBatchMost at a time) and
  // sets each one's results.
  void Read(Item* items, size_t count);
  // Whether batches go through a submission ring.
  bool HasRing() const;

  // Whether readers made from now on may use a submission ring. On by
  // default; off forces the plain calls (tests, diagnosis).
  static void SetRingAllowed(bool allowed);

  // Reads up to length bytes at offset into data, or up to the file's
  // end: the bytes read, or -1 with errno set. A short read that has
  // reached `expected` bytes is taken as the end (a regular file reads
  // short only there), which saves the read that would find nothing.
  static int64_t ReadAt(int descriptor, uint8_t* data, int64_t length, int64_t offset,
                        int64_t expected = INT64_MAX);

 private:
  struct Ring;
  // Reads items with the plain calls.
  void ReadPlain(Item* items, size_t count);
  // Reads one batch through the ring; false (nothing of it done) when the
  // ring cannot take it, which then is given up.
  bool ReadRing(Item* items, size_t count);

  std::unique_ptr<Ring> mRing;
};
