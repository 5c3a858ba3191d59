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

#include "ZuzTypes.h"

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
  uint32_t GetTag(int16_t index) const { return index >= 0 && index < m_count ? m_tags[index] : kZuzNullTag; }
  // The first position of the tag, or -1.
  int16_t IndexOf(uint32_t tag) const;
  bool Contains(uint32_t tag) const { return IndexOf(tag) >= 0; }
  // Stores the tag behind the last one; false (nothing stored) when four
  // are held, the null tag included.
  bool AddTag(uint32_t tag);
  void Clear() { m_count = 0; }
  // Removes the first occurrence of the tag, later tags moving down; false
  // when the list does not hold it.
  bool Remove(uint32_t tag);
  // Moves the tags after the position one place towards the front; the
  // count stays as it was.
  void ShiftDownFrom(int16_t position);
  void SetFrom(const CZuzTagList& other) { *this = other; }
  // The number of leading positions where both lists hold the same tag.
  int16_t CommonPrefix(const CZuzTagList& other) const;
  // Whether this list holds at least the other's tags and begins with them.
  bool StartsWith(const CZuzTagList& other) const;
  // Equal counts and equal tags in use.
  bool Equals(const CZuzTagList& other) const;
  bool operator==(const CZuzTagList& other) const { return Equals(other); }
  // -1, 0 or 1. An empty list orders before a non-empty one; two
  // non-empty lists compare tag by tag as unsigned numbers over a's
  // count, the first difference deciding. A list that runs out first
  // equals the longer one when a is the shorter (0), and orders after it
  // when a is the longer (1), so no two different lists are equal both
  // ways.
  static int32_t Compare(const CZuzTagList& a, const CZuzTagList& b);
  // The first tag of the engine's current member-tag list (ZuzFocus.h),
  // or the null tag when that list is empty.
  static uint32_t GetDefaultTag();

  void Read(CZuzStream& stream);
  void Write(CZuzStream& stream) const;
  // The size counted for a record: one member tag below 0x600, else 4
  // bytes and four member tags.
  static uint32_t GetSize(const CZuzFormat* format);

 private:
  int16_t m_count = 0;
  uint32_t m_tags[kMaxTags] = {};
};
