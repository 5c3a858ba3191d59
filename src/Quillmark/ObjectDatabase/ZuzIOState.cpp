// I/O positions, their process-wide stack and the scoped focus.
#include "ZuzIOState.h"

#include "ZuzBuffer.h"
#include "ZuzContainerStream.h"
#include "ZuzStream.h"

#include <cstring>

// ---- CZuzIOStateBase --------------------------------------------------------

CZuzIOStateBase::~CZuzIOStateBase() {
  if (m_active) CZuzIOStateBase::StopCurrent();
}

void CZuzIOStateBase::MakeCurrent() {
  if (m_active) return;
  m_previous = s_current;
  s_current = this;
  m_active = true;
}

// Inline for the container positions' ends in this file; other callers
// reach it through the virtual table.
inline void CZuzIOStateBase::StopCurrent() {
  if (!m_active) return;
  if (s_current == this) {
    s_current = m_previous;
  } else {
    // Not on top: take it out of the stack and keep the positions above.
    for (CZuzIOStateBase* above = s_current; above; above = above->m_previous) {
      if (above->m_previous == this) {
        above->m_previous = m_previous;
        break;
      }
    }
  }
  m_previous = nullptr;
  m_active = false;
}

// ---- CZuzIOState ------------------------------------------------------------

// Inline: every position's end leaves its block, and only this file calls it.
inline void CZuzIOState::Unlink(bool keepCarry) {
  if (!m_buffer) return;
  if (m_writes) CommitPendingRun();
  const uint32_t inBlock = m_mark - m_buffer->GetOffset();
  const uint32_t carried = inBlock % CZuzBuffer::kUnitSize;
  if (keepCarry && m_writes && !m_reads && inBlock < CZuzBuffer::kSize && carried != 0) {
    std::memcpy(m_carry, m_buffer->Data() + inBlock - carried, carried);
    m_carryValid = true;
  }
  CZuzIOState** link = &m_buffer->m_positions;
  while (*link && *link != this) link = &(*link)->m_nextAttached;
  if (*link) *link = m_nextAttached;
  m_nextAttached = nullptr;
  m_buffer = nullptr;
  m_pendingStart = -1;
}

CZuzIOState::CZuzIOState(CZuzContainerStream* stream, uint32_t mark, int mode)
    : CZuzIOStateBase(stream, mark, mode) {}

CZuzIOState::~CZuzIOState() {
  // CZuzIOState::StopCurrent, and leaving the buffer when not current.
  Unlink(false);
  if (IsActive()) CZuzIOStateBase::StopCurrent();
}

CZuzContainerStream* CZuzIOState::GetContainer() const { return static_cast<CZuzContainerStream*>(m_stream); }

void CZuzIOState::StopCurrent() {
  Unlink(false);
  CZuzIOStateBase::StopCurrent();
}

void CZuzIOState::SetMark(uint32_t mark) {
  if (m_buffer) {
    const uint32_t offset = m_buffer->GetOffset();
    if (mark < offset || mark - offset >= CZuzBuffer::kSize) {
      Unlink(false);
    } else {
      CommitPendingRun();
      CZuzBufferPool::Instance().Touch(m_buffer);
      if (m_writes) m_pendingStart = int32_t(mark - offset);
    }
  }
  if (mark != m_mark) m_carryValid = false;
  m_mark = mark;
}

void CZuzIOState::Attach(CZuzBuffer* buffer) {
  if (m_buffer == buffer) return;
  Unlink(true);
  m_buffer = buffer;
  m_nextAttached = buffer->m_positions;
  buffer->m_positions = this;
  const uint32_t inBlock = m_mark - buffer->GetOffset();
  if (m_writes) {
    m_pendingStart = int32_t(inBlock);
    const uint32_t carried = inBlock % CZuzBuffer::kUnitSize;
    if (!m_reads && m_carryValid && carried != 0 && !buffer->IsFullyValid())
      std::memcpy(buffer->Data() + inBlock - carried, m_carry, carried);
  }
  m_carryValid = false;
}

void CZuzIOState::Detach() { Unlink(true); }

uint32_t CZuzIOState::RunEnd() const {
  const uint64_t inBlock = uint64_t(m_mark) - m_buffer->GetOffset();
  return inBlock >= CZuzBuffer::kSize ? CZuzBuffer::kSize : uint32_t(inBlock);
}

void CZuzIOState::CommitPendingRun() {
  if (!m_writes || !m_buffer || m_pendingStart < 0) return;
  const uint32_t end = RunEnd();
  const uint32_t start = uint32_t(m_pendingStart);
  if (end > start) m_buffer->MarkDirty(start / CZuzBuffer::kUnitSize, (end - 1) / CZuzBuffer::kUnitSize);
  m_pendingStart = int32_t(end);
}

void CZuzIOState::RestartRun() {
  if (m_writes && m_buffer) m_pendingStart = int32_t(RunEnd());
}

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
  m_state->~CZuzIOStateBase();
}
