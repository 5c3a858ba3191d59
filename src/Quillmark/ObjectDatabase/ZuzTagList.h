// CZuzTagList: a member-tag list naming a field path, such as the fields an
// index sorts by: a 16-bit count and four tag slots. It is the value of
// order members and part of every select record.
//
// Stored form, chosen by the format version (the stream's read format when
// reading, its write format when writing; a stream without one uses the
// current form):
//   below 0x600  one member tag: the first tag, or the null tag for an empty
//                list. Reading a null tag gives a list holding the object-ID
//                tag 0x5AC10000; any other tag is translated from the old
//                tags and becomes the list's only tag.
//   0x600 on     a counted list (opened with the tag 0x58C10000): a 16-bit
//                count, then that many 4-byte tags. A stored count outside
//                0 to 4 marks a damaged file ('~cps').
#pragma once

#include <cstdint>

class CZuzFormat;
class CZuzStream;

class CZuzTagList {
public:
    static constexpr int16_t kMaxTags = 4;

    CZuzTagList() = default;

    int16_t GetCount() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    // The tag at a 0-based index; the null tag at or beyond the count.
    uint32_t GetTag(int16_t index) const;
    // The first position of the tag, or -1.
    int16_t Find(uint32_t tag) const;
    // Stores the tag behind the last one; false (nothing stored) when four
    // are held.
    bool Append(uint32_t tag);
    bool AddTag(uint32_t tag) { return Append(tag); }
    void Clear() { m_count = 0; }
    // Removes the first occurrence of the tag, later tags moving down; false
    // when the list does not hold it.
    bool Remove(uint32_t tag);
    // The number of leading tags of the other list that equal this one's.
    int16_t CountLeading(const CZuzTagList& other) const;
    // Whether this list begins with every tag of the other list.
    bool BeginsWith(const CZuzTagList& other) const;
    // The first tag of the engine's current member-tag list (ZuzFocus.h),
    // or the null tag when that list is empty.
    static uint32_t GetDefaultTag();
    // Equal counts and equal tags in use.
    bool operator==(const CZuzTagList& other) const;

    void Read(CZuzStream& stream);
    void Write(CZuzStream& stream) const;
    // The size counted for a record: one member tag below 0x600, else 4
    // bytes and four member tags.
    static uint32_t GetSize(const CZuzFormat* format);

private:
    int16_t m_count = 0;
    uint32_t m_tags[kMaxTags] = {};
};
