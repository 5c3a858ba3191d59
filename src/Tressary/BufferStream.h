// Buffered stream I/O of the multiplexer. BufferStream is the reader's
// interface; BufferStreamOverlapped reads a file through a read-ahead
// window of two page-aligned blocks (one read in flight while the other is
// used), and reads what lies before the window directly.
// BufferStreamOverlappedWrite collects packs in two blocks and writes one
// while the other fills.
//
// Positions and offsets within the window are 64-bit. Every wait for a
// transfer gives up after 120 seconds (on the clock in use).
#pragma once

#include <cstdint>
#include <memory>

#include "TransferEvent.h"

class MFiles;
class MFileUniv;

// Only the overlapped reader is ever used, so the base carries no reading
// of its own: it is the interface the video stream reads through.
class BufferStream {
 public:
  BufferStream() = default;
  BufferStream(const BufferStream&) = delete;
  BufferStream& operator=(const BufferStream&) = delete;
  virtual ~BufferStream();

  // Starts reading file at start in reads of chunk bytes (keep is not
  // used). 0, 1 (no memory) or 29 (a read failed).
  virtual int Open(MFiles* file, int64_t start, int32_t chunk, int32_t keep) = 0;
  // Copies length file bytes from position; the bytes delivered, 0 at or
  // beyond the end of the file, -1 when the next block cannot be had.
  virtual int32_t Read(int64_t position, uint8_t* destination, int32_t length) = 0;
};

class BufferStreamOverlapped : public BufferStream {
 public:
  static constexpr int32_t kWaitSeconds = 120;
  static constexpr int kReadFailed = 29;

  BufferStreamOverlapped();
  ~BufferStreamOverlapped() override;

  int Open(MFiles* file, int64_t start, int32_t chunk, int32_t keep) override;
  int32_t Read(int64_t position, uint8_t* destination, int32_t length) override;
  // Waits for the read in flight, makes its block the window and starts
  // the next read. 0 or -1; bytes receives the new window's size (0 when
  // no read was in flight).
  int NextBuffer(int32_t& bytes);

  int64_t GetWindowPosition() const { return window_position; }
  int32_t GetValidBytes() const { return valid_bytes; }
  bool IsPending() const { return pending; }

 private:
  struct Block;
  uint8_t* Data(const Block& block) const;
  int StartRead(Block& block, int64_t position, int32_t length);
  bool WaitForRead();
  // Whether a completed read delivered the length bytes at position.
  bool Covers(const STransferRecord& record, int64_t position, int32_t length) const;
  void ReleaseBlocks();
  // Reads length bytes at position with a block of its own; false (the
  // destination untouched) when that fails.
  bool ReadDirect(int64_t position, uint8_t* destination, int32_t length);

  MFiles* file = nullptr;
  std::unique_ptr<Block> buffer_a;
  std::unique_ptr<Block> buffer_b;
  Block* current = nullptr;
  int32_t valid_bytes = 0;
  int32_t chunk = 0;
  int64_t remaining = 0;
  int64_t file_size = 0;
  int64_t window_position = 0;
  CTransferEvent event;
  bool pending = false;
  int32_t pending_bytes = 0;
  STransferRecord overlapped;
};

// The double-buffered writer. Appends go to a block that is not being
// written; a block grows when a VOBU needs more than its size, so nothing
// is dropped and nothing runs past a block. Patches (SeekAndWrite,
// SeekAndRead) of bytes still in the block being filled are made in
// memory; bytes handed to a write are reached in the file through a second
// handle once the write in flight has completed.
class BufferStreamOverlappedWrite {
 public:
  static constexpr int32_t kWaitSeconds = 120;

  // Where the bytes of a logical position lie when the output is more than
  // one file. Without one, everything goes to the file given to Init.
  class Placement {
   public:
    virtual ~Placement() = default;
    // The file of a block of bytes written at position (logical, from the
    // start given to Init) and the block's offset in it; null when no file
    // can take it. Called with no write in flight.
    virtual MFileUniv* Place(int64_t position, int32_t bytes, int64_t& offset) = 0;
    // Moves length bytes at position between memory and the files, across
    // files where the range spans them; false on failure.
    virtual bool Transfer(int64_t position, uint8_t* bytes, int32_t length, bool write) = 0;
  };

  BufferStreamOverlappedWrite();
  BufferStreamOverlappedWrite(const BufferStreamOverlappedWrite&) = delete;
  BufferStreamOverlappedWrite& operator=(const BufferStreamOverlappedWrite&) = delete;
  virtual ~BufferStreamOverlappedWrite();

  // Writes go to file from start (the file offset of logical position 0).
  // 0, or 1 when a block cannot be had.
  int Init(MFileUniv* file, int64_t start, int32_t sectors);
  // Blocks go where placement says (null: to the file of Init).
  void SetPlacement(Placement* where) { placement = where; }
  // Collects the bytes that belong at logical position; 0, 1 when a block
  // cannot grow to take them, or -1 when the write in flight failed.
  int Append(int64_t position, const uint8_t* data, int32_t length);
  // Starts writing block 0 (A) or 1 (B), after waiting for the write in
  // flight. 0 or -1.
  int Flush(int index);
  // Waits for the write in flight; 0, or -1 when it failed or timed out.
  int WaitPending();
  uint8_t* GetWriteBuffer();
  // Copy into or out of the bytes at logical position. 0; -1 when the
  // range is not all written yet or the file cannot be reached.
  int SeekAndWrite(int64_t position, const uint8_t* source, int32_t length);
  int SeekAndRead(int64_t position, uint8_t* destination, int32_t length);

  int64_t GetEndPosition() const { return end_position; }
  int32_t GetFill(int index) const;
  int32_t GetBlockBytes(int index) const;
  bool IsBusy(int index) const;
  bool IsPending() const { return pending; }

 private:
  struct Block;
  Block* BlockAt(int index) const;
  int32_t& FillOf(const Block* block);
  bool& BusyOf(const Block* block);
  // Waits for the write in flight and releases its block; false when the
  // wait ran out (the write stays in flight) or the write failed.
  bool ReleaseAfterWait();
  int Patch(int64_t position, uint8_t* bytes, int32_t length, bool write);
  // Copies between memory and the file for the bytes before the block
  // being filled; false on failure.
  bool PatchFile(int64_t position, uint8_t* bytes, int32_t length, bool write);

  Block* current = nullptr;
  std::unique_ptr<Block> buffer_a;
  std::unique_ptr<Block> buffer_b;
  int32_t buffer_bytes = 0;
  int32_t fill_a = 0;
  int32_t fill_b = 0;
  int32_t last_fill = 0;
  bool busy_a = false;
  bool busy_b = false;
  int last_flushed = 0;
  int64_t write_position = 0;
  int64_t start_position = 0;
  CTransferEvent event;
  bool pending = false;
  int64_t pending_bytes = 0;
  Block* pending_block = nullptr;
  STransferRecord overlapped;
  MFileUniv* file = nullptr;
  Placement* placement = nullptr;
  int64_t end_position = 0;
};
