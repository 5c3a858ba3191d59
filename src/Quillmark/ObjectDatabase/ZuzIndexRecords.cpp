// Index records, class-bearing root references and scan states.
#include "ZuzIndexRecords.h"

#include "ZuzCollection.h"
#include "ZuzDatabase.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzKey.h"
#include "ZuzMetaClass.h"
#include "ZuzOldClassIDs.h"
#include "ZuzStream.h"
#include "ZuzTypeMember.h"
#include "ZuzTypes.h"

namespace {

// A root's mark on the stream, as wide as the format's marks.
const CZuzMarkMember& RootMark() {
  // Offset 0 makes the address handed to Read or Write the mark itself, so callers pass &mark, not
  // the record around it.
  static const CZuzMarkMember member(0, kZuzNullTag, "Mark");
  return member;
}

// A null format counts as current, so class IDs then pass through untranslated.
bool IsOld(const CZuzFormat* format) { return format && format->GetVersion() < kZuzFirstCurrentFormat; }

}  // namespace

// The root is kept as a plain pointer and only the holder is counted, so a caller that passes no
// holder must keep the root reference alive as long as the record.
CZuzIndex::CZuzIndex(CZuzDatabaseBase* database, uint32_t classID, uint32_t indexClassID,
                     const CZuzTagList* tags, CZuzNodeRef* root, CZuzRefCntBase* rootHolder)
    : database(database),
      root(root),
      rootHolder(rootHolder),
      classID(classID),
      tags(tags ? *tags : CZuzTagList()),
      indexClassID(indexClassID) {}

CZuzIndex::CZuzIndex(CZuzDatabaseBase* database, uint32_t classID, uint32_t indexClassID, uint32_t tag,
                     CZuzNodeRef* root, CZuzRefCntBase* rootHolder)
    : CZuzIndex(database, classID, indexClassID, nullptr, root, rootHolder) {
  tags.AddTag(tag);
}

CZuzParent* CZuzIndex::GetOwner() const { return dynamic_cast<CZuzParent*>(rootHolder.GetObject()); }

CZuzCursor::CZuzCursor(CZuzDatabaseBase* database, uint32_t classID, bool deeply, CZuzKeyBase* key,
                       int32_t option)
    : index(database, classID, 0, nullptr, nullptr, nullptr), option(option), select(classID, deeply, key) {}

CZuzCursor::CZuzCursor(CZuzDatabaseBase* database, const CZuzSelect& select, int32_t option)
    : index(database, select.GetClassID(), 0, nullptr, nullptr, nullptr), option(option), select(select) {}

// ---- class-use tables -------------------------------------------------------------------------

bool CZuzClassUseTable::Contains(uint32_t classID) const {
  for (uint8_t i = 0; i < m_count; ++i)
    if (m_entries[i].classID == classID) return true;
  return false;
}

// The count matters only for a class that is new: Add(7, 3) on an empty table stores 3 and answers
// true, and Add(7, 5) after it raises that to 4 and answers false.
bool CZuzClassUseTable::Add(uint32_t classID, uint16_t count) {
  for (uint8_t i = 0; i < m_count; ++i)
    if (m_entries[i].classID == classID) {
      ++m_entries[i].count;
      return false;
    }
  // Tested after the search, so a full table still counts further uses of the classes it holds; a
  // ninth class is not recorded.
  if (m_count >= kMaxEntries) return false;
  m_entries[m_count++] = {classID, count};
  return true;
}

bool CZuzClassUseTable::Remove(uint32_t classID) {
  for (uint8_t i = 0; i < m_count; ++i) {
    if (m_entries[i].classID != classID) continue;
    if (m_entries[i].count > 1) {
      --m_entries[i].count;
      return false;
    }
    // Closes the gap and keeps the order of arrival: removing the second of three entries copies
    // the third over it, and the count falls to 2.
    for (uint8_t j = i; j + 1 < m_count; ++j) m_entries[j] = m_entries[j + 1];
    --m_count;
    return true;
  }
  return false;
}

uint16_t CZuzClassUseTable::GetUses(uint32_t classID) const {
  for (uint8_t i = 0; i < m_count; ++i)
    if (m_entries[i].classID == classID) return m_entries[i].count;
  return 0;
}

// ---- class walks --------------------------------------------------------------------------------

void CZuzClassWalk::Start(uint32_t classID) {
  m_count = 0;
  if (classID != 0) Push(classID);
}

void CZuzClassWalk::Pop() {
  if (m_count > 0) --m_count;
}

void CZuzClassWalk::Push(uint32_t classID) {
  // Checked before the write, so the 33rd class raises the error with the path still at 32.
  if (m_count >= kMaxDepth) ZuzThrowError(kZuzErrLimit);
  m_path[m_count++] = classID;
}

// Only the first m_count classes are compared, since Pop and Clear leave old values behind in the
// array.
bool CZuzClassWalk::operator==(const CZuzClassWalk& other) const {
  if (m_count != other.m_count) return false;
  for (int32_t i = 0; i < m_count; ++i)
    if (m_path[i] != other.m_path[i]) return false;
  return true;
}

// ---- root references ---------------------------------------------------------------------------

void CZuzNodeRef::AddToDatabase(CZuzDatabaseBase& database) {
  CZuzCollection* node = GetRoot();
  if (!node) return;
  if (!node->IsStored()) node->AddToDatabase(database);
  // Taken for a node that was stored already as well, so the reference then agrees with the node's
  // mark.
  mark = node->GetMark();
}

void CZuzNodeRef::ReadMark(CZuzStream& stream) { RootMark().Read(&mark, stream, nullptr); }

void CZuzNodeRef::WriteMark(CZuzStream& stream) const { RootMark().Write(&mark, stream); }

void CZuzClassNodeRef::Read(CZuzStream& stream, uint32_t classID) {
  ReadMark(stream);
  // With a class given, nothing after the mark is read, so this must match records written with
  // withClassID false.
  if (classID != 0) {
    indexClass = classID;
    return;
  }
  uint32_t read = uint32_t(stream.ReadID(kZuzNullTag));
  if (IsOld(stream.GetReadFormat())) read = ZuzClassIDFromOld(read);
  indexClass = read;
}

void CZuzClassNodeRef::Write(CZuzStream& stream, bool withClassID) const {
  WriteMark(stream);
  if (!withClassID) return;
  const uint32_t written = IsOld(stream.GetWriteFormat()) ? ZuzClassIDToOld(indexClass) : indexClass;
  stream.WriteID(int32_t(written), kZuzNullTag);
}

bool CZuzClassNodeRef::Store(CZuzStream& stream, CZuzParent* owner, int32_t slot, bool force, bool move,
                             bool deep) {
  return CZuzNodeRef::Store(stream, indexClass, owner, slot, force, move, deep);
}

bool CZuzClassNodeRef::Relocate(const CZuzFormat* from, const CZuzFormat* to, CZuzParent* owner,
                                int32_t slot) {
  return CZuzNodeRef::Relocate(from, to, indexClass, owner, slot);
}

void CZuzClassNodeRef::InsertObject(CZuzDatabaseBase* database, CZuzPersistBase* object, CZuzCollection* node,
                                    int32_t index) {
  if (!node) return;
  CZuzTagList tags;
  // Without a database the class is looked up by ID alone; if no metaclass is found the tag list
  // stays empty.
  CZuzMetaClassBase* meta =
      database ? database->FindMetaClass(indexClass) : CZuzMetaClassBase::FindByID(indexClass);
  if (meta) meta->SetDefaultIndex(tags);
  // The record lives only for this call and has no root holder, so its GetOwner answers null. A
  // node that is not a root gives index class 0.
  CZuzIndex record(database, indexClass, node->IsRoot() ? node->GetID() : 0, &tags, this, nullptr);
  node->InsertObject(record, index, object);
}

void CZuzClassNodeRef::TakeFrom(CZuzClassNodeRef& other) {
  CZuzNodeRef::TakeFrom(other);
  indexClass = other.indexClass;
}

void CZuzClassNodeRef::MoveFrom(CZuzParent* owner, CZuzClassNodeRef& other) {
  CZuzNodeRef::MoveFrom(owner, other);
  indexClass = other.indexClass;
}

uint32_t CZuzClassNodeRef::GetStoredSize(const CZuzFormat* format) {
  // Without a format both parts count 4 bytes, 8 in all.
  const uint32_t markSize = format ? format->GetMarkSize() : 4;
  const uint32_t idSize = format ? uint32_t(format->GetWidth1()) : 4;
  return markSize + idSize;
}
