// The container stream's transfers through the shared buffers: reads and
// writes at the current position, the stream's own list of buffers, and
// flushing and releasing them. Whole 4096-byte blocks in the middle of a
// large transfer go straight between the caller's memory and the file.
#include "ZuzBuffer.h"
#include "ZuzContainerStream.h"
#include "ZuzError.h"
#include "ZuzIOState.h"
#include "lowlevel/ByteOrder.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>

namespace {

constexpr uint32_t kBlock = CZuzBuffer::kSize;
constexpr uint32_t kUnit = CZuzBuffer::kUnitSize;

// A stored big-endian number of `count` bytes (at most 8); inlined, a
// constant count leaves one load.
inline uint64_t DecodeBigEndian(const uint8_t* bytes, uint32_t count) {
  switch (count) {
    case 1:
      return bytes[0];
    case 2:
      return lowlevel::LoadBE16(bytes);
    case 4:
      return lowlevel::LoadBE32(bytes);
    case 8:
      return lowlevel::LoadBE64(bytes);
    default: {
      uint64_t value = 0;
      for (uint32_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
      return value;
    }
  }
}

// A number as kCount big-endian bytes.
template <uint32_t kCount>
inline void EncodeBigEndian(uint8_t* bytes, uint64_t value) {
  static_assert(kCount == 1 || kCount == 2 || kCount == 4 || kCount == 8);
  if constexpr (kCount == 1)
    bytes[0] = uint8_t(value);
  else if constexpr (kCount == 2)
    lowlevel::StoreBE16(bytes, uint16_t(value));
  else if constexpr (kCount == 4)
    lowlevel::StoreBE32(bytes, uint32_t(value));
  else
    lowlevel::StoreBE64(bytes, value);
}

// What a write below the write floor raises, for WriteObjectAbove alone.
struct SBelowWriteFloor {};

// Marks are 32-bit: no transfer may run past 2^32.
void CheckRange(uint32_t mark, uint32_t length) {
  if (uint64_t(mark) + length > (uint64_t(1) << 32)) ZuzThrowError(kZuzErrLimit);
}

}  // namespace

void CZuzContainerStream::ThrowNoPosition() { ZuzThrowError(EINVAL); }

std::unique_ptr<CZuzIOStateBase> CZuzContainerStream::CreateIOState(uint32_t mark, int mode) {
  return std::make_unique<CZuzIOState>(this, mark, mode);
}

CZuzIOStateBase* CZuzContainerStream::PlaceIOState(SZuzIOStateRoom& room, uint32_t mark, int mode) {
  return new (room.bytes) CZuzIOState(this, mark, mode);
}

bool CZuzContainerStream::WriteObjectAbove(CZuzPersistBase& object, uint32_t floor) {
  const uint32_t outerFloor = m_writeFloor;
  const int16_t listLevel = m_listLevel;
  m_writeFloor = floor;
  try {
    WriteObject(object, kZuzNullTag);
  } catch (const SBelowWriteFloor&) {
    m_writeFloor = outerFloor;
    m_listLevel = listLevel;
    return false;
  } catch (...) {
    m_writeFloor = outerFloor;
    m_listLevel = listLevel;
    throw;
  }
  m_writeFloor = outerFloor;
  return true;
}

uint32_t CZuzContainerStream::GetMark() { return Position().GetMark(); }

void CZuzContainerStream::SetMark(uint32_t mark) { Position().SetMark(mark); }

// The whole blocks of a transfer from a block-aligned mark: their buffers
// are written back and released first, as the bytes bypass them.
uint32_t CZuzContainerStream::DirectBlocks(CZuzIOState& position, uint32_t remaining) {
  const uint32_t direct = remaining & ~(kBlock - 1);
  const uint32_t mark = position.GetMark();
  DiscardBuffers(mark, uint64_t(mark) + direct - kBlock, m_committedLength);
  return direct;
}

// ---- reading ----------------------------------------------------------------

// Inline: only this file looks buffers up.
inline CZuzBuffer* CZuzContainerStream::FindBuffer(uint32_t offset) const {
  // Reads mostly come back to a block found lately; a commit's writes
  // move between the runs of a few classes and the index nodes.
  CZuzBuffer*& recent = m_recentFound[(offset / kBlock) % kRecentFound];
  if (recent && recent->m_offset == offset) return recent;
  const auto found = m_bufferIndex.find(offset);
  if (found == m_bufferIndex.end()) return nullptr;
  recent = found->second;
  return recent;
}

// BytesInBlock for a reading position that stands in no block yet (a new
// focus): it takes the block of its mark when the stream holds it loaded, as
// BufferForReading would, and the bytes are answered from there; null when
// the block is not loaded or the bytes run past its end.
const uint8_t* CZuzContainerStream::BytesInLoadedBlock(CZuzIOState& position, uint32_t length) {
  if (position.Writes()) return nullptr;
  const uint32_t mark = position.GetMark();
  CZuzBuffer* buffer = FindBuffer(mark & ~(kBlock - 1));
  if (!buffer || !buffer->IsFullyValid()) return nullptr;
  m_pool.Touch(buffer);
  position.Attach(buffer);
  const uint32_t inBlock = mark - buffer->GetOffset();
  if (length >= kBlock - inBlock) return nullptr;
  return buffer->Data() + inBlock;
}

// Where the next `length` bytes lie in the position's loaded block (the
// block touched), or null when the common case does not hold: a reading
// position in a loaded block, the bytes all before the block's end. Such a
// position has no run to keep. The position is left where it stands.
inline const uint8_t* CZuzContainerStream::BytesInBlock(CZuzIOState& position, uint32_t length) {
  CZuzBuffer* buffer = position.GetBuffer();
  if (!buffer) return BytesInLoadedBlock(position, length);
  if (position.Writes() || !buffer->IsFullyValid()) return nullptr;
  const uint32_t inBlock = position.GetMark() - buffer->GetOffset();
  if (inBlock >= kBlock || length >= kBlock - inBlock) return nullptr;
  m_pool.Touch(buffer);
  return buffer->Data() + inBlock;
}

inline bool CZuzContainerStream::ReadInBlock(CZuzIOState& position, void* destination, uint32_t length) {
  const uint8_t* bytes = BytesInBlock(position, length);
  if (!bytes) return false;
  std::memcpy(destination, bytes, length);
  position.Advance(length);
  return true;
}

// Numbers are stored big-endian. Most lie whole in the position's loaded
// block and are decoded in place, without a copy; the rest are copied
// together first (ReadNumberAcross).
inline uint64_t CZuzContainerStream::ReadNumber(uint32_t count) {
  CZuzIOState& position = Position();
  if (const uint8_t* inBlock = BytesInBlock(position, count)) {
    position.Advance(count);
    return DecodeBigEndian(inBlock, count);
  }
  return ReadNumberAcross(count);
}

uint64_t CZuzContainerStream::ReadNumberAcross(uint32_t count) {
  uint8_t bytes[8];
  ReadThroughBuffers(Position(), bytes, count);
  return DecodeBigEndian(bytes, count);
}

char CZuzContainerStream::ReadChar(uint32_t) { return char(ReadNumber(1)); }
int16_t CZuzContainerStream::ReadShort(uint32_t) { return int16_t(ReadNumber(2)); }
uint16_t CZuzContainerStream::ReadUShort(uint32_t) { return uint16_t(ReadNumber(2)); }
int32_t CZuzContainerStream::ReadLong(uint32_t) { return int32_t(ReadNumber(4)); }
uint32_t CZuzContainerStream::ReadULong(uint32_t) { return uint32_t(ReadNumber(4)); }
int64_t CZuzContainerStream::ReadLongLong(uint32_t) { return int64_t(ReadNumber(8)); }
float CZuzContainerStream::ReadFloat(uint32_t) { return std::bit_cast<float>(uint32_t(ReadNumber(4))); }
double CZuzContainerStream::ReadDouble(uint32_t) { return std::bit_cast<double>(ReadNumber(8)); }

void CZuzContainerStream::ReadChunk(void* destination, uint32_t length) {
  if (length == 0) return;
  CZuzIOState& position = Position();
  if (!ReadInBlock(position, destination, length)) ReadThroughBuffers(position, destination, length);
}

// A read that does not lie whole in the position's loaded block: block by
// block through the buffers, whole blocks in the middle from the file.
void CZuzContainerStream::ReadThroughBuffers(CZuzIOState& position, void* destination, uint32_t length) {
  CheckRange(position.GetMark(), length);
  auto* out = static_cast<uint8_t*>(destination);
  uint32_t remaining = length;

  // Bytes read by a position that also writes are not part of its run.
  auto copyFromBlock = [&](uint32_t count) {
    // A position standing in a loaded block reads on from it.
    CZuzBuffer* buffer = position.GetBuffer();
    if (buffer && buffer->GetOffset() == (position.GetMark() & ~(kBlock - 1)) && buffer->IsFullyValid())
      m_pool.Touch(buffer);
    else
      buffer = BufferForReading(position);
    const uint32_t inBlock = position.GetMark() - buffer->GetOffset();
    position.CommitPendingRun();
    std::memcpy(out, buffer->Data() + inBlock, count);
    position.Advance(count);
    position.RestartRun();
    out += count;
    remaining -= count;
    if (inBlock + count == kBlock) position.Detach();
  };

  const uint32_t inBlock = position.GetMark() % kBlock;
  const uint32_t first = std::min(remaining, kBlock - inBlock);
  if (!(inBlock == 0 && first == kBlock)) copyFromBlock(first);
  if (remaining >= kBlock) {
    const uint32_t direct = DirectBlocks(position, remaining);
    ReadAt(out, position.GetMark(), direct);
    position.Advance(direct);
    out += direct;
    remaining -= direct;
  }
  if (remaining) copyFromBlock(remaining);
}

// ---- writing ----------------------------------------------------------------

// Where the next `length` bytes go in the position's block (the block
// touched), or null when the common case does not hold: a writing position
// in its mark's block, at or above the write floor, the bytes all before
// the block's end, and no unknown bytes around them to complete
// (PutIntoBlock's CompleteUnits). A position that stands in no block yet
// (a new focus, or one that left its block) attaches to its mark's block
// when the stream holds it, as BufferForWriting would. The bytes join the
// position's run as they would through PutIntoBlock; the position is left
// where it stands.
inline uint8_t* CZuzContainerStream::RoomInBlock(CZuzIOState& position, uint32_t length) {
  if (!position.Writes() || position.GetMark() < m_writeFloor) return nullptr;
  CZuzBuffer* buffer = position.GetBuffer();
  if (!buffer) {
    if (!(buffer = FindBuffer(position.GetMark() & ~(kBlock - 1)))) return nullptr;
    position.Attach(buffer);
  }
  const uint32_t inBlock = position.GetMark() - buffer->GetOffset();
  if (inBlock >= kBlock || length >= kBlock - inBlock) return nullptr;
  if (position.Reads() && !buffer->IsFullyValid()) return nullptr;
  m_pool.Touch(buffer);
  return buffer->Data() + inBlock;
}

// Numbers are stored big-endian: encoded in place where they fit in the
// position's block, else copied through WriteChunk. The width is a
// constant, so each kind's write is one check and one store.
template <uint32_t kCount>
inline void CZuzContainerStream::WriteBigEndian(uint64_t value) {
  CZuzIOState& position = Position();
  if (uint8_t* room = RoomInBlock(position, kCount)) {
    EncodeBigEndian<kCount>(room, value);
    position.Advance(kCount);
    return;
  }
  uint8_t bytes[8];
  EncodeBigEndian<kCount>(bytes, value);
  WriteChunk(bytes, kCount);
}

void CZuzContainerStream::WriteChar(char value, uint32_t) { WriteBigEndian<1>(uint8_t(value)); }
void CZuzContainerStream::WriteShort(int16_t value, uint32_t) { WriteBigEndian<2>(uint16_t(value)); }
void CZuzContainerStream::WriteUShort(uint16_t value, uint32_t) { WriteBigEndian<2>(value); }
void CZuzContainerStream::WriteLong(int32_t value, uint32_t) { WriteBigEndian<4>(uint32_t(value)); }
void CZuzContainerStream::WriteULong(uint32_t value, uint32_t) { WriteBigEndian<4>(value); }
void CZuzContainerStream::WriteLongLong(int64_t value, uint32_t) { WriteBigEndian<8>(uint64_t(value)); }
void CZuzContainerStream::WriteFloat(float value, uint32_t) {
  WriteBigEndian<4>(std::bit_cast<uint32_t>(value));
}
void CZuzContainerStream::WriteDouble(double value, uint32_t) {
  WriteBigEndian<8>(std::bit_cast<uint64_t>(value));
}

void CZuzContainerStream::WriteChunk(const void* source, uint32_t length) {
  if (length == 0) return;
  CZuzIOState& position = Position();
  if (uint8_t* room = RoomInBlock(position, length)) {
    std::memcpy(room, source, length);
    position.Advance(length);
    return;
  }
  CheckRange(position.GetMark(), length);
  if (position.GetMark() < m_writeFloor) throw SBelowWriteFloor{};
  const auto* in = static_cast<const uint8_t*>(source);
  uint32_t remaining = length;

  const uint32_t inBlock = position.GetMark() % kBlock;
  if (inBlock + remaining < kBlock) {
    PutIntoBlock(position, in, remaining);
    return;
  }
  if (inBlock != 0) {
    const uint32_t head = kBlock - inBlock;
    PutIntoBlock(position, in, head);
    position.Detach();
    in += head;
    remaining -= head;
  }
  if (remaining >= kBlock) {
    const uint32_t direct = DirectBlocks(position, remaining);
    WriteAt(in, position.GetMark(), direct);
    position.Advance(direct);
    in += direct;
    remaining -= direct;
  }
  if (remaining) PutIntoBlock(position, in, remaining);
}

void CZuzContainerStream::PutIntoBlock(CZuzIOState& position, const uint8_t* source, uint32_t count) {
  CZuzBuffer* buffer = BufferForWriting(position);
  const uint32_t inBlock = position.GetMark() - buffer->GetOffset();
  if (position.Reads() && !buffer->IsFullyValid()) CompleteUnits(position, *buffer, inBlock, count);
  std::memcpy(buffer->Data() + inBlock, source, count);
  position.Advance(count);
}

// A position that also reads keeps the unwritten bytes of the 8-byte units
// at both ends of a write: they are read from the file unless known.
void CZuzContainerStream::CompleteUnits(CZuzIOState&, CZuzBuffer& buffer, uint32_t inBlock, uint32_t count) {
  const uint32_t startPart = inBlock % kUnit;
  const uint32_t end = inBlock + count;
  const uint32_t endPart = end % kUnit;
  const bool needStart = startPart != 0 && !buffer.IsUnitKnown(inBlock / kUnit);
  const bool needEnd = endPart != 0 && !buffer.IsUnitKnown(end / kUnit);
  uint8_t* data = buffer.Data();
  const uint64_t offset = buffer.GetOffset();

  if (needStart && needEnd && startPart + count <= 2 * kUnit) {
    const uint32_t spanBegin = inBlock - startPart;
    const uint32_t spanEnd = end - endPart + kUnit;
    ReadAt(data + spanBegin, offset + spanBegin, spanEnd - spanBegin);
    for (uint32_t unit = spanBegin / kUnit; unit < spanEnd / kUnit; ++unit) buffer.SetValidUnit(unit);
    return;
  }
  if (needStart) ReadAt(data + inBlock - startPart, offset + inBlock - startPart, startPart);
  if (needEnd) {
    ReadAt(data + end, offset + end, kUnit - endPart);
    buffer.SetValidUnit(end / kUnit);
  }
}

// ---- the stream's buffers ---------------------------------------------------

void CZuzContainerStream::InsertBuffer(CZuzBuffer* buffer) {
  // The index's node the last removal kept is used again, so that blocks
  // coming and going through a visit allocate nothing.
  auto at = m_bufferIndex.end();
  if (m_spareIndexNode) {
    m_spareIndexNode.key() = buffer->m_offset;
    m_spareIndexNode.mapped() = buffer;
    auto inserted = m_bufferIndex.insert(std::move(m_spareIndexNode));
    if (!inserted.inserted) {
      m_spareIndexNode = std::move(inserted.node);
      ZuzThrowError(kZuzErrLimit);
    }
    at = inserted.position;
  } else {
    const auto [place, inserted] = m_bufferIndex.emplace(buffer->m_offset, buffer);
    if (!inserted) ZuzThrowError(kZuzErrLimit);
    at = place;
  }
  // The list stays in offset order: the buffer goes behind the one before
  // it in the index.
  CZuzBuffer** link = &m_buffers;
  if (at != m_bufferIndex.begin()) link = &std::prev(at)->second->m_streamNext;
  buffer->m_streamNext = *link;
  *link = buffer;
}

void CZuzContainerStream::RemoveBuffer(CZuzBuffer* buffer) {
  CZuzBuffer*& recent = m_recentFound[(buffer->m_offset / kBlock) % kRecentFound];
  if (recent == buffer) recent = nullptr;
  const auto at = m_bufferIndex.find(buffer->m_offset);
  if (at == m_bufferIndex.end() || at->second != buffer) return;
  CZuzBuffer** link = at == m_bufferIndex.begin() ? &m_buffers : &std::prev(at)->second->m_streamNext;
  m_spareIndexNode = m_bufferIndex.extract(at);
  if (*link == buffer) *link = buffer->m_streamNext;
  buffer->m_streamNext = nullptr;
}

CZuzBuffer* CZuzContainerStream::BufferForReading(CZuzIOState& position) {
  const uint32_t block = position.GetMark() & ~(kBlock - 1);
  CZuzBuffer* buffer = FindBuffer(block);
  if (buffer) {
    if (!buffer->IsFullyValid()) {
      buffer->DetachPositions();
      buffer->Load();
    }
  } else {
    buffer = m_pool.TakeBuffer();
    buffer->Assign(this, block, false);
    try {
      buffer->Load();
    } catch (...) {
      buffer->Reset();
      m_pool.MakeLeastRecent(buffer);
      throw;
    }
    InsertBuffer(buffer);
  }
  m_pool.Touch(buffer);
  position.Attach(buffer);
  return buffer;
}

CZuzBuffer* CZuzContainerStream::BufferForWriting(CZuzIOState& position) {
  const uint32_t block = position.GetMark() & ~(kBlock - 1);
  CZuzBuffer* buffer = FindBuffer(block);
  if (!buffer) {
    buffer = m_pool.TakeBuffer();
    buffer->Assign(this, block);
    if (TakeZeroBlock(block)) buffer->SetFullyValid();
    InsertBuffer(buffer);
  }
  m_pool.Touch(buffer);
  position.Attach(buffer);
  return buffer;
}

void CZuzContainerStream::DiscardBuffers(uint64_t first, uint64_t last, uint64_t limit) {
  CZuzBuffer* buffer = m_buffers;
  while (buffer) {
    CZuzBuffer* next = buffer->m_streamNext;
    if (buffer->m_offset >= first && buffer->m_offset <= last) {
      buffer->Flush(limit);
      RemoveBuffer(buffer);
      buffer->Reset();
      m_pool.MakeLeastRecent(buffer);
    }
    buffer = next;
  }
}

void CZuzContainerStream::DropBuffers() {
  while (CZuzBuffer* buffer = m_buffers) {
    RemoveBuffer(buffer);
    buffer->Reset();
    m_pool.MakeLeastRecent(buffer);
  }
}

void CZuzContainerStream::Flush(bool) {
  for (CZuzBuffer* buffer = m_buffers; buffer; buffer = buffer->m_streamNext)
    buffer->Flush(m_committedLength);
}

void CZuzContainerStream::Close() {
  if (IsOpen()) DiscardBuffers(0, 0xFFFFFFFE, m_committedLength);
}
