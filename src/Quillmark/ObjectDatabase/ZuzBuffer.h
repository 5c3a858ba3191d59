// The shared write-back buffers under every container stream: one
// process-wide pool of 4096-byte buffers, each caching one block of one
// stream. A buffer records per 8-byte unit whether the unit's bytes are
// known (valid) and whether they were changed (dirty); flushing writes only
// the changed units, in as few runs as it can, and never a byte at or beyond
// the stream's committed length.
#pragma once

#include <cstdint>

class CZuzContainerStream;
class CZuzIOState;

class CZuzBuffer {
 public:
  static constexpr uint32_t kSize = 4096;
  static constexpr uint32_t kUnitSize = 8;
  static constexpr uint32_t kUnits = kSize / kUnitSize;
  static constexpr uint32_t kMapWords = kUnits / 32;

  bool IsFullyValid() const { return m_fullyValid; }
  bool IsDirty() const { return m_dirty; }
  bool IsValidUnit(uint32_t unit) const { return TestBit(m_validMap, unit); }
  bool IsDirtyUnit(uint32_t unit) const { return TestBit(m_dirtyMap, unit); }
  void SetValidUnit(uint32_t unit) { SetBit(m_validMap, unit); }
  // Marks the units first..last (inclusive) dirty and sets the dirty flag.
  // Inline for a run within one word of the map, as most runs are (every
  // focus that wrote ends by marking its run).
  void MarkDirty(uint32_t firstUnit, uint32_t lastUnit) {
    if (firstUnit / 32 != lastUnit / 32 || lastUnit >= kUnits) return MarkDirtySpan(firstUnit, lastUnit);
    m_dirtyMap[firstUnit / 32] |= (~0u << firstUnit % 32) & (~0u >> (31 - lastUnit % 32));
    m_dirty = true;
  }
  // The unit's bytes are known: the buffer is fully valid, the unit is valid
  // or dirty, or a writing position attached here has written over it.
  bool IsUnitKnown(uint32_t unit) const;

  uint32_t GetOffset() const { return m_offset; }
  CZuzContainerStream* GetOwner() const { return m_owner; }
  uint8_t* Data() { return m_data; }
  CZuzIOState* GetPositions() const { return m_positions; }
  CZuzBuffer* GetStreamNext() const { return m_streamNext; }

  // Gives the buffer to a stream for the block at offset; nothing is valid.
  // Its bytes start as zeros unless the caller loads the block at once
  // (zeroed false), which overwrites every byte.
  void Assign(CZuzContainerStream* owner, uint32_t offset, bool zeroed = true);
  // Every unit of a buffer whose bytes are the block's (its zeros, for a
  // block that reads as zeros) is valid.
  void SetFullyValid();
  // Owner none, nothing valid, nothing dirty, no positions.
  void Reset();
  // Detaches every position attached to the buffer.
  void DetachPositions();
  // Writes the changed units that lie below `limit` (the committed length,
  // or less while a stream is being shortened); the rest are dropped.
  void Flush(uint64_t limit);
  // Flushes, then reads the block from the file and makes it fully valid.
  void Load();

 private:
  friend class CZuzBufferPool;
  friend class CZuzContainerStream;
  friend class CZuzIOState;

  static bool TestBit(const uint32_t* map, uint32_t unit) { return (map[unit / 32] >> (unit % 32)) & 1u; }
  static void SetBit(uint32_t* map, uint32_t unit) { map[unit / 32] |= 1u << (unit % 32); }
  void MarkDirtySpan(uint32_t firstUnit, uint32_t lastUnit);
  // Nothing is changed any more (the changes were written).
  void ClearDirty();
  void WriteRun(uint32_t firstUnit, uint32_t endUnit, uint64_t limit);
  void FlushUnits(uint64_t limit);

  CZuzBuffer* m_poolPrev = nullptr;
  CZuzBuffer* m_poolNext = nullptr;
  CZuzBuffer* m_streamNext = nullptr;
  CZuzIOState* m_positions = nullptr;
  bool m_fullyValid = false;
  bool m_dirty = false;
  uint32_t m_validMap[kMapWords] = {};
  uint32_t m_dirtyMap[kMapWords] = {};
  uint32_t m_offset = 0;
  CZuzContainerStream* m_owner = nullptr;
  uint8_t m_data[kSize] = {};
};

// The recency list of every buffer, least recently used first. Taking a
// buffer always succeeds: the least recently used one is written back and
// given up by its stream.
class CZuzBufferPool {
 public:
  static CZuzBufferPool& Instance();

  CZuzBuffer* TakeBuffer();
  // Makes the buffer the most recently used (inline: every value written
  // in place touches its block, mostly the most recent one already).
  void Touch(CZuzBuffer* buffer) {
    if (buffer != m_mostRecent) MakeMostRecent(buffer);
  }
  // Makes the buffer the first to be taken again.
  void MakeLeastRecent(CZuzBuffer* buffer);
  // Adds empty buffers; answers how many were added.
  int32_t Grow(int32_t count);
  // Writes back, detaches and frees buffers in recency order, keeping at
  // least one; answers how many were freed.
  int32_t Shrink(int32_t count);
  // Frees every buffer (errors of writing back are dropped).
  void Release();
  int32_t Size() const { return m_size; }

 private:
  CZuzBufferPool() = default;
  void MakeMostRecent(CZuzBuffer* buffer);
  void Unlink(CZuzBuffer* buffer);
  void LinkAtRecentEnd(CZuzBuffer* buffer);
  void LinkAtLeastRecentEnd(CZuzBuffer* buffer);
  void Evict(CZuzBuffer* buffer);
  // Writes a buffer being given up together with the stream's buffers of
  // the blocks after it (at most kMaxJoined) when their changes run on
  // without a gap, in one transfer; false, writing nothing, when no block
  // joins it.
  bool FlushJoined(CZuzBuffer& buffer, uint64_t limit);
  static constexpr uint32_t kMaxJoined = 4;

  CZuzBuffer* m_leastRecent = nullptr;
  CZuzBuffer* m_mostRecent = nullptr;
  int32_t m_size = 0;
};
