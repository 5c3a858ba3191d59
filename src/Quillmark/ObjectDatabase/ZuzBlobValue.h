// Blob values held in memory, and blob strings.
//
// CZuzBlobValue: a block of bytes an object holds, with the file place
// (mark) of its stored block. In an object record a blob is its mark (a
// file mark, tag 0xF2C0626C) and its Long length (tag 0x5AC0626C); the bytes
// lie at the mark. This value keeps its bytes in memory: it reads its block
// when the record is read and writes it at its mark when it changed. It
// does not yet take file places of its own, read lazily, pin, or charge
// the memory budget: a blob with bytes but no mark writes mark 0 and its
// length, and reads back empty. Setting bytes of another length drops the
// mark (the old place would be too small); the database file's free-space
// handling gives the blob its place.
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

class CZuzBlobValue : public CZuzBlobValueBase {
public:
    CZuzBlobValue() = default;
    // A copy of the bytes, without a file place.
    CZuzBlobValue(const CZuzBlobValue& other);
    CZuzBlobValue& operator=(const CZuzBlobValue& other);
    ~CZuzBlobValue() override;

    uint32_t GetLength() const override { return m_length; }
    const uint8_t* GetBytes() override { return m_data.get(); }
    void SetBytes(const void* bytes, uint32_t count) override;
    void CopyFrom(CZuzBlobValueBase& other) override;

    const uint8_t* Data() const { return m_data.get(); }
    uint32_t GetMark() const { return m_mark; }
    // The place of the stored block (given by the database's file space).
    void SetMark(uint32_t mark) { m_mark = mark; }
    bool IsChanged() const { return m_changed; }
    void SetDirty(bool changed) { m_changed = changed; }

    // The stored form on container streams (other streams carry no blobs):
    // Read takes mark and length and reads the block at the mark ('~cps'
    // when it lies beyond the file); Write puts mark and length and, when
    // the value changed and has a place, the block at its mark.
    void Read(CZuzStream& stream);
    void Write(CZuzStream& stream);

private:
    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_length = 0;
    uint32_t m_mark = 0;
    bool m_changed = false;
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
// Both blobs have the same length and the same text.
bool ZuzBlobUnicodeEquals(CZuzBlobValueBase& blob, CZuzBlobValueBase& other);
// The blob holds the text (a null text is empty; the empty text is the
// empty blob).
bool ZuzBlobUnicodeEqualsText(CZuzBlobValueBase& blob, const char16_t* text);
// The text into the blob: its units low byte first and a NUL unit; the
// empty text empties the blob.
void ZuzSetBlobWideText(CZuzBlobValueBase& blob, const char16_t* text);
