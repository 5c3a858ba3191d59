// The read-ahead reader and the double-buffered writer of the multiplexer.
#include "BufferStream.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "File.h"
#include "MFiles.h"
#include "ThreadStatus.h"

// Named, not anonymous: the state below holds these types.
namespace bufferstream {

constexpr int32_t kSector = MFileUniv::kSectorSize;

// Page-aligned memory for unbuffered transfers.
struct PageMemory {
  uint8_t* bytes = nullptr;
  int64_t size = 0;

  PageMemory() = default;
  // The destructor frees the memory, so a copied object would free the same block twice.
  PageMemory(const PageMemory&) = delete;
  PageMemory& operator=(const PageMemory&) = delete;
  ~PageMemory() { std::free(bytes); }

  // The new block is obtained before the old one is freed, so a failure leaves the old memory and
  // size as they were. The old contents are not carried over; Grow is the one that keeps them.
  bool Allocate(int64_t wanted) {
    void* block = nullptr;
    if (wanted <= 0 || posix_memalign(&block, 4096, static_cast<size_t>(wanted)) != 0) {
      return false;
    }
    std::free(bytes);
    bytes = static_cast<uint8_t*>(block);
    size = wanted;
    return true;
  }
  // Keeps the first keep bytes.
  bool Grow(int64_t wanted, int64_t keep) {
    // A request that already fits changes nothing, so size never shrinks. When the block does
    // move, earlier pointers into it become invalid, and keep must not exceed the old size.
    if (wanted <= size) return true;
    void* block = nullptr;
    if (posix_memalign(&block, 4096, static_cast<size_t>(wanted)) != 0) return false;
    if (keep > 0) std::memcpy(block, bytes, static_cast<size_t>(keep));
    std::free(bytes);
    bytes = static_cast<uint8_t*>(block);
    size = wanted;
    return true;
  }
};

// An exact multiple stays as it is and one byte more takes a further sector: kSector + 1 gives 2 *
// kSector, and 0 gives 0. The value must not be negative.
int64_t RoundUpToSectors(int64_t value) { return (value + kSector - 1) / kSector * kSector; }

}  // namespace bufferstream

BufferStream::~BufferStream() = default;

// --- Reader ---------------------------------------------------------------------------

struct BufferStreamOverlapped::Block : bufferstream::PageMemory {};

// Defined after Block because the header only declares that type, and the unique_ptr members need
// its full definition to delete it. The writer's constructor and destructor stand below its own
// Block for the same reason.
BufferStreamOverlapped::BufferStreamOverlapped() = default;

BufferStreamOverlapped::~BufferStreamOverlapped() {
  // A read still under way must land before its block goes.
  if (pending) event.Wait(-1);
}

uint8_t* BufferStreamOverlapped::Data(const Block& block) const {
  // One sector is left free ahead of the window's first byte; the block size computed in Open
  // includes it.
  return block.bytes + bufferstream::kSector;
}

void BufferStreamOverlapped::ReleaseBlocks() {
  buffer_a.reset();
  buffer_b.reset();
  current = nullptr;
}

// There is a single event and a single transfer record, so only one read may be in flight. Callers
// set pending before the call and clear it again when the result is not 0.
int BufferStreamOverlapped::StartRead(Block& block, int64_t position, int32_t length) {
  int32_t count = length;
  return file->FReadOverlapped(position, reinterpret_cast<char*>(Data(block)), count, &overlapped, &event);
}

bool BufferStreamOverlapped::Covers(const STransferRecord& record, int64_t position, int32_t length) const {
  // A read across the parts of a set reports its last piece only; the set
  // has checked the pieces before it.
  if (file->GetFileNum() > 1) return true;
  // The count starts at the sector boundary below position, so the bytes ahead of it are included.
  // A position 100 bytes into its sector with a length of 1000 needs a count of at least 1100.
  return record.transferred >= position % bufferstream::kSector + length;
}

bool BufferStreamOverlapped::WaitForRead() {
  if (MFiles::FWaitOverlappedCompletion(&event, kWaitSeconds) != 0) {
    // Timed out: the read may still land, so the blocks are kept and the
    // read stays pending (the destructor waits for it).
    return false;
  }
  pending = false;
  // The callers check that the record covers the wanted bytes (it counts
  // whole sectors from the one holding the first byte): a short read (the
  // file shrank) delivers nothing.
  return overlapped.error == 0;
}

// Reads the first chunk and waits for it, then starts the second without waiting, so the first
// NextBuffer call finds its read already in flight.
int BufferStreamOverlapped::Open(MFiles* input, int64_t start, int32_t chunkBytes, int32_t) {
  // A read of the last Open still under way lands first.
  if (pending && !WaitForRead()) return kReadFailed;
  if (!input || chunkBytes <= 0 || start < 0) return kReadFailed;
  file = input;
  chunk = chunkBytes;
  // Room for the chunk plus one sector ahead of it and one behind it.
  const int64_t blockSize = static_cast<int64_t>(chunk) + 2 * bufferstream::kSector;
  for (auto* block : {&buffer_a, &buffer_b}) {
    // Blocks of an earlier Open are used again if they are large enough. Dropping one here relies
    // on the wait above, since no read may still be landing in it.
    if (*block && (*block)->size < blockSize) block->reset();
    if (!*block) {
      *block = std::make_unique<Block>();
      if (!(*block)->Allocate(blockSize)) {
        ReleaseBlocks();
        return 1;
      }
    }
  }
  // The size is taken once. Read limits its requests to it, so later growth of the file is not
  // seen until the next Open.
  file_size = file->FGetFileSize();
  if (file_size < 0) {
    ReleaseBlocks();
    return kReadFailed;
  }
  // A start beyond the end counts as nothing left: no read is started, the window is empty and
  // Open still returns 0.
  remaining = std::max<int64_t>(file_size - start, 0);
  current = buffer_a.get();
  const int32_t first = static_cast<int32_t>(std::min<int64_t>(chunk, remaining));
  valid_bytes = 0;
  window_position = start;
  if (first > 0) {
    pending = true;
    pending_bytes = first;
    if (StartRead(*buffer_a, start, first) != 0) {
      pending = false;
      ReleaseBlocks();
      return kReadFailed;
    }
    if (!WaitForRead() || !Covers(overlapped, start, first)) {
      // After a timeout pending is still set and the read may yet write into the block, so the
      // blocks are released only when the read has ended.
      if (!pending) ReleaseBlocks();
      return kReadFailed;
    }
  }
  remaining -= first;
  valid_bytes = first;
  // A second read is started only after a full first chunk. That is why NextBuffer can find the
  // next window by adding chunk: 250 bytes with a chunk of 100 are read as 100, 100 and 50.
  if (remaining == 0) return 0;
  const int32_t next = static_cast<int32_t>(std::min<int64_t>(chunk, remaining));
  pending = true;
  pending_bytes = next;
  if (StartRead(*buffer_b, start + first, next) != 0) {
    pending = false;
    ReleaseBlocks();
    return kReadFailed;
  }
  return 0;
}

int BufferStreamOverlapped::NextBuffer(int32_t& bytes) {
  bytes = 0;
  if (!pending) return 0;  // nothing in flight: the window stays
  const int64_t next_position = window_position + chunk;
  if (!WaitForRead() || !Covers(overlapped, next_position, pending_bytes)) {
    return -1;
  }
  remaining -= pending_bytes;
  window_position = next_position;
  valid_bytes = pending_bytes;
  bytes = pending_bytes;
  // The block that has just landed becomes the window, which frees the former window's block for
  // the next read. Pointers into the old window are stale from here on.
  current = current == buffer_a.get() ? buffer_b.get() : buffer_a.get();
  if (remaining == 0) return 0;
  if (!buffer_b) return -1;
  Block* other = current == buffer_a.get() ? buffer_b.get() : buffer_a.get();
  const int32_t next = static_cast<int32_t>(std::min<int64_t>(chunk, remaining));
  pending = true;
  if (StartRead(*other, window_position + chunk, next) != 0) {
    pending = false;
    return -1;
  }
  pending_bytes = next;
  return 0;
}

// Serves ranges that begin before the window, without moving the window or touching the
// read-ahead.
bool BufferStreamOverlapped::ReadDirect(int64_t position, uint8_t* destination, int32_t length) {
  if (length <= 0) return true;
  const int64_t remainder = position % bufferstream::kSector;
  bufferstream::PageMemory block;
  if (!block.Allocate(bufferstream::RoundUpToSectors(remainder + length) + bufferstream::kSector))
    return false;
  // Its own event and record keep this read apart from the read-ahead, which may be in flight at
  // the same time and uses the members.
  CTransferEvent ownEvent;
  STransferRecord record;
  int32_t count = length;
  // The data is placed as far into the page-aligned block as position lies into its sector, so the
  // sector's start falls on the start of the block.
  uint8_t* data = block.bytes + remainder;
  if (file->FReadOverlapped(position, reinterpret_cast<char*>(data), count, &record, &ownEvent) != 0) {
    return false;
  }
  if (MFiles::FWaitOverlappedCompletion(&ownEvent, kWaitSeconds) != 0) {
    ownEvent.Wait(-1);  // the read lands in this block: let it land first
    return false;
  }
  if (record.error != 0 || !Covers(record, position, length)) return false;
  std::memmove(destination, data, static_cast<size_t>(length));
  return true;
}

int32_t BufferStreamOverlapped::Read(int64_t position, uint8_t* destination, int32_t length) {
  if (!file || !current || position < 0 || length <= 0) return 0;
  if (position >= file_size) return 0;
  length = static_cast<int32_t>(std::min<int64_t>(length, file_size - position));
  if (position < window_position) {
    const int64_t before = window_position - position;
    // Either the range ends before the window or it runs past the window's end; both are read
    // directly as a whole. With a window of 500 bytes at 1000, a read of 700 at 900 would need 600
    // bytes from the window.
    if (before >= length || length - before > valid_bytes) {
      return ReadDirect(position, destination, length) ? length : -1;
    }
    // Only the head comes from the file and the rest from the window. With the window at 1000, a
    // read of 200 at 900 takes 100 bytes from each.
    if (!ReadDirect(position, destination, static_cast<int32_t>(before))) return -1;
    std::memcpy(destination + before, Data(*current), static_cast<size_t>(length - before));
    return length;
  }
  int32_t copied = 0;
  int64_t offset = position - window_position;
  // This is zero or negative when position lies at or past the window's end; then nothing is
  // copied before the window moves on.
  const int64_t available = valid_bytes - offset;
  if (available >= length) {
    std::memcpy(destination, Data(*current) + offset, static_cast<size_t>(length));
    return length;
  }
  if (available > 0) {
    std::memcpy(destination, Data(*current) + offset, static_cast<size_t>(available));
    copied = static_cast<int32_t>(available);
  }
  int32_t bytes = 0;
  // The window advances at most once per call, so the result can be smaller than length. A failure
  // here returns -1 even if the first part has already been copied.
  if (NextBuffer(bytes) != 0) return -1;
  // Measured against the moved window. With windows of 500, a read of 200 at 1400 copies 100 bytes
  // from the window at 1000, then continues at offset 0 of the one at 1500.
  offset = position + copied - window_position;
  if (bytes > 0 && offset >= 0 && offset < valid_bytes) {
    const int32_t more = static_cast<int32_t>(std::min<int64_t>(length - copied, valid_bytes - offset));
    std::memcpy(destination + copied, Data(*current) + offset, static_cast<size_t>(more));
    copied += more;
  }
  return copied;
}

// --- Writer ---------------------------------------------------------------------------

struct BufferStreamOverlappedWrite::Block : bufferstream::PageMemory {};

BufferStreamOverlappedWrite::BufferStreamOverlappedWrite() = default;

BufferStreamOverlappedWrite::~BufferStreamOverlappedWrite() {
  // A write still under way reads from its block: let it finish first.
  if (pending) event.Wait(-1);
}

// Index 0 is block A and any other index is block B.
BufferStreamOverlappedWrite::Block* BufferStreamOverlappedWrite::BlockAt(int index) const {
  return index == 0 ? buffer_a.get() : buffer_b.get();
}

// Returns the member itself, so callers change the count through it. Any pointer other than block
// A's is taken as block B, so it must be one of the two blocks.
int32_t& BufferStreamOverlappedWrite::FillOf(const Block* block) {
  return block == buffer_a.get() ? fill_a : fill_b;
}

bool& BufferStreamOverlappedWrite::BusyOf(const Block* block) {
  return block == buffer_a.get() ? busy_a : busy_b;
}

int32_t BufferStreamOverlappedWrite::GetFill(int index) const { return index == 0 ? fill_a : fill_b; }

int32_t BufferStreamOverlappedWrite::GetBlockBytes(int index) const {
  const Block* block = BlockAt(index);
  return block ? static_cast<int32_t>(block->size) : 0;
}

bool BufferStreamOverlappedWrite::IsBusy(int index) const { return index == 0 ? busy_a : busy_b; }

// The pointer is valid only until Append makes the other block current or grows this one, which
// moves its memory.
uint8_t* BufferStreamOverlappedWrite::GetWriteBuffer() { return current ? current->bytes : nullptr; }

int BufferStreamOverlappedWrite::Init(MFileUniv* output, int64_t start, int32_t sectors) {
  if (pending && !ReleaseAfterWait()) return 1;
  file = output;
  buffer_bytes = sectors * bufferstream::kSector;
  for (auto* block : {&buffer_a, &buffer_b}) {
    // Blocks from an earlier Init keep their size whatever sectors says; Append enlarges them when
    // needed.
    if (!*block) {
      *block = std::make_unique<Block>();
      if (!(*block)->Allocate(buffer_bytes)) {
        buffer_a.reset();
        buffer_b.reset();
        current = nullptr;
        return 1;
      }
    }
  }
  fill_a = fill_b = last_fill = 0;
  busy_a = busy_b = false;
  // write_position and start_position are file offsets, while end_position and the positions given
  // to Append and Patch are logical and count from 0 at start.
  write_position = start;
  start_position = start;
  end_position = 0;
  current = buffer_a.get();
  return 0;
}

bool BufferStreamOverlappedWrite::ReleaseAfterWait() {
  if (!pending) return true;
  // On a timeout the block stays busy, because the write may still be reading from it.
  if (MFileUniv::FWaitOverlappedCompletion(&event, kWaitSeconds) != 0) return false;
  pending = false;
  if (pending_block) BusyOf(pending_block) = false;
  pending_block = nullptr;
  // The block has been released by now, even if the write failed. A write that moved fewer bytes
  // than asked counts as failed.
  return overlapped.error == 0 && overlapped.transferred >= pending_bytes;
}

int BufferStreamOverlappedWrite::WaitPending() { return ReleaseAfterWait() ? 0 : -1; }

int BufferStreamOverlappedWrite::Append(int64_t position, const uint8_t* data, int32_t length) {
  if (!buffer_a || !buffer_b || length < 0) return -1;
  // Both blocks handed to writes: the one in flight is waited for, so that
  // nothing is dropped.
  if (busy_a && busy_b && !ReleaseAfterWait()) return -1;
  Block* target = !busy_a ? buffer_a.get() : (!busy_b ? buffer_b.get() : nullptr);
  if (!target) return -1;
  int32_t& fill = FillOf(target);
  // A VOBU larger than a block: the block grows to hold all of it.
  const int64_t needed = static_cast<int64_t>(fill) + length;
  if (needed > target->size) {
    // The size at least doubles, so repeated small appends do not reallocate each time. A block of
    // 10 sectors that must hold 13 grows to 20; one that must hold 23 grows to 23.
    const int64_t grown = std::max<int64_t>(target->size * 2, bufferstream::RoundUpToSectors(needed));
    // Fills are 32-bit counts, which sets the limit. Moving the memory is possible because the
    // target is not busy, so no write is reading from it.
    if (grown > INT32_MAX || !target->Grow(grown, fill)) return 1;
  }
  if (length > 0) std::memcpy(target->bytes + fill, data, static_cast<size_t>(length));
  fill += length;
  current = target;
  last_fill = fill;
  // Patch finds the start of the collected bytes by subtracting the fill from this, which holds
  // only if appends follow one another without gaps.
  end_position = position + length;
  return 0;
}

int BufferStreamOverlappedWrite::Flush(int index) {
  if (pending && !ReleaseAfterWait()) return -1;
  last_flushed = index;
  Block* block = BlockAt(index);
  if (!block) return 0;
  bool& busy = BusyOf(block);
  int32_t& fill = FillOf(block);
  // An empty block is not an error: nothing is written and write_position stays.
  if (busy || fill == 0) return 0;
  const int32_t bytes = fill;
  MFileUniv* target = file;
  int64_t offset = write_position;
  // The placement works in logical positions and may choose another file; it replaces offset with
  // the one inside that file.
  if (placement) target = placement->Place(write_position - start_position, bytes, offset);
  if (!target || target->FWriteOverlapped(offset, reinterpret_cast<const char*>(block->bytes), bytes,
                                          &overlapped, &event) != 0) {
    return -1;  // the bytes stay in the block
  }
  fill = 0;
  // The fill is already 0, but the write still reads the block's bytes. Busy keeps Append away
  // from them until ReleaseAfterWait clears it.
  busy = true;
  pending = true;
  pending_block = block;
  pending_bytes = bytes;
  CThreadStatus::AdvancePosition(bytes);
  // The place in the output follows from the order of the flushes, not from the positions given to
  // Append, so blocks must be flushed in the order they were filled.
  write_position += bytes;
  return 0;
}

// Splits the range at memoryStart and handles the later part in the block, the earlier part in the
// file. With end_position 10000 and a fill of 4000, memoryStart is 6000; a patch of 1000 at 5500
// moves 500 bytes in each.
int BufferStreamOverlappedWrite::Patch(int64_t position, uint8_t* bytes, int32_t length, bool write) {
  if (length <= 0) return 0;
  if (position < 0 || position + length > end_position || !file) return -1;
  // The bytes still being collected in memory begin at memoryStart; the
  // ones before it have been handed to writes.
  const bool collecting = current && !BusyOf(current);
  const int64_t memoryStart = collecting ? end_position - FillOf(current) : end_position;
  const int64_t end = position + length;
  // This is true only while a block is collecting: otherwise memoryStart equals end_position,
  // which the range check above does not let end exceed.
  if (end > memoryStart) {
    const int64_t from = std::max(position, memoryStart);
    uint8_t* inBlock = current->bytes + (from - memoryStart);
    uint8_t* outside = bytes + (from - position);
    const size_t count = static_cast<size_t>(end - from);
    if (write) {
      std::memmove(inBlock, outside, count);
    } else {
      std::memmove(outside, inBlock, count);
    }
  }
  if (position >= memoryStart) return 0;
  // Before the block: in the file once the write in flight has landed,
  // through a handle of its own (buffered, any position and length).
  if (pending && !ReleaseAfterWait()) return -1;
  const int32_t inFile = static_cast<int32_t>(std::min(end, memoryStart) - position);
  // The placement receives the logical position, whereas the single file below needs
  // start_position added to it.
  if (placement) return placement->Transfer(position, bytes, inFile, write) ? 0 : -1;
  MFileUniv patchFile;
  if (patchFile.FOpen(file->GetFilePath(), MFile::kReadWriteBinary) != 0) return -1;
  int result = -1;
  if (patchFile.FSeek64(start_position + position, MFile::kSeekStart) >= 0) {
    const int32_t moved = write ? patchFile.FWrite(reinterpret_cast<const char*>(bytes), inFile)
                                : patchFile.FRead(reinterpret_cast<char*>(bytes), inFile);
    // A partial transfer counts as a failure, so 0 means that the whole part was moved.
    if (moved == inFile) result = 0;
  }
  patchFile.FClose();
  return result;
}

int BufferStreamOverlappedWrite::SeekAndWrite(int64_t position, const uint8_t* source, int32_t length) {
  // Patch only reads from the source when writing.
  return Patch(position, const_cast<uint8_t*>(source), length, true);
}

int BufferStreamOverlappedWrite::SeekAndRead(int64_t position, uint8_t* destination, int32_t length) {
  return Patch(position, destination, length, false);
}
