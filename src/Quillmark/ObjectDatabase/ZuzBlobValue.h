// Blob values held in memory, and blob strings.
//
// CZuzBlobValue: a block of bytes an object holds, with the file place
// (mark) of its stored block (ZuzBlob.h has the whole story: file places,
// lazy reading, pinning, the memory budget). In an object record a blob is
// its mark (a file mark, tag 0xF2C0626C) and its Long length (tag
// 0x5AC0626C); the bytes lie at the mark.
//
// CZuzBlobString: a blob holding 8-bit text followed by one NUL; its length
// counts the NUL, and the empty text is the empty blob (no bytes). Blob
// strings compare byte by byte as unsigned characters; an empty one sorts
// before every other.
//
// The UTF-16 helpers serve blob Unicode values: the text's units low byte
// first, followed by a NUL unit.
#pragma once

#include "ZuzBlobValueBase.h"

#include <cstdint>
#include <memory>

class CZuzStream;

inline constexpr uint32_t kZuzBlobMarkTag = 0xF2C0626C;
inline constexpr uint32_t kZuzBlobLengthTag = 0x5AC0626C;

class CZuzDatabaseBase;
class CZuzPersistBase;

class CZuzBlobValue : public CZuzBlobValueBase {
 public:
  // Bits of the flag word.
  static constexpr uint32_t kOwnsMemory = 0x01;
  static constexpr uint32_t kPinned = 0x02;
  static constexpr uint32_t kReadFlag = 0x04;
  static constexpr uint32_t kChanged = 0x08;
  static constexpr uint32_t kBusy = 0x10;
  // The pin PinForChange took.
  static constexpr uint32_t kChangePin = 0x20;

  // No place, no bytes, owning its memory, not changed.
  explicit CZuzBlobValue(CZuzPersistBase* owner = nullptr, bool readFlag = false);
  // The other's owner and flag bits 0-2 and a copy of its bytes (read
  // from its block when needed), without a file place.
  CZuzBlobValue(const CZuzBlobValue& other);
  // CopyFrom.
  CZuzBlobValue& operator=(const CZuzBlobValue& other);
  // Frees the bytes; the file place is the owner's to give back.
  ~CZuzBlobValue() override;

  uint32_t GetLength() const override { return m_length; }
  // GetData from the owner's database.
  const uint8_t* GetBytes() override { return GetData(nullptr); }
  // SetDataCopy; null bytes empty the blob.
  void SetBytes(const void* bytes, uint32_t count) override;
  // The other blob's bytes: copied in place (and marked changed) when
  // the lengths agree, else through SetData; an empty source empties it.
  void CopyFrom(CZuzBlobValueBase& other) override;

  // The bytes in memory (null when not read).
  const uint8_t* Data() const { return m_data; }
  uint32_t GetMark() const { return m_mark; }
  void SetMark(uint32_t mark) { m_mark = mark; }
  uint32_t GetFlags() const { return m_flags; }
  bool IsChanged() const { return (m_flags & kChanged) != 0; }
  // Sets or clears the changed bit; setting it marks the owner changed.
  void SetDirty(bool changed);
  bool IsBusy() const { return (m_flags & kBusy) != 0; }
  void SetBusy(bool busy) { SetFlag(kBusy, busy); }
  bool IsPinned() const { return (m_flags & kPinned) != 0; }
  // Answers the previous state.
  bool SetPinned(bool pinned);
  // Pins an unpinned blob for a change of its owner (true), and takes that
  // pin away again (false); a pin set otherwise stays.
  void PinForChange(bool pin);
  CZuzPersistBase* GetOwner() const { return m_owner; }
  void SetOwner(CZuzPersistBase* owner) { m_owner = owner; }

  // The bytes, read from the block at the mark (from the database given,
  // else the owner's) when they are not in memory; null for length 0.
  // A block beyond the end of the file raises '~cps'.
  const uint8_t* GetData(CZuzDatabaseBase* database);
  // Copies min(count, length - offset) bytes from offset: from memory, or
  // straight from the block; false when length is 0 or offset is at or
  // beyond the length.
  bool ReadPart(uint32_t offset, uint32_t count, void* destination);
  // Takes the bytes (allocated with AllocateBytes, or null) as the new
  // content. A place of another length is given back; a blob whose owner
  // is in a database and that has no place (any more) gets a new one at
  // once.
  void SetData(uint8_t* bytes, uint32_t count);
  // A budgeted copy of `count` bytes (zeros without bytes), then SetData.
  void SetDataCopy(const void* bytes, uint32_t count);
  // Takes over the other's owner, bytes, place, length and flag bits 0-2,
  // leaving it empty; this blob is then changed and not busy.
  void Adopt(CZuzBlobValue& other);
  // A blob with bytes and no place gets one; it is then changed. Nothing
  // while busy.
  void AllocateFileSpace(CZuzDatabaseBase* database);
  // A blob with a place that is not pinned reads its bytes and gives the
  // place back.
  void ReleaseFileSpace(CZuzDatabaseBase* database);
  // False when busy, without a place, or unchanged and not forced. With
  // force the bytes are read and the blob marked changed; with move the
  // block moves to a free place before the old one (when there is one).
  bool Relocate(CZuzDatabaseBase* database, bool force, bool move);
  // Forgets changes; a blob with a place drops its bytes and length until
  // the record is read again.
  bool Revert();
  // Frees bytes that are in memory, stored at a place, unchanged, not busy
  // and not pinned; clears the continue flag once the memory budget's goal
  // is met. Otherwise answers whether no bytes are in memory.
  bool Purge(bool& continueFlag);

  // On container streams: mark and length (a block that does not lie
  // within the file, or a negative length, raises '~cps' and keeps
  // nothing); the bytes are read on first need, or at once when the blob
  // has no owner. Other streams hand over the block itself.
  void Read(CZuzStream& stream);
  // On container streams mark and length, then the block at its mark when
  // changed and not busy; other streams get the block itself.
  void Write(CZuzStream& stream);
  // The stored form of a blob of UTF-16 text: that of every blob, since
  // every stream of this system hands blobs over by place, not as text.
  void ReadUnicodeFrom(CZuzStream& stream, uint32_t /*tag*/) { Read(stream); }
  void WriteUnicodeTo(CZuzStream& stream, uint32_t /*tag*/) { Write(stream); }

  // Both blobs have the same length and the same UTF-16 text.
  static bool UnicodeEquals(CZuzBlobValueBase& blob, CZuzBlobValueBase& other);
  // The blob holds the text (a null text is empty; the empty text is the
  // empty blob).
  static bool UnicodeEqualsText(CZuzBlobValueBase& blob, const char16_t* text);

  // Budgeted memory for blob bytes (raises 12 when none is had).
  static uint8_t* AllocateBytes(uint32_t count);
  static void FreeBytes(uint8_t* bytes, uint32_t count);

 private:
  void SetFlag(uint32_t bit, bool set) { m_flags = set ? m_flags | bit : m_flags & ~bit; }
  void FreeData();
  CZuzDatabaseBase* DatabaseOf(CZuzDatabaseBase* database) const;

  CZuzPersistBase* m_owner = nullptr;
  uint32_t m_flags = kOwnsMemory;
  uint32_t m_mark = 0;
  uint32_t m_length = 0;
  uint8_t* m_data = nullptr;
};

class CZuzBlobString : public CZuzBlobValue {
 public:
  CZuzBlobString() = default;
  // The text and a NUL; nothing for a null or empty text.
  explicit CZuzBlobString(const char* text);
  // The other's characters and a NUL.
  CZuzBlobString(const CZuzBlobString& other);
  CZuzBlobString& operator=(const CZuzBlobString& other);

  // The characters ("" when empty).
  const char* Text() const;
  // The characters and a NUL; nothing for a null or empty text.
  void SetText(const char* text);

  // A new buffer of the first part followed by the second and a NUL
  // (lengths of 0 or less count as 0); null and 0 when both are empty.
  // `outLength` receives the characters without the NUL. Raises 12 when no
  // memory is had.
  static std::unique_ptr<char[]> Concat(const void* first, int32_t firstLength, const void* second,
                                        int32_t secondLength, int32_t& outLength);
  // Both empty (lengths 0 or less) 0, only the first -1, only the second
  // 1; otherwise the byte order of the texts (each up to its NUL or its
  // length).
  static int32_t Compare(const void* first, int32_t firstLength, const void* second, int32_t secondLength);

  bool operator==(const CZuzBlobString& other) const;
  bool operator!=(const CZuzBlobString& other) const { return !(*this == other); }
  bool operator<(const CZuzBlobString& other) const { return CompareWith(other) < 0; }
  bool operator>(const CZuzBlobString& other) const { return CompareWith(other) > 0; }
  bool operator<=(const CZuzBlobString& other) const { return CompareWith(other) <= 0; }
  bool operator>=(const CZuzBlobString& other) const { return CompareWith(other) >= 0; }
  // The same characters as the text (a null text is empty).
  bool Equals(const char* text) const;

  // The field's stored form (that of every blob).
  void ReadFrom(CZuzStream& stream, uint32_t tag);
  void WriteTo(CZuzStream& stream, uint32_t tag);

 private:
  int32_t CompareWith(const CZuzBlobString& other) const;
};

// The empty blob string that blob string keys start from.
const CZuzBlobString& ZuzEmptyBlobString();

// ---- UTF-16 text in blobs ------------------------------------------------------------

// A new buffer of the first part, the second part after it and a NUL unit
// (byte lengths of 0 or less count as 0); null and 0 when the total is 0.
// `outLength` receives the total in bytes. Raises 12 when no memory is had.
std::unique_ptr<char16_t[]> ZuzConcatWide(const void* first, int32_t firstBytes, const void* second,
                                          int32_t secondBytes, int32_t& outLength);
// The units of a blob's UTF-16 text, up to its NUL unit or its end.
std::u16string ZuzBlobWideText(CZuzBlobValueBase& blob);
// The text into the blob: its units low byte first and a NUL unit; the
// empty text empties the blob.
void ZuzSetBlobWideText(CZuzBlobValueBase& blob, const char16_t* text);
