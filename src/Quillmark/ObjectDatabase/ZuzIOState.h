// I/O positions. Every read and write of a stream goes through the current
// position, the top of one process-wide stack of position objects; a
// position holds the stream's current mark and, for container streams, the
// shared buffer it is attached to and the run of bytes it has written there.
// CZuzIOFocus is the scoped form used everywhere: it makes a position at a
// mark current for a scope and restores the previous one at its end, also
// when an error passes.
#pragma once

#include "ZuzBuffer.h"
#include "ZuzStream.h"

#include <cstdint>
#include <memory>

class CZuzContainerStream;

class CZuzIOStateBase {
 public:
  CZuzIOStateBase(CZuzStream* stream, uint32_t mark, int mode)
      : m_mark(mark),
        m_stream(stream),
        m_reads(mode == kZuzIORead || mode == kZuzIOReadWrite),
        m_writes(mode == kZuzIOWrite || mode == kZuzIOReadWrite) {}
  virtual ~CZuzIOStateBase() {
    if (m_active) Unstack();
  }
  CZuzIOStateBase(const CZuzIOStateBase&) = delete;
  CZuzIOStateBase& operator=(const CZuzIOStateBase&) = delete;

  // Pushes the position; it becomes current. Inline, as is the end of a
  // position: every record read makes one current.
  virtual void MakeCurrent() {
    if (m_active) return;
    m_previous = s_current;
    s_current = this;
    m_active = true;
  }
  // Pops the position; the one below it becomes current again.
  virtual void StopCurrent() {
    if (m_active) Unstack();
  }
  virtual void SetMark(uint32_t mark) { m_mark = mark; }

  static CZuzIOStateBase* GetCurrent() { return s_current; }

  uint32_t GetMark() const { return m_mark; }
  CZuzStream* GetStream() const { return m_stream; }
  bool IsActive() const { return m_active; }
  bool Reads() const { return m_reads; }
  bool Writes() const { return m_writes; }

 protected:
  // Takes the active position out of the stack.
  void Unstack() {
    if (s_current == this)
      s_current = m_previous;
    else
      UnstackBelowTop();
    m_previous = nullptr;
    m_active = false;
  }

  uint32_t m_mark;
  CZuzStream* m_stream;
  bool m_reads;
  bool m_writes;

 private:
  // Takes a position that is not on top out of the stack; the positions
  // above it stay.
  void UnstackBelowTop();

  // The top of the stack of positions.
  static inline CZuzIOStateBase* s_current = nullptr;

  bool m_active = false;
  CZuzIOStateBase* m_previous = nullptr;
};

// A position of a container stream, attached to at most one shared buffer:
// the buffer of the block its mark lies in.
class CZuzIOState : public CZuzIOStateBase {
 public:
  CZuzIOState(CZuzContainerStream* stream, uint32_t mark, int mode);
  // Leaves the buffer (a writing position commits its run first) and the
  // stack. Inline: a position that only read leaves its block's list of
  // positions, nothing more.
  ~CZuzIOState() override {
    if (m_buffer) {
      if (m_writes)
        Unlink(false);
      else
        Unchain();
    }
    if (IsActive()) Unstack();
  }

  void StopCurrent() override;
  void SetMark(uint32_t mark) override;

  CZuzContainerStream* GetContainer() const;
  CZuzBuffer* GetBuffer() const { return m_buffer; }
  CZuzIOState* GetNextAttached() const { return m_nextAttached; }
  void Advance(uint32_t count) { m_mark += count; }

  // Attaches the buffer of the block holding the mark; a write-only
  // position puts back the bytes it carried of a partly written unit.
  // Inline: every record read attaches its position at its first field.
  void Attach(CZuzBuffer* buffer) {
    if (m_buffer == buffer) return;
    if (m_buffer) Unlink(true);
    m_buffer = buffer;
    m_nextAttached = buffer->m_positions;
    buffer->m_positions = this;
    if (m_writes) StartRunInBlock();
    m_carryValid = false;
  }
  // Commits the pending run and leaves the buffer; a write-only position
  // in the middle of an 8-byte unit keeps the unit's written bytes.
  void Detach();
  // Marks dirty the 8-byte units the current run wrote and restarts the
  // run at the mark.
  void CommitPendingRun();
  // Starts a new, empty run at the mark (after bytes that were only read).
  void RestartRun();
  // Whether the current run of written bytes covers the 8-byte unit.
  bool RunCovers(uint32_t unit) const;

 private:
  void Unlink(bool keepCarry);
  // A writing position's run starts at its mark in the block it attached,
  // with the bytes it carried put back.
  void StartRunInBlock();
  // Takes the position out of its buffer's list of positions.
  void Unchain() {
    CZuzIOState** link = &m_buffer->m_positions;
    while (*link && *link != this) link = &(*link)->m_nextAttached;
    if (*link) *link = m_nextAttached;
    m_nextAttached = nullptr;
    m_buffer = nullptr;
  }
  uint32_t RunEnd() const;

  int32_t m_pendingStart = -1;
  uint8_t m_carry[8] = {};
  bool m_carryValid = false;
  CZuzIOState* m_nextAttached = nullptr;
  CZuzBuffer* m_buffer = nullptr;
};

// Room for any stream's position (CZuzStream::PlaceIOState).
struct SZuzIOStateRoom {
  alignas(CZuzIOState) unsigned char bytes[sizeof(CZuzIOState)];
};

class CZuzIOFocus {
 public:
  CZuzIOFocus(CZuzStream& stream, uint32_t mark, int mode);
  ~CZuzIOFocus();
  CZuzIOFocus(const CZuzIOFocus&) = delete;
  CZuzIOFocus& operator=(const CZuzIOFocus&) = delete;

  CZuzIOStateBase& State() { return *m_state; }

 private:
  // The position lives in the focus itself: every record read makes a
  // focus, and a position from the heap was a tenth of reading one.
  SZuzIOStateRoom m_room;
  CZuzIOStateBase* m_state;
};
