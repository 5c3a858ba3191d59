// Locations of database files.
#include "ZuzLocation.h"

#include "ZuzBlob.h"
#include "ZuzCodePage.h"
#include "ZuzDatabase.h"
#include "ZuzFileStream.h"
#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"
#include "ZuzRootMembers.h"
#include "ZuzStringMember.h"
#include "ZuzTextEnv.h"
#include "ZuzTypeMember.h"

#include <cstring>

namespace {

constexpr uint32_t kTypeTag = 0x5AC06674;
constexpr uint32_t kMatchIDTag = 0x50C0726D;
constexpr uint32_t kPromptTag = 0x50C0706D;
constexpr uint32_t kPermissionsTag = 0x56C05072;
constexpr uint32_t kCloseActionTag = 0x52C0436C;
constexpr uint32_t kTargetIDTag = 0x5AC17467;
constexpr uint32_t kPathTypeTag = 0x5AC06674;
constexpr uint32_t kPathnameTag = 0xE2C07061;
constexpr uint32_t kNativePathnameTag = 0xE2C06E70;
constexpr uint32_t kFileSpecTag = 0xE4C07370;
constexpr uint32_t kConsistentTag = 0x50C06373;
constexpr std::u16string_view kScheme = u"file://";

CZuzRecordMember* gLocationTable = nullptr;
CZuzRecordMember* gContainerTable = nullptr;
CZuzRecordMember* gFileTable = nullptr;
// The holders keep the metaclasses registered until Unregister resets them.
CZuzMetaClassHolder gLocationMeta;
CZuzMetaClassHolder gContainerMeta;
CZuzMetaClassHolder gFileMeta;

void MakeLocation(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzLocation()); }
void MakeContainer(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzContainerLocation()); }
void MakeFile(CZuzSwizzlerBase& result) { result.AssignObject(new CZuzFileLocation()); }

// Links the members in the order given and returns the first, or null for an empty list. The next
// link of every member but the last is overwritten, so pass single members here, not chains.
CZuzMember* Chain(std::initializer_list<CZuzMember*> members) {
  CZuzMember* first = nullptr;
  CZuzMember* last = nullptr;
  for (CZuzMember* member : members) {
    if (last)
      last->SetNext(member);
    else
      first = member;
    last = member;
  }
  return first;
}

// Both kinds count because SetPath keeps backslashes in m_path as given, while a path derived from
// the pathname has slashes only.
bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

}  // namespace

// ---- member tables ---------------------------------------------------------------------------------

void ZuzBuildLocationTables() {
  // This and the next lambda create new member objects on every call. Each class needs its own,
  // because a member has just one next link and cannot sit in two chains.
  auto type = [] {
    return CZuzMember::Create(kZuzLongDataType, ZUZ_FIELD_OFFSET(CZuzLocation, m_type), kTypeTag, "Type");
  };
  auto container = [&] {
    return Chain({
        type(),
        CZuzMember::Create(kZuzBooleanDataType, ZUZ_FIELD_OFFSET(CZuzContainerLocation, m_matchID),
                           kMatchIDTag, "Match Database ID?"),
        CZuzMember::Create(kZuzBooleanDataType, ZUZ_FIELD_OFFSET(CZuzContainerLocation, m_prompt), kPromptTag,
                           "Prompt on Mismatch?"),
        new CZuzTransientMember(CZuzMember::Create(kZuzLongDataType,
                                                   ZUZ_FIELD_OFFSET(CZuzContainerLocation, m_permissions),
                                                   kPermissionsTag, "Permissions")),
        CZuzMember::Create(kZuzCharDataType, ZUZ_FIELD_OFFSET(CZuzContainerLocation, m_closeAction),
                           kCloseActionTag, "Close Action"),
        CZuzMember::Create(kZuzLongDataType, ZUZ_FIELD_OFFSET(CZuzContainerLocation, m_targetID),
                           kTargetIDTag, "Target Database ID"),
    });
  };
  const uint32_t refCount = kZuzRefCountTag;
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(type(), nullptr), kZuzLocationRootClassID)
      ->RemoveMember(refCount);
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(container(), nullptr), kZuzContainerLocationClassID)
      ->RemoveMember(refCount);
  CZuzMember* file = container();
  // The file members go behind the last container member, so the inherited members keep their
  // place at the front.
  file->GetLast()->SetNext(Chain({
      CZuzMember::Create(kZuzCharDataType, ZUZ_FIELD_OFFSET(CZuzFileLocation, m_pathType), kPathTypeTag,
                         "Path Type"),
      new CZuzBlobMember(ZUZ_FIELD_OFFSET(CZuzFileLocation, m_pathname), kPathnameTag, "Pathname"),
      new CZuzTransientMember(new CZuzBlobMember(ZUZ_FIELD_OFFSET(CZuzFileLocation, m_nativePathname),
                                                 kNativePathnameTag, "Native Pathname")),
      new CZuzTransientMember(new CZuzNativeStringMember(ZUZ_FIELD_OFFSET(CZuzFileLocation, m_fileSpec),
                                                         kFileSpecTag, "FileSpec", 255)),
      new CZuzTransientMember(CZuzMember::Create(kZuzBooleanDataType,
                                                 ZUZ_FIELD_OFFSET(CZuzFileLocation, m_consistent),
                                                 kConsistentTag, "Is Consistent")),
  }));
  CZuzPersistBase::InitClass(CZuzRecordMember::AddMembers(file, nullptr), kZuzFileLocationClassID)
      ->RemoveMember(refCount);
}

void CZuzLocation::Register() {
  // The file class is registered last of the three, so finding it means that the whole group is
  // already there.
  if (CZuzMetaClassBase::IsRegistered(kZuzFileLocationClassID)) return;
  gLocationMeta.Set(new CZuzMetaClassATL(kZuzLocationRootClassID, kZuzPersistClassID, "CZuzLocation",
                                         &gLocationTable, MakeLocation, nullptr, nullptr, false));
  gContainerMeta.Set(new CZuzMetaClassATL(kZuzContainerLocationClassID, kZuzLocationRootClassID,
                                          "CZuzContainerLocation", &gContainerTable, MakeContainer, nullptr,
                                          nullptr, false));
  gFileMeta.Set(new CZuzMetaClassATL(kZuzFileLocationClassID, kZuzContainerLocationClassID,
                                     "CZuzFileLocation", &gFileTable, MakeFile, nullptr, nullptr, false));
  // Must follow the three registrations, because the table code names each class by its ID alone.
  ZuzBuildLocationTables();
}

// Runs opposite to Register, so that no class loses its parent while it is still registered.
void CZuzLocation::Unregister() {
  gFileMeta.Reset();
  gContainerMeta.Reset();
  gLocationMeta.Reset();
}

void CZuzLocation::CopyLocation(const CZuzLocation& other) {
  CZuzRefCntID::SetID(other.GetID());
  m_type = other.m_type;
}

// ---- container locations ------------------------------------------------------------------------------

CZuzContainerLocation::CZuzContainerLocation(int32_t type, char closeAction)
    : CZuzLocation(type), m_closeAction(closeAction) {}

CZuzContainerLocation::~CZuzContainerLocation() {
  if (m_database) {
    const int32_t previous = m_database->GetCloseAction();
    m_database->SetCloseAction(uint8_t(m_closeAction));
    m_database->SetCloseAction(previous);
    m_database = nullptr;
  }
}

// Binding to null also resets the target ID to 0, which OpenChecked takes to mean that no
// particular database is expected.
void CZuzContainerLocation::Bind(CZuzDatabaseBase* database) {
  m_database = database;
  m_targetID = database ? int32_t(database->GetDatabaseID()) : 0;
}

// Opens nothing: an unbound location can only find the database it belongs to itself, and only if
// that database's own file location is a different object with the same path. As a side effect, a
// bound location has its target ID replaced by the database's actual ID.
CZuzDatabaseBase* CZuzContainerLocation::Resolve() {
  if (!m_database) {
    CZuzDatabaseBase* home = GetDatabase();
    // A path exists only in file locations, so a plain container location that is not bound
    // resolves to null.
    auto* self = dynamic_cast<CZuzFileLocation*>(this);
    CZuzFileLocation* own = home ? home->GetFileLocation() : nullptr;
    if (self && own && own != self && self->GetPath() == own->GetPath()) m_database = home;
  }
  if (m_database) m_targetID = int32_t(m_database->GetDatabaseID());
  return m_database;
}

// Repeats until the IDs agree, nothing resolves or no new path is given. With an expected ID of 7
// and a database with ID 9, matching on and prompting on, it drops the database, asks for a path,
// resolves that and checks the result against 7 again.
CZuzDatabaseBase* CZuzContainerLocation::OpenChecked() {
  const int32_t expected = m_targetID;
  CZuzDatabaseBase* database = Resolve();
  // Resolving takes the database's ID; the check is against the ID the
  // location expected.
  m_targetID = expected;
  while (database) {
    // With no expected ID the location adopts the one it found, so the check below passes.
    if (m_targetID == 0) m_targetID = int32_t(database->GetDatabaseID());
    if (!GetMatchID() || uint32_t(m_targetID) == database->GetDatabaseID()) return database;
    // The link has to go before the next round, because Resolve would otherwise return the same
    // database without looking at the new path.
    m_database = nullptr;
    if (!GetPromptOnMismatch()) return nullptr;
    const std::optional<std::u16string> answer = Prompt(DescribeFile() + kZuzIncorrectIDText);
    if (!answer) return nullptr;
    TakePath(*answer);
    database = Resolve();
    // Resolve has just overwritten the target ID again; without this the next check would compare
    // the database with itself and always pass.
    m_targetID = expected;
  }
  return nullptr;
}

// No answer is the default, which makes OpenChecked give up after the first mismatch unless a
// subclass overrides this.
std::optional<std::u16string> CZuzContainerLocation::Prompt(const std::u16string&) { return std::nullopt; }

// The database link is copied too, so a copy of a bound location resolves at once without
// comparing paths.
void CZuzContainerLocation::CopyContainer(const CZuzContainerLocation& other) {
  CopyLocation(other);
  m_matchID = other.m_matchID;
  m_prompt = other.m_prompt;
  m_permissions = other.m_permissions;
  m_closeAction = other.m_closeAction;
  m_targetID = other.m_targetID;
  m_database = other.m_database;
}

// ---- file locations ---------------------------------------------------------------------------------------

CZuzFileLocation::CZuzFileLocation(int32_t type, char closeAction)
    : CZuzContainerLocation(type, closeAction), m_pathname(this), m_nativePathname(this) {}

// The blobs are constructed with the new object as owner instead of being copied from the other
// one. CopyContainer then supplies what the base constructor does not take: the ID, the matching
// settings, the permissions and the database link.
CZuzFileLocation::CZuzFileLocation(const CZuzFileLocation& other)
    : CZuzContainerLocation(other.m_type, other.m_closeAction),
      m_pathType(other.m_pathType),
      m_pathname(this),
      m_nativePathname(this),
      m_consistent(other.m_consistent),
      m_path(other.m_path) {
  CopyContainer(other);
  m_pathname.CopyFrom(const_cast<CZuzBlobValue&>(other.m_pathname));
  std::memcpy(m_fileSpec, other.m_fileSpec, sizeof m_fileSpec);
}

std::u16string CZuzFileLocation::PathnameOf(const std::u16string& path) {
  std::u16string url(kScheme);
  for (char16_t c : path) url += c == u'\\' ? u'/' : c;
  return url;
}

std::u16string CZuzFileLocation::PathOf(const std::u16string& pathname) {
  std::u16string_view rest(pathname);
  if (rest.substr(0, kScheme.size()) == kScheme) rest.remove_prefix(kScheme.size());
  std::u16string path;
  for (char16_t c : rest) path += c == u'\\' ? u'/' : c;
  return path;
}

// m_path is a cache of the pathname blob, and m_consistent tells whether it is up to date. The
// returned reference points at the cache, so its text changes with the next path that is set.
const std::u16string& CZuzFileLocation::GetPath() {
  if (!m_consistent) {
    m_path = PathOf(ZuzBlobWideText(m_pathname));
    m_consistent = 1;
  }
  return m_path;
}

void CZuzFileLocation::SetPath(const char16_t* path) {
  m_path = path ? path : u"";
  ZuzSetBlobWideText(m_pathname, PathnameOf(m_path).c_str());
  const std::string narrow = ZuzUtf16ToCodePage(m_path);
  // Copies at most one byte less than the array holds, so the last byte is not written. For a
  // shorter path strncpy fills the rest with zeros, leaving nothing of an earlier, longer one.
  std::strncpy(m_fileSpec, narrow.c_str(), sizeof m_fileSpec - 1);
  // m_path already holds the path as it was given, so marking it current keeps GetPath from
  // replacing it with the slash-only form.
  m_consistent = 1;
}

void CZuzFileLocation::SetNativePath(const char16_t* path) {
  // The trip through the code page and back means the stored path holds only what that code page
  // can express.
  const std::u16string through = ZuzCodePageToUtf16(ZuzUtf16ToCodePage(path ? path : u""));
  SetPath(through.c_str());
}

void CZuzFileLocation::SetPathNarrow(const char* path) {
  const std::u16string wide = ZuzCodePageToUtf16(path ? path : "");
  SetPath(wide.c_str());
}

std::u16string CZuzFileLocation::GetPathname() { return ZuzBlobWideText(m_pathname); }

std::string CZuzFileLocation::GetPathnameNarrow() { return ZuzUtf16ToCodePage(GetPathname()); }

void CZuzFileLocation::SetPathname(const char16_t* url) {
  ZuzSetBlobWideText(m_pathname, url);
  // Marking the cache stale must come between storing the new pathname and calling GetPath, which
  // otherwise returns the old path.
  m_consistent = 0;
  GetPath();
}

void CZuzFileLocation::SetPathnameNarrow(const char* url) {
  const std::u16string wide = ZuzCodePageToUtf16(url ? url : "");
  SetPathname(wide.c_str());
}

std::u16string CZuzFileLocation::GetFileName() {
  const std::u16string& path = GetPath();
  // i stands one past the character tested, so it is also where the name starts: in C:/data/a.db
  // the last separator is at 7 and substr(8) gives a.db. A path that ends in a separator gives an
  // empty name, and one without any is returned whole.
  for (size_t i = path.size(); i > 0; --i)
    if (IsSeparator(path[i - 1])) return path.substr(i);
  return path;
}

std::string CZuzFileLocation::GetFileNameNarrow() { return ZuzUtf16ToCodePage(GetFileName()); }

std::u16string CZuzFileLocation::GetPathName() { return GetPath(); }

std::string CZuzFileLocation::GetPathNameNarrow() { return ZuzUtf16ToCodePage(GetPath()); }

// The test is not symmetric: only this location's match flag and target ID decide whether IDs
// count, and a target of 0 accepts any. Paths are compared character by character, so a difference
// in case or in the kind of slash makes them differ.
bool CZuzFileLocation::Matches(CZuzFileLocation& other) {
  if (GetClassID() != other.GetClassID()) return false;
  const bool ids = !GetMatchID() || m_targetID == 0 || m_targetID == other.m_targetID;
  return ids && GetPath() == other.GetPath();
}

void CZuzFileLocation::CreateFile() {
  CZuzTextEnv& environment = CZuzTextEnv::GetCurrent();
  const std::u16string path = GetPath();
  // An existing file is deleted first, so its contents are lost even if creating the new one then
  // fails.
  if (environment.FileExistsByName(path.c_str())) environment.DeleteFileByName(path.c_str());
  environment.CreateNewFile(path.c_str());
}

bool CZuzFileLocation::FileExists() { return CZuzTextEnv::GetCurrent().FileExistsByName(GetPath().c_str()); }

void CZuzFileLocation::DeleteFile() { CZuzTextEnv::GetCurrent().DeleteFileByName(GetPath().c_str()); }

// The stream is only given its path here, not opened, and the caller receives the sole pointer to
// it.
CZuzFileStream* CZuzFileLocation::NewStream(CZuzDatabaseBase*) {
  auto* stream = new CZuzFileStream();
  stream->SetPath(GetPath().c_str());
  return stream;
}

std::optional<std::u16string> CZuzFileLocation::Prompt(const std::u16string& message) {
  return CZuzContainerLocation::Prompt(message);
}

std::u16string CZuzFileLocation::DescribeFile() const {
  // The cast is needed because GetFileName may refresh the cached path on the way.
  return const_cast<CZuzFileLocation*>(this)->GetFileName();
}
