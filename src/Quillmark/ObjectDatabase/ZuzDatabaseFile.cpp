// Binding a database to its file, creating, opening, converting and
// upgrading it, copying objects between databases, and closing.
//
// Opening (Open (access, allowCreate)):
//   1. An open database without a second stream only counts one more user.
//   2. A second stream (the target of a save under a new name) is opened,
//      emptied and given the write format; the catalogue follows the format.
//   3. Otherwise the file stream is opened (a rollback journal left beside
//      the file by an interrupted commit is rolled back first); its error is
//      the answer.
//   4. A created file shorter than the header area is new: refused with
//      '~cps' without allowCreate; else the 256-byte header area is its
//      logical length and, for writing, the header is marked changed.
//   5. An existing file's header is read (its error is the answer, the
//      stream closed). A file older than 0x600 is upgraded when writable
//      and refused with -84 when read-only. A current file gets the quick
//      integrity check (a damaged one stays open read-only, its damage told
//      by GetDamage, and is neither converted nor swept), registers its
//      prototype classes, converts to the write format when writable, sweeps
//      the catalogue and scans it.
//   6. A successful open tells 0x1000401 and counts one user.
//
// Upgrading a file older than 0x600 (path P): every object is copied into a
// new database created under a free name "P.tmp6" (".2.tmp6", ...) and
// written in the current format, whose header names the current version;
// then the old file gets a second name, the first free of "P.old",
// "P.2.old", ..., and the new file is renamed over P, so that P always
// names a complete project. Object IDs and the next object ID are kept.
#include "ZuzDatabase.h"

#include "ZuzClass.h"
#include "ZuzCodePage.h"
#include "ZuzCollection.h"
#include "ZuzContainerStream.h"
#include "ZuzDynaObject.h"
#include "ZuzEnvironment.h"
#include "ZuzError.h"
#include "ZuzFileStream.h"
#include "ZuzFormat.h"
#include "ZuzIntegrity.h"
#include "ZuzIterator.h"
#include "ZuzJournal.h"
#include "ZuzKey.h"
#include "ZuzLocation.h"
#include "ZuzMemory.h"
#include "ZuzMetaClass.h"
#include "ZuzOldClassIDs.h"
#include "ZuzPersist.h"
#include "ZuzRecordMember.h"
#include "ZuzSafeFile.h"
#include "ZuzSelect.h"
#include "ZuzSet.h"
#include "ZuzTextEnv.h"
#include "ZuzTypeKey.h"
#include "ZuzTransaction.h"
#include "ZuzTypes.h"

#include <cstdlib>
#include <ctime>
#include <exception>

CZuzDatabaseBase::ZuzPrototypeClassProc CZuzDatabaseBase::prototypeClassHook = nullptr;

namespace {

constexpr uint32_t kHeaderArea = 256;
constexpr uint32_t kPrototypeClassID = kZuzPrototypeClassID;
constexpr uint32_t kPrototypeParentTag = 0x5AC26473;
constexpr uint32_t kPrototypeNameTag = 0x9CC0706E;
constexpr uint32_t kOldRootClassID = 1;

bool IsWritable(uint32_t access) { return (access & kZuzAccessWrite) != 0; }

bool SamePath(CZuzContainerStream* stream, const char16_t* path) {
  const char16_t* own = stream->GetPath();
  return own && path && std::u16string(own) == path;
}

int32_t RecordSweep(CZuzPersistBase* node, int32_t n, int32_t, intptr_t context) {
  auto* catalogue = static_cast<CZuzClass*>(node);
  catalogue->GetRecord(n).DiscardTemporaries(catalogue, n, context);
  return 0;
}

// A save killed before its rename leaves its new file, and when killed
// inside the commit the file's journal, under the first name beside the
// target: never a project, and there for good unless the next save to the
// same target removes them. A file that an opener holds (a save running
// elsewhere) stays, and so does its journal.
void RemoveLeftovers(const std::u16string& unfinished) {
  CZuzTextEnv& environment = CZuzTextEnv::GetCurrent();
  if (environment.IsHeldOpen(unfinished.c_str())) return;
  try {
    if (environment.FileExistsByName(unfinished.c_str())) environment.DeleteFileByName(unfinished.c_str());
  } catch (const CZuzException&) {
    // The save takes the next free name instead.
    return;
  }
  CZuzJournal::RemoveBeside(environment.NativeName(unfinished.c_str()));
}

}  // namespace

// ---- binding ---------------------------------------------------------------------------------

void CZuzDatabaseBase::SetFileName(const char16_t* path) {
  CZuzContainerStream* target = nullptr;
  if (!m_stream) {
    auto* stream = new CZuzFileStream();
    stream->SetLength(m_length, false);
    if (m_spareFormat) {
      stream->SetReadFormat(m_spareFormat);
      m_spareFormat = nullptr;
    }
    m_stream.reset(stream);
    target = stream;
  } else if (!m_secondStream) {
    if (SamePath(m_stream.get(), path) || (!m_replaceTarget.empty() && path && m_replaceTarget == path))
      return;
    if (!m_stream->IsOpen()) {
      target = m_stream.get();
      m_replaceTarget.clear();
    } else {
      m_secondStream.reset(new CZuzFileStream());
      target = m_secondStream.get();
    }
  } else {
    if (SamePath(m_secondStream.get(), path) || (path && m_secondReplaceTarget == path)) return;
    target = m_secondStream.get();
    m_secondReplaceTarget.clear();
  }
  target->SetPath(path);
  GetFileLocation();
}

void CZuzDatabaseBase::SetFileLocation(CZuzFileLocation* location) {
  if (location) SetFileName(location->GetPath().c_str());
}

int32_t CZuzDatabaseBase::FindIndexPosition(uint32_t classID, uint32_t tag) {
  if (classID == 0 || tag == kZuzNullTag) return -1;
  const CZuzMetaClassBase* meta = FindMetaClass(classID);
  int32_t position = 0;
  for (const CZuzOrder* order = meta ? meta->GetFirstIndex() : nullptr; order;
       order = order->GetNext(), ++position)
    if (order->GetTagList().IndexOf(tag) >= 0) return position;
  return -1;
}

uint8_t CZuzDatabaseBase::GetTagType(CZuzDatabaseBase* database, uint32_t classID, uint32_t tag) {
  if (tag & 0x00800000) return uint8_t(tag >> 24);
  return CZuzMetaClassBase::GetMemberType(database, classID, tag);
}

std::u16string CZuzDatabaseBase::GetPathName() {
  if (!m_replaceTarget.empty()) return m_replaceTarget;
  return m_stream ? m_stream->GetPathName() : std::u16string();
}

bool CZuzDatabaseBase::FileExists() { return m_stream && m_stream->FileExists(); }

void CZuzDatabaseBase::DeleteFile() {
  if (m_stream) m_stream->DeleteFile();
}

int32_t CZuzDatabaseBase::Create() {
  const bool second = m_secondStream != nullptr;
  CZuzContainerStream* stream = second ? m_secondStream.get() : m_stream.get();
  if (!stream) ZuzThrowError(kZuzErrNotDatabase);
  std::u16string& replaceTarget = second ? m_secondReplaceTarget : m_replaceTarget;
  if (replaceTarget.empty() && (second || stream->FileExists()) && !stream->IsOpen()) {
    // The file of that name stays as it is until the new one is complete.
    const std::u16string target = stream->GetPathName();
    RemoveLeftovers(target + u".tmp");
    const std::u16string fresh = ZuzCreateFileBeside(target, u".tmp");
    stream->SetPath(fresh.c_str());
    replaceTarget = target;
  } else if (!stream->IsOpen()) {
    stream->CreateFile();
  }
  m_created = true;
  const uint32_t now = uint32_t(std::time(nullptr));
  SetDatabaseID(now ^ uint32_t(std::rand()));
  GetFileLocation();
  return 0;
}

// ---- opening ----------------------------------------------------------------------------------

int32_t CZuzDatabaseBase::OpenOrCreate(const char16_t* path, uint32_t access, bool allowCreate) {
  if (IsOpen()) {
    ++m_useCount;
    return 0;
  }
  SetFileName(path);
  if (!FileExists()) Create();
  return Open(access, allowCreate);
}

int32_t CZuzDatabaseBase::Open(uint32_t access, bool allowCreate) {
  if (IsOpen() && !m_secondStream) {
    ++m_useCount;
    return 0;
  }
  if (!m_stream) return kZuzErrNotDatabase;
  // Under a budget the process's allocator is made to suit the engine,
  // once, unless the program said otherwise (ZuzMemory.h).
  ZuzTuneAllocatorForBudget();
  CZuzFormatMgr& manager = CZuzEnvironment::Get();
  const int32_t newFileMark = manager.GetNewFileMark(this);
  if (m_secondStream) {
    CZuzContainerStream* second = m_secondStream.get();
    try {
      second->Open(access);
    } catch (...) {
      DropSecondStream();
      throw;
    }
    ++m_secondUseCount;
    second->SetLength(0, true);
    if (!second->GetWriteFormat())
      second->SetWriteFormat(manager.GetFormat(second, true, m_version, uint32_t(newFileMark)));
    second->SetReadFormat(second->GetWriteFormat());
    ConvertFormat();
  } else {
    CZuzContainerStream* stream = m_stream.get();
    const uint32_t noted = stream->GetLength();
    try {
      stream->Open(access);
    } catch (const CZuzException& error) {
      return error.Code();
    }
    const bool writable = IsWritable(access);
    if (m_created && stream->GetLength() < kHeaderArea) {
      if (!allowCreate) ZuzThrowError(kZuzErrNotDatabase);
      if (writable) {
        stream->SetLength(0, true);
        stream->SetLength(noted < kHeaderArea ? kHeaderArea : noted, false);
      }
      if (!stream->GetWriteFormat())
        stream->SetWriteFormat(manager.GetFormat(stream, true, m_version, uint32_t(newFileMark)));
      stream->SetReadFormat(manager.GetFormat(stream, false, m_version, m_baseMark));
      if (writable) {
        m_headerDirty = true;
        ConvertFormat();
      }
    } else {
      try {
        ReadHeader(allowCreate);
      } catch (const CZuzException& error) {
        try {
          stream->Close();
        } catch (const CZuzException&) {}
        return error.Code();
      }
      if (m_version < kZuzFirstCurrentFormat) {
        if (!writable || stream->IsReadOnly()) {
          Close(0);
          return kZuzErrFormatMismatch;
        }
        return Upgrade(access);
      }
      // A damaged file is read as far as it can be, and never written.
      NoteDamage(ZuzQuickCheckIntegrity(*this));
      if (IsDamaged()) stream->SetReadOnly(true);
      LoadPrototypeClasses();
      if (m_convertOnOpen && writable && !IsDamaged()) {
        if (!stream->GetWriteFormat())
          stream->SetWriteFormat(manager.GetFormat(stream, true, m_version, uint32_t(newFileMark)));
        ConvertFormat();
      } else {
        stream->SetWriteFormat(manager.GetFormat(stream, true, m_version, uint32_t(m_newFileMark)));
      }
      if (writable && m_sweep && !IsDamaged()) SweepClasses(0);
      ScanClassCatalogue();
    }
  }
  m_created = false;
  Notify(0x1000401, 0);
  ++m_useCount;
  return 0;
}

// ---- damage -------------------------------------------------------------------------------------

void CZuzDatabaseBase::NoteDamage(const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  if (m_damage.empty())
    m_damage = ZuzUtf16ToUtf8(GetPathName()) + ": the file is damaged and opened read-only:";
  for (const std::string& problem : problems) m_damage += "\n  " + problem;
  if (m_stream) m_stream->SetReadOnly(true);
}

void CZuzDatabaseBase::NoteReadFailure(const char* what, uint32_t mark, const CZuzException& error) {
  if (error.Code() == kZuzErrOutOfMemory) return;
  NoteDamage({std::string(what) + " at mark " + std::to_string(mark) + " cannot be read (" +
              (error.Message() ? error.Message() : "error " + std::to_string(error.Code())) + ")"});
}

std::vector<std::string> CZuzDatabaseBase::CheckIntegrity(bool full) {
  if (!IsOpen()) return {};
  std::vector<std::string> problems = full ? ZuzCheckIntegrity(*this) : ZuzQuickCheckIntegrity(*this);
  NoteDamage(problems);
  return problems;
}

int32_t CZuzDatabaseBase::Upgrade(uint32_t access) {
  const std::u16string path = m_stream->GetPathName();
  TZuzSwizzler<CZuzDatabaseBase> copy;
  CreateDatabaseObject(copy, 1, 0, 0);
  const std::u16string fresh = ZuzFreeName(path, u".tmp6");
  copy->SetFileName(fresh.c_str());
  copy->Create();
  copy->Open(kZuzAccessReadWrite, true);
  copy->SetSelfCommitMode(1);
  // Objects stored under the old numbering can be made.
  uint32_t oldID = 0, newID = 0;
  for (int16_t row = 0; ZuzGetUpgradeClass(row, oldID, newID); ++row) {
    if (CZuzMetaClassBase* meta = FindMetaClass(newID)) {
      auto* renamed = new CZuzMetaClassATL(*meta);
      renamed->SetID(oldID);
      GetClassTable().Add(renamed);
    }
  }
  Notify(0x800, 0);
  bool failed = false;
  try {
    TZuzSwizzler<CZuzIteratorBase> iterator;
    CopyTo(*copy, iterator, -1);
  } catch (const CZuzException&) {
    failed = true;
    try {
      copy->Close(0);
      copy->DeleteFile();
    } catch (const CZuzException&) {}
  }
  Notify(0x801, 0);
  if (failed) return kZuzErrFormatMismatch;
  copy->SetVersion(kZuzFirstCurrentFormat);
  copy->Commit(false, true, nullptr);
  copy->Close(0);
  copy.Clear();
  m_stream->Flush(false);
  Close(0);
  ZuzReplaceKeepingBackup(fresh, path, u".old");
  m_stream->SetReadFormat(nullptr);
  m_stream->SetWriteFormat(nullptr);
  TZuzValueGuard<bool> noConversion(m_convertOnOpen, false);
  return Open(access, true);
}

void CZuzDatabaseBase::ConvertFormat() {
  if (!IsOpen() || IsReadOnly()) return;
  CZuzSelfCommitGuard selfCommit(this, 2);
  CZuzContainerStream* writer = m_secondStream ? m_secondStream.get() : m_stream.get();
  CZuzFormat* from = m_stream->GetReadFormat();
  CZuzFormat* to = writer->GetWriteFormat();
  if (!to) return;
  bool announced = false;
  std::exception_ptr error;
  try {
    bool changed = false;
    if (from && from != to) {
      const bool freeListDiffers =
          from->HasVersionFlag() != to->HasVersionFlag() || from->GetWidth1() != to->GetWidth1() ||
          from->GetWidth2() != to->GetWidth2() || from->GetMarkSize() != to->GetMarkSize() ||
          from->GetFixedWordB() != to->GetFixedWordB();
      if (freeListDiffers) {
        Notify(0x100, 0);
        announced = true;
        changed |= m_freeListRoot.Relocate(from, to, kZuzFreeListClassID, this, kZuzRootFreeSpace);
      }
      if (from->Compare(*to) != 2 || freeListDiffers || from->GetWidth3() != to->GetWidth3() ||
          from->GetNodeEntryCount() != to->GetNodeEntryCount()) {
        if (!announced) Notify(0x100, 0);
        announced = true;
        changed |= m_catalogueRoot.Relocate(from, to, kZuzCatalogueClassID, this, kZuzRootCatalogue);
      }
    }
    if (changed) {
      m_headerDirty = true;
      Commit(false, true, nullptr);
    }
    m_stream->SetReadFormat(to);
    m_version = to->GetVersion();
  } catch (...) {
    error = std::current_exception();
  }
  if (announced) Notify(0x101, 0);
  if (error) std::rethrow_exception(error);
}

// ---- prototypes and the catalogue ------------------------------------------------------------

void CZuzDatabaseBase::LoadPrototypeClasses() {
  if (!FindMetaClass(kPrototypeClassID) || m_catalogueRoot.mark == 0) return;
  CZuzSelect select(kPrototypeClassID, true);
  TZuzSwizzler<CZuzIteratorBase> iterator;
  NewIterator(iterator, &select, true, 0, true);
  TZuzSwizzler<CZuzPersistBase> prototype;
  for (iterator->GetCurrent(prototype); prototype; iterator->Next(prototype))
    RegisterPrototypeClass(*prototype, false);
}

void CZuzDatabaseBase::RegisterPrototypeClass(CZuzPersistBase& prototype, bool addToTable) {
  if (prototypeClassHook) {
    prototypeClassHook(*this, prototype, addToTable);
    return;
  }
  // A prototype that does not name its parent describes no class here.
  int32_t parentID = 0;
  char name[256] = {};
  if (!prototype.GetValue(kPrototypeParentTag, kZuzLongType, &parentID) || parentID == 0) return;
  prototype.GetValue(kPrototypeNameTag, kZuzStringType, name);
  const uint32_t classID = uint32_t(prototype.GetObjectID());
  if (GetClassTable().Contains(classID)) return;
  if (!GetClassTable().Contains(uint32_t(parentID)) && !CZuzMetaClassBase::IsRegistered(uint32_t(parentID))) {
    CZuzIDKey key{parentID};
    key.SetRefCounted(false);
    TZuzSwizzler<CZuzPersistBase> parent;
    const CZuzSelect select(kPrototypeClassID, false, &key);
    FindObject(parent, select, 0);
    if (!parent) ZuzThrowError(kZuzErrOutOfMemory);
    RegisterPrototypeClass(*parent, false);
  }
  CZuzMetaClassBase* parentMeta = FindMetaClass(uint32_t(parentID));
  if (!parentMeta) ZuzThrowError(kZuzErrNoMetaClass);
  auto* meta = new CZuzMetaClassATL(classID, uint32_t(parentID), name, parentMeta->GetMemberTable(),
                                    parentMeta->GetFactory(), nullptr, this, true);
  if (addToTable) GetClassTable().Add(meta);
}

void CZuzDatabaseBase::ScanClassCatalogue() {
  Notify(0x400, 0);
  std::exception_ptr error;
  try {
    if (m_catalogueRoot.mark != 0 || m_catalogueRoot.GetRoot()) {
      CZuzCursor scan(this, kZuzPersistClassID, true, nullptr, 0);
      uint32_t visited = 0;
      scan.visit.callback = openScanCallback ? openScanCallback : CZuzClass::RegisterIndexesStep;
      scan.visit.context = reinterpret_cast<intptr_t>(&visited);
      CZuzClass::ScanClasses(scan);
    }
  } catch (...) {
    error = std::current_exception();
  }
  Notify(0x401, 0);
  if (error) std::rethrow_exception(error);
}

void CZuzDatabaseBase::SweepClasses(int32_t flag) {
  if (m_catalogueRoot.mark == 0 && !m_catalogueRoot.GetRoot()) return;
  CZuzCursor scan(this, kZuzPersistClassID, true, nullptr, 0);
  scan.visit.callback = RecordSweep;
  scan.visit.context = flag;
  CZuzClass::ScanClasses(scan);
}

void CZuzDatabaseBase::Notify(int32_t code, intptr_t data) {
  if (m_callback) {
    m_callback(code, this, data, m_callbackWord);
    return;
  }
  CZuzEnvironment::Get().Callback(code, reinterpret_cast<intptr_t>(this), data);
}

void CZuzDatabaseBase::Find(TZuzSwizzler<CZuzPersistBase>& holder, uint32_t classID, bool deeply,
                            CZuzKeyBase* key, int32_t option) {
  const CZuzSelect select(classID, deeply, key);
  FindObject(holder, select, option);
}

// ---- selecting and walking --------------------------------------------------------------------------

namespace {

// Whether an index of the class sorts by the tags (they begin its order).
bool HasIndexFor(CZuzDatabaseBase* database, uint32_t classID, CZuzKeyBase* key, const CZuzTagList& tags) {
  CZuzTagList order = tags;
  int16_t slot = 0;
  bool scan = true;
  if (CZuzClass::ChooseIndex(database, classID, key, order, slot, scan) == 0)
    return true;  // no record: nothing to gather
  if (order.GetCount() < tags.GetCount()) return false;
  for (int16_t i = 0; i < tags.GetCount(); ++i)
    if (order.GetTag(i) != tags.GetTag(i)) return false;
  return true;
}

}  // namespace

void CZuzDatabaseBase::Select(TZuzSwizzler<CZuzIteratorBase>& out, const CZuzSelect& select, bool forward,
                              int32_t context, bool addSet) {
  out.Clear();
  CZuzSelect request(select);
  if (request.GetClassID() == 0) request.SetClassID(kZuzPersistClassID);
  const CZuzTagList& tags = request.GetTagList();
  if (tags.IsEmpty() || HasIndexFor(this, request.GetClassID(), request.GetKey(), tags)) {
    NewIterator(out, &request, forward, context, true);
    return;
  }
  // Gather the matching objects first, through the index the key chooses.
  CZuzSelect matching(request.GetClassID(), request.IsDeeply(), request.GetKey());
  TZuzSwizzler<CZuzIteratorBase> walk;
  NewIterator(walk, &matching, true, 0, true);
  const uint32_t indexClass = ZuzIndexClassForType(this, request.GetClassID(), tags.GetTag(0), 0);
  TZuzSwizzler<CZuzSet> set(new CZuzSet(request.GetClassID(), indexClass, &tags));
  // The set does not own its elements (removing it leaves them stored),
  // and equal keys are kept.
  set->set.Init(set.Get(), request.GetClassID(), set->set.GetIndexClass(), true, false, false);
  if (addSet)
    AddObject(*set, false, nullptr);
  else
    set->SetParent(this);  // its elements are this database's
  TZuzSwizzler<CZuzPersistBase> object;
  walk->GetCurrent(object);
  for (; object; walk->Next(object)) set->Add(object.Get());
  walk.Clear();
  set->NewIterator(out, nullptr, forward, context);
}

void CZuzDatabaseBase::NewSelectIterator(TZuzSwizzler<CZuzIteratorBase>& out, uint32_t classID, bool deeply,
                                         CZuzKeyBase* key, const CZuzTagList& tags, bool forward,
                                         int32_t context, bool addSet) {
  const CZuzSelect select(classID, deeply, key, tags);
  Select(out, select, forward, context, addSet);
}

int32_t CZuzDatabaseBase::ForEachInIndex(const CZuzSelect& select, ZuzObjectProc callback, intptr_t context,
                                         int32_t option) {
  if (!callback) return 0;
  CZuzSelect request(select);
  if (request.GetClassID() == 0) request.SetClassID(kZuzPersistClassID);
  TZuzSwizzler<CZuzIteratorBase> walk;
  NewIterator(walk, &request, option >= 0, 0, true);
  TZuzSwizzler<CZuzPersistBase> object;
  walk->GetCurrent(object);
  for (; object; walk->Next(object))
    if (const int32_t answer = callback(object.Get(), context)) return answer;
  return 0;
}

int32_t CZuzDatabaseBase::ForEachObject(uint32_t classID, bool deeply, ZuzObjectProc callback,
                                        intptr_t context) {
  return ForEachInIndex(CZuzSelect(classID, deeply), callback, context, 1);
}

int32_t CZuzDatabaseBase::VisitRelated(ZuzVisitRelatedProc visitor, intptr_t context, int32_t a, int32_t b,
                                       int32_t c) {
  if (!visitor) return 0;
  struct Root {
    CZuzNodeRef& ref;
    uint32_t indexClass;
    int32_t kind;
  };
  const Root roots[] = {{m_catalogueRoot, kZuzCatalogueClassID, kZuzRootCatalogue},
                        {m_freeListRoot, kZuzFreeListClassID, kZuzRootFreeSpace}};
  for (const Root& root : roots) {
    TZuzSwizzler<CZuzCollection> node(root.ref.GetRoot());
    if (!node && b != 0 && root.ref.mark != 0 && IsOpen())
      root.ref.Load(node, root.indexClass, this, false, root.kind, nullptr);
    if (!node) continue;
    if (const int32_t answer = visitor(context, node.Get(), a, b, c)) return answer;
  }
  return 0;
}

// ---- copying --------------------------------------------------------------------------------------

namespace {

// The class-ID members of the copy take the source's values in the current
// numbering (values already current pass unchanged), before the copy is
// entered into the indexes.
void TranslateClassIDs(CZuzPersistBase& copy, CZuzPersistBase& source) {
  CZuzRecordMember* members = copy.GetMembers();
  if (!members) return;
  for (const CZuzMember* member = members->GetMembers(); member; member = member->GetNext()) {
    if (member->GetKind() != kZuzClassIDDataType) continue;
    int32_t value = 0;
    if (!member->GetValue(&source, kZuzLongType, &value)) continue;
    const int32_t current = int32_t(ZuzClassIDFromOld(uint32_t(value)));
    member->SetValue(&copy, kZuzLongType, &current);
  }
}

}  // namespace

void CZuzDatabaseBase::CopyTo(CZuzDatabaseBase& destination, TZuzSwizzler<CZuzIteratorBase>& iterator,
                              int32_t count) {
  CZuzSelfCommitGuard selfCommit(&destination, 1);
  destination.m_nextObjectID.store(GetNextObjectID());
  if (!iterator) {
    // Files older than 0x600 may keep the root class under its old
    // number.
    uint32_t root = kZuzPersistClassID;
    if (m_version < kZuzFirstCurrentFormat && CZuzClass::GetObjectCount(this, kOldRootClassID, true) > 0)
      root = kOldRootClassID;
    CZuzSelect select(root, true);
    NewIterator(iterator, &select, true, 0, true);
  }
  const bool old = m_version < kZuzFirstCurrentFormat;
  TZuzSwizzler<CZuzPersistBase> object;
  iterator->GetCurrent(object);
  for (; object && count != 0; iterator->Next(object)) {
    if (count > 0) --count;
    if (object->GetDatabase() != this) continue;
    TZuzSwizzler<CZuzPersistBase> copy;
    // Made here, added there under the source's ID (no ID is drawn).
    object->CreateLike(copy, nullptr);
    if (!copy) ZuzThrowError(kZuzErrNoMetaClass);
    copy->CopyFrom(*object);
    // Dynamic objects and prototypes report the class they hold.
    auto* dynamic = dynamic_cast<CZuzDynaObjectBase*>(copy.Get());
    if (dynamic)
      dynamic->SetClassID(object->GetClassID());
    else if (old)
      TranslateClassIDs(*copy, *object);
    copy->SetID(uint32_t(object->GetObjectID()));
    if (object->GetClassID() == kPrototypeClassID) destination.RegisterPrototypeClass(*copy, old);
    destination.AddObject(*copy, false, nullptr);
  }
  if (!object) {
    iterator.Clear();
    destination.Commit(false, true, nullptr);
  }
}

bool CZuzDatabaseBase::IsKnownFile(uint32_t baseMark, uint32_t version) {
  TZuzValueGuard<bool> noSweep(m_sweep, false);
  const bool opened = !IsOpen();
  if (opened) {
    const int32_t result = Open(kZuzAccessRead, false);
    if (result != 0) ZuzThrowError(result);
  }
  bool known = baseMark == 0 || m_baseMark == baseMark;
  if (version != 0)
    known = known && m_version == version;
  else
    known = known && (m_version == 0x200 || m_version == 0x300 || m_version == 0x301 || m_version == 0x400 ||
                      m_version == 0x500 || m_version == 0x501 || m_version == 0x600);
  if (opened) Close(0);
  return known;
}

void CZuzDatabaseBase::ResetClassTable() {
  m_classTable.Clear();
  GetClassTable();
  LoadPrototypeClasses();
  UpdateIndexes(kZuzPersistClassID, true);
}
