// Member-tag lists and their stored forms.
#include "ZuzTagList.h"

#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzOldClassIDs.h"
#include "ZuzStream.h"
#include "ZuzTypes.h"

#include <algorithm>

namespace {

bool IsCurrentForm(const CZuzFormat* format) {
  return !format || format->GetVersion() >= kZuzFirstCurrentFormat;
}

}  // namespace

// Only the first m_count slots are searched. Later ones may still hold old tags, since Clear
// resets just the count.
int16_t CZuzTagList::IndexOf(uint32_t tag) const {
  for (int16_t i = 0; i < m_count; ++i)
    if (m_tags[i] == tag) return i;
  return -1;
}

bool CZuzTagList::AddTag(uint32_t tag) {
  if (m_count >= kMaxTags) return false;
  m_tags[m_count++] = tag;
  return true;
}

bool CZuzTagList::Remove(uint32_t tag) {
  const int16_t position = IndexOf(tag);
  if (position < 0) return false;
  ShiftDownFrom(position);
  --m_count;
  return true;
}

// Works on all four slots whatever the count: A B C D with position 1 becomes A C D null. Position
// 3 only nulls the last slot, and a position outside 0 to 3 does nothing.
void CZuzTagList::ShiftDownFrom(int16_t position) {
  if (position < 0 || position >= kMaxTags) return;
  std::copy(m_tags + position + 1, m_tags + kMaxTags, m_tags + position);
  m_tags[kMaxTags - 1] = kZuzNullTag;
}

int16_t CZuzTagList::CommonPrefix(const CZuzTagList& other) const {
  int16_t count = 0;
  while (count < m_count && count < other.m_count && m_tags[count] == other.m_tags[count]) ++count;
  return count;
}

// An empty other list is a prefix of every list: the common prefix and its count are both 0.
bool CZuzTagList::StartsWith(const CZuzTagList& other) const { return CommonPrefix(other) == other.m_count; }

bool CZuzTagList::Equals(const CZuzTagList& other) const {
  return m_count == other.m_count && std::equal(m_tags, m_tags + m_count, other.m_tags);
}

int32_t CZuzTagList::Compare(const CZuzTagList& a, const CZuzTagList& b) {
  if (a.m_count == 0 || b.m_count == 0) return a.m_count == b.m_count ? 0 : (a.m_count == 0 ? -1 : 1);
  for (int16_t i = 0; i < a.m_count; ++i) {
    if (i >= b.m_count) return 1;
    if (a.m_tags[i] != b.m_tags[i]) return a.m_tags[i] > b.m_tags[i] ? 1 : -1;
  }
  return 0;
}

void CZuzTagList::Read(CZuzStream& stream) {
  if (!IsCurrentForm(stream.GetReadFormat())) {
    const uint32_t tag = stream.ReadTag(pZuzTagType);
    m_count = 1;
    m_tags[0] = tag == kZuzNullTag ? pZuzIDType : ZuzTagFromOld(tag);
    return;
  }
  stream.BeginList(pZuzTagType);
  const int32_t count = stream.GetListCount();
  if (count < 0 || count > kMaxTags) {
    // The opened list is closed on every way out, so it is closed before the throw as well.
    stream.EndList();
    ZuzThrowError(kZuzErrNotDatabase);
  }
  // Tags are collected here first, so a read that fails halfway leaves the list as it was.
  uint32_t tags[kMaxTags] = {};
  try {
    for (int32_t i = 0; i < count; ++i) tags[i] = stream.ReadTag(pZuzTagType);
  } catch (...) {
    stream.EndList();
    throw;
  }
  std::copy(tags, tags + count, m_tags);
  m_count = int16_t(count);
  stream.EndList();
}

void CZuzTagList::Write(CZuzStream& stream) const {
  if (!IsCurrentForm(stream.GetWriteFormat())) {
    // Only the first tag survives: A B reads back as one tag. An empty list writes the null tag,
    // which Read turns into a list holding the object-ID tag.
    stream.WriteTag(GetTag(0), pZuzTagType);
    return;
  }
  stream.BeginList(pZuzTagType);
  for (int16_t i = 0; i < m_count; ++i) {
    stream.WriteTag(m_tags[i], pZuzTagType);
    stream.CountListItem();
  }
  stream.EndList();
}

uint32_t CZuzTagList::GetSize(const CZuzFormat* format) {
  // The size never depends on the tags held; without a format it is 4 + 4 * 4 = 20 bytes, even for
  // an empty list.
  if (!format) return 4 + 4 * kMaxTags;
  const uint32_t tagWidth = uint32_t(format->GetWidth2());
  if (!IsCurrentForm(format)) return tagWidth;
  return 4 + tagWidth * uint32_t(format->GetFixedWordA());
}
