// I/O positions, their process-wide stack and the scoped focus.
#include "ZuzIOState.h"

#include "ZuzBuffer.h"
#include "ZuzContainerStream.h"
#include "ZuzStream.h"

#include <cstring>

// ---- CZuzIOStateBase --------------------------------------------------------

void CZuzIOStateBase::UnstackBelowTop() {
  // Finds the position directly above this one and links it to the one below. With C on B on A,
  // removing B makes C point at A while C stays current.
  for (CZuzIOStateBase* above = s_current; above; above = above->m_previous) {
    if (above->m_previous == this) {
      above->m_previous = m_previous;
      break;
    }
  }
}

// ---- CZuzIOState ------------------------------------------------------------

void CZuzIOState::Unlink(bool keepCarry) {
  if (!m_buffer) return;
  // Must run before Unchain, because the commit needs m_buffer to mark units dirty.
  if (m_writes) CommitPendingRun();
  const uint32_t inBlock = m_mark - m_buffer->GetOffset();
  // Counts the bytes written into an unfinished unit. With the mark 21 bytes into the block, 21 %
  // 8 = 5, so bytes 16 to 20 are kept.
  const uint32_t carried = inBlock % CZuzBuffer::kUnitSize;
  if (keepCarry && m_writes && !m_reads && inBlock < CZuzBuffer::kSize && carried != 0) {
    std::memcpy(m_carry, m_buffer->Data() + inBlock - carried, carried);
    m_carryValid = true;
  }
  Unchain();
  m_pendingStart = -1;
}

CZuzIOState::CZuzIOState(CZuzContainerStream* stream, uint32_t mark, int mode)
    : CZuzIOStateBase(stream, mark, mode) {}

CZuzContainerStream* CZuzIOState::GetContainer() const { return static_cast<CZuzContainerStream*>(m_stream); }

void CZuzIOState::StopCurrent() {
  Unlink(false);
  CZuzIOStateBase::StopCurrent();
}

void CZuzIOState::SetMark(uint32_t mark) {
  if (m_buffer) {
    const uint32_t offset = m_buffer->GetOffset();
    // The first test guards the second, since the unsigned difference would wrap for a mark before
    // the block.
    if (mark < offset || mark - offset >= CZuzBuffer::kSize) {
      Unlink(false);
    } else {
      // Commits while m_mark still has its old value, because the end of the run is computed from
      // it.
      CommitPendingRun();
      CZuzBufferPool::Instance().Touch(m_buffer);
      if (m_writes) m_pendingStart = int32_t(mark - offset);
    }
  }
  // Carried bytes belong to the unit at the old mark and are worthless at another one.
  if (mark != m_mark) m_carryValid = false;
  m_mark = mark;
}

void CZuzIOState::StartRunInBlock() {
  const uint32_t inBlock = m_mark - m_buffer->GetOffset();
  m_pendingStart = int32_t(inBlock);
  const uint32_t carried = inBlock % CZuzBuffer::kUnitSize;
  if (!m_reads && m_carryValid && carried != 0 && !m_buffer->IsFullyValid())
    std::memcpy(m_buffer->Data() + inBlock - carried, m_carry, carried);
}

void CZuzIOState::Detach() { Unlink(true); }

// Advance can move the mark past the block, so the end is limited to the block's size. A mark that
// wrapped below the offset gives a huge 64-bit difference and is limited too.
uint32_t CZuzIOState::RunEnd() const {
  const uint64_t inBlock = uint64_t(m_mark) - m_buffer->GetOffset();
  return inBlock >= CZuzBuffer::kSize ? CZuzBuffer::kSize : uint32_t(inBlock);
}

void CZuzIOState::CommitPendingRun() {
  if (!m_writes || !m_buffer || m_pendingStart < 0) return;
  const uint32_t end = RunEnd();
  const uint32_t start = uint32_t(m_pendingStart);
  // The end is exclusive, hence end - 1: a run from 5 to 16 dirties units 0 and 1, not unit 2.
  if (end > start) m_buffer->MarkDirty(start / CZuzBuffer::kUnitSize, (end - 1) / CZuzBuffer::kUnitSize);
  m_pendingStart = int32_t(end);
}

// Marks nothing dirty, so written bytes must be committed before this call or their run is
// forgotten.
void CZuzIOState::RestartRun() {
  if (m_writes && m_buffer) m_pendingStart = int32_t(RunEnd());
}

// Works in whole units: a single written byte is enough for its unit to count as covered.
bool CZuzIOState::RunCovers(uint32_t unit) const {
  if (!m_writes || !m_buffer || m_pendingStart < 0) return false;
  const uint32_t start = uint32_t(m_pendingStart);
  const uint32_t end = RunEnd();
  if (end <= start) return false;
  const uint32_t first = start / CZuzBuffer::kUnitSize;
  const uint32_t last = (end - 1) / CZuzBuffer::kUnitSize;
  return unit >= first && unit <= last;
}

// ---- CZuzIOFocus ------------------------------------------------------------

CZuzIOFocus::CZuzIOFocus(CZuzStream& stream, uint32_t mark, int mode)
    : m_state(stream.PlaceIOState(m_room, mark, mode)) {
  m_state->MakeCurrent();
}

CZuzIOFocus::~CZuzIOFocus() {
  m_state->StopCurrent();
  // The position lives in m_room, so its destructor is called directly and no memory is freed.
  m_state->~CZuzIOStateBase();
}
