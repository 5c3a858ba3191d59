// The shared write-back buffers and their pool.
#include "ZuzBuffer.h"

#include "ZuzContainerStream.h"
#include "ZuzIOState.h"
#include "ZuzStreamServices.h"

#include <algorithm>
#include <cstring>
#include <new>

// ---- CZuzBuffer -------------------------------------------------------------

void CZuzBuffer::MarkDirty(uint32_t firstUnit, uint32_t lastUnit) {
  for (uint32_t unit = firstUnit; unit <= lastUnit && unit < kUnits; ++unit) SetBit(m_dirtyMap, unit);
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
    for (uint32_t unit = firstDropped; unit < kUnits; ++unit) ClearBit(m_dirtyMap, unit);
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
    uint32_t first = kUnits, last = 0;
    for (uint32_t unit = 0; unit < kUnits; ++unit) {
      if (TestBit(m_dirtyMap, unit)) {
        first = std::min(first, unit);
        last = unit;
      }
    }
    if (first < kUnits) WriteRun(first, last + 1, limit);
    return;
  }
  // Runs of dirty units, bridging gaps of valid clean units that a dirty
  // unit follows; a unit that is not valid ends a run.
  uint32_t unit = 0;
  while (unit < kUnits) {
    if (!TestBit(m_dirtyMap, unit)) {
      ++unit;
      continue;
    }
    const uint32_t start = unit;
    uint32_t end = unit + 1;
    uint32_t next = end;
    while (next < kUnits) {
      if (TestBit(m_dirtyMap, next)) {
        end = ++next;
        continue;
      }
      uint32_t gapEnd = next;
      while (gapEnd < kUnits && !TestBit(m_dirtyMap, gapEnd) && TestBit(m_validMap, gapEnd)) ++gapEnd;
      if (gapEnd < kUnits && TestBit(m_dirtyMap, gapEnd) && gapEnd > next) {
        next = gapEnd;
        continue;
      }
      break;
    }
    WriteRun(start, end, limit);
    unit = end;
  }
}

void CZuzBuffer::WriteRun(uint32_t firstUnit, uint32_t endUnit, uint64_t limit) {
  const uint32_t begin = firstUnit * kUnitSize;
  const uint64_t end = std::min<uint64_t>(uint64_t(endUnit) * kUnitSize, limit - m_offset);
  m_owner->WriteAt(m_data + begin, uint64_t(m_offset) + begin, uint32_t(end - begin));
  for (uint32_t unit = firstUnit; unit < endUnit; ++unit) ClearBit(m_dirtyMap, unit);
}

void CZuzBuffer::Load() {
  Flush(m_owner->GetCommittedLength());
  const uint64_t committed = m_owner->GetCommittedLength();
  const uint32_t count =
      committed > m_offset ? uint32_t(std::min<uint64_t>(kSize, committed - m_offset)) : kSize;
  m_owner->ReadAt(m_data, m_offset, count);
  // Bytes past the end of the file read as zeros, never as another block's.
  std::memset(m_data + count, 0, kSize - count);
  std::fill(std::begin(m_validMap), std::end(m_validMap), 0xFFFFFFFFu);
  m_fullyValid = true;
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
    buffer->Flush(owner->GetCommittedLength());
    owner->RemoveBuffer(buffer);
  }
  buffer->Reset();
}

void CZuzBufferPool::Touch(CZuzBuffer* buffer) {
  if (buffer == m_mostRecent) return;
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
