// Select records and their stored form.
#include "ZuzSelect.h"

#include "ZuzPersist.h"

#include "ZuzError.h"
#include "ZuzKey.h"
#include "ZuzStream.h"
#include "ZuzTypes.h"

CZuzSelect::CZuzSelect(uint32_t classID, bool deeply, CZuzKeyBase* key, const CZuzTagList& tags)
    : m_deeply(deeply), m_classID(classID), m_tags(tags), m_key(key) {}

CZuzSelect::CZuzSelect(const CZuzSelect& other, bool cloneKey)
    : m_deeply(other.m_deeply), m_classID(other.m_classID), m_tags(other.m_tags) {
  if (cloneKey && other.m_key)
    m_key = other.m_key->Clone();
  else
    m_key = other.m_key;
}

CZuzKeyBase* CZuzSelect::GetKey() const { return m_key.Get(); }

void CZuzSelect::SetKey(CZuzKeyBase* key) { m_key = key; }

// Keys are compared by address, not by content: records that share one key object can be equal,
// while two separate keys with the same contents make their records differ.
bool CZuzSelect::operator==(const CZuzSelect& other) const {
  return IsDeeply() == other.IsDeeply() && m_classID == other.m_classID && m_tags == other.m_tags &&
         m_key.Get() == other.m_key.Get();
}

void CZuzSelect::Read(CZuzStream& stream) {
  // Everything is read into a local record and assigned at the end, so a read that raises halfway
  // leaves this record as it was.
  CZuzSelect read;
  read.m_deeply = stream.ReadBoolean(pZuzBooleanType) ? 1 : 0;
  read.m_classID = uint32_t(stream.ReadID(pZuzClassIDType));
  read.m_tags.Read(stream);
  // The announcing word is tested only against the null tag; after the null tag no key follows and
  // the local record's key stays null.
  if (stream.ReadTag(pZuzKeyType) != kZuzNullTag) stream.ReadKey(read.m_key, 0, 0, pZuzKeyType);
  *this = read;
}

void CZuzSelect::Write(CZuzStream& stream) const {
  stream.WriteBoolean(IsDeeply(), pZuzBooleanType);
  stream.WriteID(int32_t(m_classID), pZuzClassIDType);
  m_tags.Write(stream);
  if (!m_key) {
    stream.WriteTag(kZuzNullTag, pZuzKeyType);
    return;
  }
  const uint32_t word = m_key->GetTag() != kZuzNullTag ? m_key->GetTag() : m_key->GetClassID();
  stream.WriteTag(word, pZuzKeyType);
  m_key->WriteTo(stream, pZuzKeyType);
}

uint32_t CZuzSelect::GetSize(const CZuzFormat* format) const {
  // The tag list's size is asked of its class, not of m_tags, so it does not depend on how many
  // tags this record holds. The key word is counted even without a key.
  return 9 + CZuzTagList::GetSize(format) + (m_key ? m_key->GetStoredSize(nullptr) : 0);
}

int32_t CZuzSelect::GetDeeplyOffset() { return ZuzFieldOffset<CZuzSelect>(&CZuzSelect::m_deeply); }

int32_t CZuzSelect::GetKeyOffset() { return ZuzFieldOffset<CZuzSelect>(&CZuzSelect::m_key); }
