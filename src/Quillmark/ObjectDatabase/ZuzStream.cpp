// Default bodies of the typed stream interface: values move in their
// in-memory byte order through ReadChunk and WriteChunk.
#include "ZuzStream.h"

#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzIOState.h"
#include "ZuzStreamServices.h"
#include "ZuzTypes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// T is named at each call and its size alone sets how many bytes are consumed, so changing that
// type changes the stored layout. It must be trivially copyable, because ReadChunk fills the
// object's bytes directly.
template <typename T>
T ReadNative(CZuzStream& stream) {
  T value;
  stream.ReadChunk(&value, sizeof value);
  return value;
}

// T is deduced from the argument, so the parameter type of each Write method fixes the stored
// width; it has to match the type its Read partner names.
template <typename T>
void WriteNative(CZuzStream& stream, T value) {
  stream.WriteChunk(&value, sizeof value);
}

// The size counts the length byte as well as the characters: 0 gives a 255-byte field with room
// for 254 characters.
uint32_t FieldSize(uint32_t maximum) { return maximum == 0 ? 255 : maximum; }

}  // namespace

// The format pointers are not deleted here; the stream only refers to what SetReadFormat and
// SetWriteFormat were given.
CZuzStream::~CZuzStream() = default;

std::unique_ptr<CZuzIOStateBase> CZuzStream::NewIOState(uint32_t access) {
  // The whole word is compared rather than the read bit tested, so a word that adds writing to
  // reading gets a write position.
  const bool reading = access == kZuzAccessRead || access == (kZuzAccessRead | kZuzAccessShareRead);
  return CreateIOState(0, reading ? kZuzIORead : kZuzIOWrite);
}

std::unique_ptr<CZuzIOStateBase> CZuzStream::CreateIOState(uint32_t mark, int mode) {
  return std::make_unique<CZuzIOStateBase>(this, mark, mode);
}

// An override of CreateIOState that makes another class needs a matching override here, or the two
// would yield different positions. The result lives inside `room`, so the room must outlast it and
// it must never be passed to delete.
CZuzIOStateBase* CZuzStream::PlaceIOState(SZuzIOStateRoom& room, uint32_t mark, int mode) {
  static_assert(sizeof(CZuzIOStateBase) <= sizeof room.bytes &&
                alignof(CZuzIOStateBase) <= alignof(SZuzIOStateRoom));
  return new (room.bytes) CZuzIOStateBase(this, mark, mode);
}

uint32_t CZuzStream::GetNextTag() { return kZuzNullTag; }

// ---- keys ------------------------------------------------------------------
// The key layer reads and writes the stored form of keys (ZuzStreamServices.h).

void CZuzStream::WriteKeyHeader(uint32_t classID, const CZuzKeyBase& key, uint32_t tag) {
  ZuzKeyIO().WriteKeyHeader(*this, classID, key, tag);
}

void CZuzStream::WriteCompositeHeader(uint32_t classID, uint32_t) {
  ZuzKeyIO().WriteCompositeHeader(*this, classID);
}

void CZuzStream::WritePair(const CZuzKeyBase& first, const CZuzKeyBase& second) {
  ZuzKeyIO().WritePair(*this, first, second);
}

// The peeked class word and the flag go no further, so the key service has to learn the key's
// class from the stream itself.
void CZuzStream::ReadKey(TZuzSwizzler<CZuzKeyBase>& out, uint32_t, int32_t, uint32_t tag) {
  ZuzKeyIO().ReadKey(*this, out, tag);
}

// ---- reading ---------------------------------------------------------------

void CZuzStream::ReadBytes(void* destination, uint16_t count, uint32_t) { ReadChunk(destination, count); }

std::unique_ptr<uint8_t[]> CZuzStream::ReadBlob(uint32_t mark, uint32_t& length, uint32_t) {
  if (length == 0) return nullptr;
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[length]);
  ZuzFailNil(data.get());
  // The blob is read as a detour: the mark is put back afterwards so that the caller's next
  // sequential read continues where it was.
  const uint32_t back = GetMark();
  SetMark(mark);
  ReadChunk(data.get(), length);
  SetMark(back);
  return data;
}

// Any nonzero byte is true, not only the 0xFF that WriteBoolean stores.
bool CZuzStream::ReadBoolean(uint32_t tag) { return ReadChar(tag) != 0; }

char CZuzStream::ReadChar(uint32_t) { return ReadNative<char>(*this); }

double CZuzStream::ReadDouble(uint32_t) { return ReadNative<double>(*this); }

void CZuzStream::ReadFileSpec(void* destination, uint32_t) { ReadChunk(destination, 2); }

float CZuzStream::ReadFloat(uint32_t) { return ReadNative<float>(*this); }

// Going through the virtual ReadLong means that a derived stream overriding only ReadLong changes
// the form of IDs too; WriteID, ReadTag and WriteTag follow their integer methods in the same way.
int32_t CZuzStream::ReadID(uint32_t tag) { return ReadLong(tag); }

int32_t CZuzStream::ReadLong(uint32_t) { return ReadNative<int32_t>(*this); }

double CZuzStream::ReadLongDouble(uint32_t) { return ReadNative<double>(*this); }

int64_t CZuzStream::ReadLongLong(uint32_t) { return ReadNative<int64_t>(*this); }

void CZuzStream::ReadNativeString(char* destination, uint32_t maximum, uint32_t) {
  const uint32_t size = FieldSize(maximum);
  std::unique_ptr<uint8_t[]> field(new uint8_t[size]);
  ReadChunk(field.get(), size);
  // The whole field has been consumed whatever the length byte says, so the next read starts at
  // the right place. An oversized length is cut: with maximum 8 and a length byte of 200, count is
  // 7 and the terminator lands in destination[7].
  const uint32_t count = std::min<uint32_t>(field[0], size - 1);
  std::memcpy(destination, field.get() + 1, count);
  destination[count] = '\0';
}

int16_t CZuzStream::ReadShort(uint32_t) { return ReadNative<int16_t>(*this); }

void CZuzStream::ReadString(char* destination, uint32_t length, uint32_t) {
  // An empty text consumes nothing but still stores a terminator, so the destination needs room
  // for one character even at length 0.
  if (length == 0) {
    destination[0] = '\0';
    return;
  }
  ReadChunk(destination, length);
}

uint32_t CZuzStream::ReadTag(uint32_t tag) { return ReadULong(tag); }

uint32_t CZuzStream::ReadULong(uint32_t) { return ReadNative<uint32_t>(*this); }

uint16_t CZuzStream::ReadUShort(uint32_t) { return ReadNative<uint16_t>(*this); }

void CZuzStream::ReadUnicode(char16_t* destination, uint32_t count, uint32_t) {
  if (count == 0) {
    destination[0] = u'\0';
    return;
  }
  ReadChunk(destination, count * 2);
}

// ---- writing ---------------------------------------------------------------

void CZuzStream::WriteBytes(const void* source, uint16_t count, uint32_t) { WriteChunk(source, count); }

void CZuzStream::WriteBlob(const void* data, uint32_t mark, uint32_t length, uint32_t) {
  // Mark 0 is no place: writing there would overwrite the file header.
  if (!data || mark == 0 || length == 0) return;
  const uint32_t back = GetMark();
  SetMark(mark);
  WriteChunk(data, length);
  SetMark(back);
}

void CZuzStream::WriteBoolean(bool value, uint32_t tag) { WriteChar(value ? char(0xFF) : 0, tag); }

void CZuzStream::WriteChar(char value, uint32_t) { WriteNative(*this, value); }

void CZuzStream::WriteDouble(double value, uint32_t) { WriteNative(*this, value); }

void CZuzStream::WriteFileSpec(const void* value, uint32_t) { WriteChunk(value, 2); }

void CZuzStream::WriteFloat(float value, uint32_t) { WriteNative(*this, value); }

void CZuzStream::WriteID(int32_t id, uint32_t tag) { WriteLong(id, tag); }

void CZuzStream::WriteLong(int32_t value, uint32_t) { WriteNative(*this, value); }

void CZuzStream::WriteLongDouble(double value, uint32_t) { WriteNative(*this, value); }

void CZuzStream::WriteLongLong(int64_t value, uint32_t) { WriteNative(*this, value); }

void CZuzStream::WriteNativeString(const char* text, uint32_t maximum, uint32_t) {
  const uint32_t size = FieldSize(maximum);
  // The trailing parentheses zero the field, so the bytes after the text are stored as zeros and
  // not as leftover heap contents.
  std::unique_ptr<uint8_t[]> field(new uint8_t[size]());
  // The count must fit both the field and its single length byte: maximum 1000 allows 255
  // characters, maximum 0 allows 254. "abc" with maximum 8 is stored as 3, the three letters and
  // four zeros.
  const size_t limit = std::min<uint32_t>(size - 1, 255);
  const size_t count = text ? strnlen(text, limit) : 0;
  field[0] = uint8_t(count);
  std::memcpy(field.get() + 1, text ? text : "", count);
  WriteChunk(field.get(), size);
}

void CZuzStream::WriteShort(int16_t value, uint32_t) { WriteNative(*this, value); }

// Exactly `length` bytes are taken without looking for a terminator, so a shorter text must be
// padded first, as the string keys do in WriteText.
void CZuzStream::WriteString(const char* text, uint32_t length, uint32_t) { WriteChunk(text, length); }

void CZuzStream::WriteTag(uint32_t value, uint32_t tag) { WriteULong(value, tag); }

void CZuzStream::WriteULong(uint32_t value, uint32_t) { WriteNative(*this, value); }

void CZuzStream::WriteUShort(uint16_t value, uint32_t) { WriteNative(*this, value); }

void CZuzStream::WriteUnicode(const char16_t* text, uint32_t count, uint32_t) { WriteChunk(text, count * 2); }

// The service is fetched at each call, so one installed later also serves streams that already
// exist.
void CZuzStream::ReadObject(CZuzPersistBase& object, uint32_t) { ZuzObjectIO().ReadObject(object, *this); }

void CZuzStream::WriteObject(CZuzPersistBase& object, uint32_t) { ZuzObjectIO().WriteObject(object, *this); }
