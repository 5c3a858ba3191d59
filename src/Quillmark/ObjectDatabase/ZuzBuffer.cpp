// The shared write-back buffers and their pool.
#include "ZuzBuffer.h"

#include "ZuzContainerStream.h"
#include "ZuzIOState.h"
#include "ZuzStreamServices.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

// ---- unit maps, a word at a time ---------------------------------------------

namespace {

constexpr uint32_t kUnits = CZuzBuffer::kUnits;
constexpr uint32_t kUnitSize = CZuzBuffer::kUnitSize;

// The bits of the units from `unit` on, and up to `unit` inclusive, in the
// unit's word of a map.
uint32_t FromUnit(uint32_t unit) { return ~0u << (unit % 32); }
uint32_t UpToUnit(uint32_t unit) { return ~0u >> (31 - unit % 32); }

// Sets (or clears) the bits of the units [first, end).
void SetUnits(uint32_t* map, uint32_t first, uint32_t end, bool set) {
  if (first >= end) return;
  const uint32_t firstWord = first / 32, lastWord = (end - 1) / 32;
  const auto apply = [&](uint32_t word, uint32_t mask) {
    map[word] = set ? map[word] | mask : map[word] & ~mask;
  };
  if (firstWord == lastWord) return apply(firstWord, FromUnit(first) & UpToUnit(end - 1));
  apply(firstWord, FromUnit(first));
  for (uint32_t word = firstWord + 1; word < lastWord; ++word) apply(word, ~0u);
  apply(lastWord, UpToUnit(end - 1));
}

// The first unit in [from, kUnits) whose bit is `set`, else kUnits.
uint32_t FindUnit(const uint32_t* map, uint32_t from, bool set) {
  if (from >= kUnits) return kUnits;
  uint32_t mask = FromUnit(from);
  for (uint32_t word = from / 32; word < CZuzBuffer::kMapWords; ++word, mask = ~0u) {
    const uint32_t bits = (set ? map[word] : ~map[word]) & mask;
    if (bits) return word * 32 + uint32_t(std::countr_zero(bits));
  }
  return kUnits;
}

// The last unit in [from, end) whose bit is set, else kUnits.
uint32_t FindLastUnit(const uint32_t* map, uint32_t from, uint32_t end) {
  if (from >= end) return kUnits;
  uint32_t mask = UpToUnit(end - 1);
  for (uint32_t word = (end - 1) / 32;; --word, mask = ~0u) {
    uint32_t bits = map[word] & mask;
    if (word == from / 32) bits &= FromUnit(from);
    if (bits) return word * 32 + 31 - uint32_t(std::countl_zero(bits));
    if (word == from / 32) return kUnits;
  }
}

}  // namespace

// ---- CZuzBuffer -------------------------------------------------------------

void CZuzBuffer::MarkDirtySpan(uint32_t firstUnit, uint32_t lastUnit) {
  SetUnits(m_dirtyMap, firstUnit, std::min(lastUnit, kUnits - 1) + 1, true);
  m_dirty = true;
}

bool CZuzBuffer::IsUnitKnown(uint32_t unit) const {
  if (m_fullyValid || TestBit(m_validMap, unit) || TestBit(m_dirtyMap, unit)) return true;
  for (const CZuzIOState* position = m_positions; position; position = position->GetNextAttached())
    if (position->RunCovers(unit)) return true;
  return false;
}

void CZuzBuffer::Assign(CZuzContainerStream* owner, uint32_t offset, bool zeroed) {
  Reset();
  // A new block starts as zeros, never as the bytes of the block before.
  if (zeroed) std::memset(m_data, 0, kSize);
  m_owner = owner;
  m_offset = offset;
}

void CZuzBuffer::SetFullyValid() {
  std::fill(std::begin(m_validMap), std::end(m_validMap), 0xFFFFFFFFu);
  m_fullyValid = true;
}

void CZuzBuffer::ClearDirty() {
  std::fill(std::begin(m_dirtyMap), std::end(m_dirtyMap), 0u);
  m_dirty = false;
}

void CZuzBuffer::Reset() {
  DetachPositions();
  m_owner = nullptr;
  m_offset = 0;
  m_streamNext = nullptr;
  m_fullyValid = false;
  m_dirty = false;
  std::fill(std::begin(m_validMap), std::end(m_validMap), 0u);
  std::fill(std::begin(m_dirtyMap), std::end(m_dirtyMap), 0u);
}

void CZuzBuffer::DetachPositions() {
  while (m_positions) m_positions->Detach();
}

void CZuzBuffer::Flush(uint64_t limit) {
  for (CZuzIOState* position = m_positions; position; position = position->GetNextAttached())
    position->CommitPendingRun();
  if (!m_dirty) return;

  // Nothing at or beyond the limit is written.
  if (limit <= m_offset) {
    std::fill(std::begin(m_dirtyMap), std::end(m_dirtyMap), 0u);
    m_dirty = false;
    return;
  }
  if (limit < uint64_t(m_offset) + kSize) {
    const uint32_t firstDropped = uint32_t((limit - m_offset + kUnitSize - 1) / kUnitSize);
    SetUnits(m_dirtyMap, firstDropped, kUnits, false);
    if (std::all_of(std::begin(m_dirtyMap), std::end(m_dirtyMap), [](uint32_t w) { return w == 0; })) {
      m_dirty = false;
      return;
    }
  }

  m_dirty = false;
  if (!m_fullyValid) {
    bool all = true;
    for (uint32_t i = 0; i < kMapWords; ++i) {
      m_validMap[i] |= m_dirtyMap[i];
      all = all && m_validMap[i] == 0xFFFFFFFFu;
    }
    m_fullyValid = all;
  }
  try {
    FlushUnits(limit);
  } catch (...) {
    // The units not yet written stay dirty and go out with a later flush.
    m_dirty = true;
    throw;
  }
}

void CZuzBuffer::FlushUnits(uint64_t limit) {
  if (m_fullyValid) {
    // One span from the first to the last dirty unit.
    const uint32_t first = FindUnit(m_dirtyMap, 0, true);
    if (first < kUnits) WriteRun(first, FindLastUnit(m_dirtyMap, first, kUnits) + 1, limit);
    return;
  }
  // Runs of dirty units, bridging gaps of valid clean units that a dirty
  // unit follows; a unit that is not valid ends a run. So a run reaches the
  // last dirty unit before the first unit that is neither valid nor dirty.
  uint32_t known[kMapWords];
  for (uint32_t i = 0; i < kMapWords; ++i) known[i] = m_validMap[i] | m_dirtyMap[i];
  for (uint32_t start = FindUnit(m_dirtyMap, 0, true); start < kUnits;) {
    const uint32_t unknown = FindUnit(known, start, false);
    const uint32_t end = FindLastUnit(m_dirtyMap, start, unknown) + 1;
    WriteRun(start, end, limit);
    start = FindUnit(m_dirtyMap, end, true);
  }
}

void CZuzBuffer::WriteRun(uint32_t firstUnit, uint32_t endUnit, uint64_t limit) {
  const uint32_t begin = firstUnit * kUnitSize;
  const uint64_t end = std::min<uint64_t>(uint64_t(endUnit) * kUnitSize, limit - m_offset);
  m_owner->WriteAt(m_data + begin, uint64_t(m_offset) + begin, uint32_t(end - begin));
  SetUnits(m_dirtyMap, firstUnit, endUnit, false);
}

void CZuzBuffer::Load() {
  Flush(m_owner->GetCommittedLength());
  const uint64_t committed = m_owner->GetCommittedLength();
  const uint32_t count =
      committed > m_offset ? uint32_t(std::min<uint64_t>(kSize, committed - m_offset)) : kSize;
  m_owner->ReadAt(m_data, m_offset, count);
  // Bytes past the end of the file read as zeros, never as another block's.
  std::memset(m_data + count, 0, kSize - count);
  SetFullyValid();
}

// ---- CZuzBufferPool ---------------------------------------------------------

CZuzBufferPool& CZuzBufferPool::Instance() {
  // Never destroyed: streams and environments may outlive static objects.
  static CZuzBufferPool* pool = new CZuzBufferPool;
  return *pool;
}

CZuzBuffer* CZuzBufferPool::TakeBuffer() {
  if (m_size == 0) ZuzStreamEnvironment().Ensure();
  if (m_size == 0 && Grow(1) == 0) throw std::bad_alloc();
  CZuzBuffer* buffer = m_leastRecent;
  Evict(buffer);
  return buffer;
}

void CZuzBufferPool::Evict(CZuzBuffer* buffer) {
  if (CZuzContainerStream* owner = buffer->m_owner) {
    const uint64_t limit = owner->GetCommittedLength();
    if (!FlushJoined(*buffer, limit)) buffer->Flush(limit);
    owner->RemoveBuffer(buffer);
  }
  buffer->Reset();
}

bool CZuzBufferPool::FlushJoined(CZuzBuffer& buffer, uint64_t limit) {
  constexpr uint32_t kSize = CZuzBuffer::kSize;
  // A whole block, known and changed up to its end, whose changes the
  // next block's continue from its start: a block filled in order.
  const auto joins = [&](const CZuzBuffer& block) {
    return block.m_fullyValid && block.m_dirty && uint64_t(block.m_offset) + kSize <= limit;
  };
  if (!joins(buffer) || !CZuzBuffer::TestBit(buffer.m_dirtyMap, kUnits - 1)) return false;
  for (CZuzIOState* position = buffer.m_positions; position; position = position->GetNextAttached())
    position->CommitPendingRun();
  CZuzBuffer* joined[kMaxJoined];
  uint32_t count = 0;
  for (CZuzBuffer* next = buffer.m_streamNext; count < kMaxJoined && next; next = next->m_streamNext) {
    // No position writes there now: its changes are all in its map.
    if (next->m_offset != buffer.m_offset + (count + 1) * kSize || !joins(*next) || next->m_positions ||
        !CZuzBuffer::TestBit(next->m_dirtyMap, 0))
      break;
    joined[count++] = next;
    if (!CZuzBuffer::TestBit(next->m_dirtyMap, kUnits - 1)) break;
  }
  if (count == 0) return false;
  // One write from the first changed unit of the block to the last of
  // the joined ones; a failed write leaves every block changed.
  const uint32_t begin = FindUnit(buffer.m_dirtyMap, 0, true) * kUnitSize;
  CZuzBuffer& last = *joined[count - 1];
  const uint32_t lastEnd = (FindLastUnit(last.m_dirtyMap, 0, kUnits) + 1) * kUnitSize;
  uint8_t bytes[(kMaxJoined + 1) * kSize];
  std::memcpy(bytes, buffer.m_data + begin, kSize - begin);
  uint32_t length = kSize - begin;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t part = i + 1 < count ? kSize : lastEnd;
    std::memcpy(bytes + length, joined[i]->m_data, part);
    length += part;
  }
  buffer.m_owner->WriteAt(bytes, uint64_t(buffer.m_offset) + begin, length);
  buffer.ClearDirty();
  for (uint32_t i = 0; i < count; ++i) joined[i]->ClearDirty();
  return true;
}

void CZuzBufferPool::MakeMostRecent(CZuzBuffer* buffer) {
  Unlink(buffer);
  LinkAtRecentEnd(buffer);
}

void CZuzBufferPool::MakeLeastRecent(CZuzBuffer* buffer) {
  if (buffer == m_leastRecent) return;
  Unlink(buffer);
  LinkAtLeastRecentEnd(buffer);
}

int32_t CZuzBufferPool::Grow(int32_t count) {
  int32_t added = 0;
  for (; added < count; ++added) {
    CZuzBuffer* buffer = new (std::nothrow) CZuzBuffer;
    if (!buffer) break;
    LinkAtLeastRecentEnd(buffer);
    ++m_size;
  }
  return added;
}

int32_t CZuzBufferPool::Shrink(int32_t count) {
  int32_t freed = 0;
  while (freed < count && m_size > 1) {
    CZuzBuffer* buffer = m_leastRecent;
    Evict(buffer);
    Unlink(buffer);
    --m_size;
    delete buffer;
    ++freed;
  }
  return freed;
}

void CZuzBufferPool::Release() {
  while (CZuzBuffer* buffer = m_leastRecent) {
    try {
      Evict(buffer);
    } catch (...) {
      if (buffer->m_owner) buffer->m_owner->RemoveBuffer(buffer);
      buffer->Reset();
    }
    Unlink(buffer);
    --m_size;
    delete buffer;
  }
}

void CZuzBufferPool::Unlink(CZuzBuffer* buffer) {
  (buffer->m_poolPrev ? buffer->m_poolPrev->m_poolNext : m_leastRecent) = buffer->m_poolNext;
  (buffer->m_poolNext ? buffer->m_poolNext->m_poolPrev : m_mostRecent) = buffer->m_poolPrev;
  buffer->m_poolPrev = buffer->m_poolNext = nullptr;
}

void CZuzBufferPool::LinkAtRecentEnd(CZuzBuffer* buffer) {
  buffer->m_poolPrev = m_mostRecent;
  buffer->m_poolNext = nullptr;
  (m_mostRecent ? m_mostRecent->m_poolNext : m_leastRecent) = buffer;
  m_mostRecent = buffer;
}

void CZuzBufferPool::LinkAtLeastRecentEnd(CZuzBuffer* buffer) {
  buffer->m_poolNext = m_leastRecent;
  buffer->m_poolPrev = nullptr;
  (m_leastRecent ? m_leastRecent->m_poolPrev : m_mostRecent) = buffer;
  m_leastRecent = buffer;
}
