// The file forms of the value kinds and counted lists of the
// container stream. The buffered transfers are in ZuzBufferedIO.cpp.
#include "ZuzContainerStream.h"

#include "ZuzBuffer.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzIOState.h"
#include "ZuzStreamServices.h"
#include "ZuzTypes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace {

// The long double's file form: the double's exponent re-biased by 0x3C00 in
// a 16-bit sign and exponent word, and a 64-bit mantissa whose integer bit is
// always set and whose low 11 bits are 0.
constexpr uint16_t kLongDoubleBias = 0x3C00;
constexpr uint64_t kFractionMask = (uint64_t(1) << 52) - 1;

uint32_t MarkSizeOf(const CZuzFormat* format) { return format ? format->GetMarkSize() : 4; }

}  // namespace

CZuzContainerStream::CZuzContainerStream() : m_pool(CZuzBufferPool::Instance()) {}

CZuzContainerStream::~CZuzContainerStream() { DropBuffers(); }

// ---- numbers ----------------------------------------------------------------

// The numbers, reads and writes, are in ZuzBufferedIO.cpp, beside the
// loaded blocks they are decoded from and encoded into.

void CZuzContainerStream::WriteLongDouble(double value, uint32_t) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const uint16_t sign = uint16_t(bits >> 63);
  const uint16_t exponent = uint16_t((bits >> 52) & 0x7FF);
  const uint64_t fraction = bits & kFractionMask;
  uint8_t bytes[10];
  const uint16_t word = uint16_t(sign << 15 | (exponent + kLongDoubleBias));
  const uint64_t mantissa = 0x8000000000000000ull | (fraction << 11);
  bytes[0] = uint8_t(word >> 8);
  bytes[1] = uint8_t(word);
  for (int i = 0; i < 8; ++i) bytes[2 + i] = uint8_t(mantissa >> (56 - 8 * i));
  WriteChunk(bytes, sizeof bytes);
}

double CZuzContainerStream::ReadLongDouble(uint32_t) {
  uint8_t bytes[10];
  ReadChunk(bytes, sizeof bytes);
  const uint16_t word = uint16_t(bytes[0] << 8 | bytes[1]);
  uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa = (mantissa << 8) | bytes[2 + i];
  const uint64_t sign = word >> 15;
  const uint64_t exponent = uint64_t(uint16_t((word & 0x7FFF) - kLongDoubleBias) & 0x7FF);
  const uint64_t fraction = (mantissa >> 11) & kFractionMask;
  return std::bit_cast<double>(sign << 63 | exponent << 52 | fraction);
}

// ---- marks ------------------------------------------------------------------

void CZuzContainerStream::ReadObject(CZuzPersistBase& object, uint32_t) {
  IZuzObjectIO& io = ZuzObjectIO();
  // What a focus does, with the position's type known: current for the
  // read, stopped and left by its destructor, also when an error passes.
  CZuzIOState position(this, io.GetMark(object), kZuzIORead);
  position.MakeCurrent();
  io.ReadObject(object, *this);
}

void CZuzContainerStream::WriteObject(CZuzPersistBase& object, uint32_t) {
  IZuzObjectIO& io = ZuzObjectIO();
  // As ReadObject: a focus with the position's type known.
  CZuzIOState position(this, io.GetMark(object), kZuzIOWrite);
  position.MakeCurrent();
  io.WriteObject(object, *this);
}

uint32_t CZuzContainerStream::ReadMark(uint32_t tag) {
  const uint32_t mark = ReadULong(tag);
  if (MarkSizeOf(GetReadFormat()) > 4) ReadULong(kZuzNullTag);
  return mark;
}

void CZuzContainerStream::WriteMark(uint32_t mark, uint32_t tag) {
  WriteULong(mark, tag);
  if (MarkSizeOf(GetWriteFormat()) > 4) WriteULong(0, kZuzNullTag);
}

// ---- texts ------------------------------------------------------------------

void CZuzContainerStream::ReadNativeString(char* destination, uint32_t maximum, uint32_t) {
  if (maximum == 0) maximum = 255;
  const uint32_t stored = uint8_t(CZuzContainerStream::ReadChar(kZuzNullTag));
  const uint32_t kept = std::min(stored, maximum - 1);
  ReadChunk(destination, kept);
  destination[kept] = '\0';
  // A longer stored text (a damaged file) is skipped, so that the fields
  // after it are read from their places.
  char rest[256];
  if (stored > kept) ReadChunk(rest, stored - kept);
}

void CZuzContainerStream::WriteNativeString(const char* text, uint32_t maximum, uint32_t) {
  if (maximum == 0) maximum = 255;
  const uint32_t limit = std::min<uint32_t>(maximum - 1, 255);
  const uint32_t count = text ? uint32_t(strnlen(text, limit)) : 0;
  CZuzContainerStream::WriteChar(char(count), kZuzNullTag);
  if (count) WriteChunk(text, count);
}

void CZuzContainerStream::ReadUnicode(char16_t* destination, uint32_t count, uint32_t) {
  if (count == 0) {
    destination[0] = u'\0';
    return;
  }
  auto* bytes = reinterpret_cast<uint8_t*>(destination);
  ReadChunk(bytes, count * 2);
  for (uint32_t i = 0; i < count; ++i) destination[i] = char16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
}

void CZuzContainerStream::WriteUnicode(const char16_t* text, uint32_t count, uint32_t) {
  uint8_t bytes[512];
  while (count > 0) {
    const uint32_t part = std::min<uint32_t>(count, sizeof bytes / 2);
    for (uint32_t i = 0; i < part; ++i) {
      bytes[2 * i] = uint8_t(text[i]);
      bytes[2 * i + 1] = uint8_t(text[i] >> 8);
    }
    WriteChunk(bytes, part * 2);
    text += part;
    count -= part;
  }
}

// ---- blobs ------------------------------------------------------------------

std::unique_ptr<uint8_t[]> CZuzContainerStream::ReadBlob(uint32_t mark, uint32_t& length, uint32_t) {
  if (mark == 0 || length == 0) {
    length = 0;
    return nullptr;
  }
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[length]);
  ZuzFailNil(data.get());
  CZuzIOFocus focus(*this, mark, kZuzIORead);
  ReadChunk(data.get(), length);
  return data;
}

void CZuzContainerStream::WriteBlob(const void* data, uint32_t mark, uint32_t length, uint32_t tag) {
  // Mark 0 is no place: writing there would overwrite the file header.
  if (!data || mark == 0 || length == 0 || (m_blobHold && tag != kJournalTag)) return;
  CZuzIOFocus focus(*this, mark, kZuzIOWrite);
  WriteChunk(data, length);
}

// ---- lists ------------------------------------------------------------------

void CZuzContainerStream::BeginList(uint32_t) {
  const bool writes = Position().Writes();
  // Writing deeper is a limit of the form; reading deeper means the file
  // is damaged, since no writer produces such a list.
  if (m_listLevel + 1 >= kMaxListLevels) ZuzThrowError(writes ? kZuzErrLimit : kZuzErrNotDatabase);
  if (m_listLevel >= 0) ++m_levels[m_listLevel].count;
  ListLevel& level = m_levels[++m_listLevel];
  level = ListLevel{};
  level.nextTag = pZuzListType;
  if (writes) {
    level.countMark = GetMark();
    WriteShort(0, kZuzNullTag);
    return;
  }
  try {
    level.count = ReadShort(kZuzNullTag);
  } catch (...) {
    --m_listLevel;
    throw;
  }
  if (level.count < 0) {
    --m_listLevel;
    ZuzThrowError(kZuzErrNotDatabase);
  }
}

void CZuzContainerStream::EndList() {
  if (m_listLevel < 0) return;
  const ListLevel level = m_levels[m_listLevel--];
  if (!Position().Writes() || level.count <= 0) return;
  // The count is stored as a signed 16-bit number: a longer list would
  // read back as a negative count and lose its elements.
  if (level.count > 0x7FFF) ZuzThrowError(kZuzErrLimit);
  CZuzIOFocus patch(*this, level.countMark, kZuzIOReadWrite);
  WriteShort(int16_t(level.count), kZuzNullTag);
}

int32_t CZuzContainerStream::GetListCount() { return m_listLevel >= 0 ? m_levels[m_listLevel].count : 0; }

uint32_t CZuzContainerStream::GetNextTag() {
  return m_listLevel >= 0 ? m_levels[m_listLevel].nextTag : kZuzNullTag;
}

uint32_t CZuzContainerStream::PeekNextTag() {
  const uint32_t back = GetMark();
  const uint32_t tag = ReadTag(kZuzNullTag);
  if (m_listLevel >= 0) m_levels[m_listLevel].nextTag = tag;
  SetMark(back);
  return tag;
}

void CZuzContainerStream::CountListItem() {
  if (m_listLevel >= 0) ++m_levels[m_listLevel].count;
}

bool CZuzContainerStream::NextListItem() {
  if (m_listLevel < 0) return false;
  ListLevel& level = m_levels[m_listLevel];
  return ++level.index < level.count;
}

void CZuzContainerStream::WriteLongTriple(int32_t value, uint32_t tag) {
  WriteLong(value, tag);
  WriteLong(2, tag);
  WriteLong(value, tag);
}

// ---- length -----------------------------------------------------------------

void CZuzContainerStream::SetLength(uint32_t length, bool physical) {
  if (ZuzStreamEnvironment().GetMaxFileLength() < float(length)) ZuzThrowError(kZuzErrLimit);
  if (length < m_length) {
    const uint64_t limit = std::min(m_committedLength, length);
    DiscardBuffers(length & ~uint32_t(4095), UINT32_MAX, limit);
  }
  m_length = length;
  if (physical) {
    ResizeStorage(length);
    m_committedLength = length;
  }
}
