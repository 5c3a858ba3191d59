// The export file-path map: archive names, multi-part info files, the
// source checks, the file list and the path rows' look-up.
#include "ExportFilePathMap.h"

#include "FileSpec.h"
#include "MFiles.h"
#include "MessageAction.h"
#include "UStringUtils.h"

#include "OAudio.h"
#include "OData.h"
#include "OElement.h"
#include "ODiscInfo.h"
#include "OEncryptionInfo.h"
#include "OJacketInfo.h"
#include "OLayoutInfo.h"
#include "OTextDataInfo.h"
#include "OVideo.h"
#include "ooDataModelFaces.h"
#include "ooObj.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The digits and the minus sign are ASCII, so widening each char to char16_t gives the right text.
std::u16string Decimal(int64_t value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// Entries without an object all get id 0, so two of them with the same kind share one key and the
// later replaces the earlier.
int32_t IdOfObject(const ooObj* object) { return object ? object->GetObjectID() : 0; }

// "<object id>-<kind>", "0-<kind>"; with a part index "...-<part>".
std::u16string EntryKey(const ooObj* object, int32_t kind, int32_t part = -1) {
  // For id 12 and kind 3 the key is "12-3"; with part 0 it is "12-3-0". The default part of -1
  // leaves the suffix out.
  std::u16string key = Decimal(IdOfObject(object));
  key.append(u"-").append(Decimal(kind));
  if (part >= 0) key.append(u"-").append(Decimal(part));
  return key;
}

// These kinds lose a trailing separator when registered, and LookupArchivePath puts one back. It
// names the two kinds itself, so a new folder kind has to be added there too.
bool IsFolderKind(int32_t kind) { return kind == kExportCSSDirectory || kind == kExportPCDirectory; }

// A line end would start a line of its own in the file list, and " = "
// would move the split between source and name.
bool FitsFileList(const MString& text) {
  const std::u16string_view view = text.view();
  return view.find_first_of(u"\r\n") == std::u16string_view::npos &&
         view.find(u" = ") == std::u16string_view::npos;
}

// Who owns the entry, as the "does not exist" messages name it.
MString OwnerText(ooObj* object, int32_t kind) {
  // The kind is asked before the object, so these entries get a fixed text even when they have an
  // owner. A null object of another kind gives an empty text.
  if (kind >= kExportFirstJacketFile && kind <= kExportLastJacketFile) return u"Jacket Files";
  if (kind == kExportTextDataFile) return u"Text Data File";
  if (kind == kExportPCDirectory) return u"PC Files Directory";
  if (const auto* element = dynamic_cast<const OElement*>(object)) {
    char16_t name[256];
    return element->GetName(name);
  }
  return object ? object->GetObjectName() : MString();
}

// Only reports. The callers still register the entry, and CheckSource later fails on it without a
// second message.
void ReportUnlistable(const MString& path, ooObj* object, int32_t kind) {
  MString text;
  text.Format(u"Path(%s) of %s holds a line end or \" = \": the file list cannot hold it", path.c_str(),
              OwnerText(object, kind).c_str());
  CMessageAction::Error(object, text.c_str(), kMessageTargetExport);
}

MString NewWorkFolder() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp writes the final name over the X characters, so it
  // needs a writable, zero-terminated buffer; a failure gives an empty string, which the users of
  // mWorkFolder test for.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/__quillmark_Work-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  return ::mkdtemp(name.data()) ? MString::FromUtf8(name.data()) : MString();
}

}  // namespace

// ---- CExportFilePath ----------------------------------------------------------------------------

CExportFilePath::CExportFilePath(const MString& sourcePath, const MString& archiveName, ooObj* object,
                                 int32_t kind, bool skipped)
    : mSourcePath(IsFolderKind(kind) ? DeleteTailDirectorySeparator(sourcePath.c_str()) : sourcePath),
      mTarPath(PathWithNativeSeparators(mSourcePath.c_str())),
      mArchiveName(archiveName),
      mObject(object),
      mKind(kind),
      mSkipped(skipped) {}

CExportFilePath::~CExportFilePath() = default;

// ---- CExportFilePathMap -------------------------------------------------------------------------

CExportFilePathMap::CExportFilePathMap() : mWorkFolder(NewWorkFolder()) {}

// The rewritten info files go away with the work folder, so a written file list that names them is
// of use only while the map lives.
CExportFilePathMap::~CExportFilePathMap() {
  RemoveAll();
  if (!mWorkFolder.IsEmpty()) DeleteDirectory(mWorkFolder.c_str());
}

// The names are cleared with the entries; otherwise a file registered again would get a numbered
// name. Copies in the work folder stay until the destructor, and MakeInfoFilePath steps around
// them.
void CExportFilePathMap::RemoveAll() {
  mEntries.clear();
  mUsedNames.clear();
}

// The map keeps ownership. The pointer holds until RemoveAll or until another entry is stored
// under the same key.
const CExportFilePath* CExportFilePathMap::Find(const MString& key) const {
  const auto found = mEntries.find(std::u16string(key.view()));
  return found == mEntries.end() ? nullptr : found->second.get();
}

void CExportFilePathMap::AddPath(const MString& path, CPropertyObject* object, int32_t kind) {
  if (path.IsEmpty()) return;
  auto* owner = dynamic_cast<ooObj*>(object);
  if (!FitsFileList(path)) {
    ReportUnlistable(path, owner, kind);
    AddFile(path, owner, kind);  // listed, so that the file list fails
    return;
  }
  if (MFiles::IsQuillmarkMFiles(PathWithNativeSeparators(path.c_str())))
    AddMultiPartFile(path, owner, kind);
  else
    AddFile(path, owner, kind);
}

// A second entry under the same key replaces the first, but the first one's archive name stays
// used. Adding clip.m2v twice for one video leaves a single entry, named "video/clip_1.m2v".
void CExportFilePathMap::Store(const std::u16string& key, std::unique_ptr<CExportFilePath> entry) {
  mEntries[key] = std::move(entry);
}

void CExportFilePathMap::AddFile(const MString& path, ooObj* object, int32_t kind) {
  const MString name = MakeArchiveName(path, kind);
  Store(EntryKey(object, kind),
        std::make_unique<CExportFilePath>(path, name, object, kind, IsSkippedFile(object, kind)));
}

// Registers each part under its own indexed key, then writes a copy of the info file that names
// the parts as they are called in the archive. The copy goes under the plain key without a part,
// which is the one LookupArchivePath asks for.
void CExportFilePathMap::AddMultiPartFile(const MString& infoPath, ooObj* object, int32_t kind) {
  // The part list alone: a part that is missing is then reported by the
  // source check instead of dropping the whole stream.
  MFiles stream;
  if (stream.OpenInfoOnly(PathWithNativeSeparators(infoPath.c_str()).c_str()) != 0) return;
  std::vector<MString> kept;
  // The stream counts parts from 1, the keys from 0. A part that cannot be fetched leaves a gap in
  // the key numbers.
  for (int32_t i = 1; i <= stream.GetFileNum(); ++i) {
    void* item = nullptr;
    if (!stream.GetFileNames().FetchItemAt(i, &item) || !item) continue;
    const MString part = static_cast<MFileSpecWin*>(item)->GetFilePath();
    if (!FitsFileList(part)) ReportUnlistable(part, object, kind);
    const MString name = MakeArchiveName(part, kind);
    Store(EntryKey(object, kind, i - 1),
          std::make_unique<CExportFilePath>(part, name, object, kind, IsSkippedFile(object, kind)));
    std::u16string written(name.view());
    // The info file gets its names with a backslash: "video/clip.m2v" becomes "video\clip.m2v".
    // MakeArchiveName puts a slash after the kind folder, so rfind finds one.
    written[written.rfind(u'/')] = u'\\';
    kept.emplace_back(written.c_str());
  }
  stream.FClose();

  // Without a work folder the copy has no place: its empty path fails the
  // source check.
  const MString rewritten = mWorkFolder.IsEmpty() ? MString() : MakeInfoFilePath(infoPath);
  MFiles info;
  if (!rewritten.IsEmpty() && info.NewInfo(MFileSpecWin(rewritten)) == 0) {
    for (const MString& name : kept) info.AddToInfoFile(MFileSpecWin(name));
  }
  // When the copy could not be written, the source check reports it.
  AddFile(rewritten, object, kind);
}

// Drops the source folder and keeps the file name under the kind's folder, numbering it when
// taken: movie.m2v from three folders gives "video/movie.m2v", "video/movie_1.m2v" and
// "video/movie_2.m2v". Each call reserves the name it returns, so asking twice for one path gives
// two names.
MString CExportFilePathMap::MakeArchiveName(const MString& path, int32_t kind) {
  MString folder, name, extension;
  // With the tail separator left on, the split would find no last name to use for a folder.
  const MString source = IsFolderKind(kind) ? DeleteTailDirectorySeparator(path.c_str()) : path;
  SplitPath(source.c_str(), folder, name, extension);
  const MString kindFolder = GetKindFolder(kind);
  MString candidate;
  candidate.Format(u"%s/%s%s", kindFolder.c_str(), name.c_str(), extension.c_str());
  for (int32_t n = 1; mUsedNames.count(std::u16string(candidate.view())) != 0; ++n)
    candidate.Format(u"%s/%s_%d%s", kindFolder.c_str(), name.c_str(), n, extension.c_str());
  mUsedNames.insert(std::u16string(candidate.view()));
  return candidate;
}

MString CExportFilePathMap::MakeInfoFilePath(const MString& infoPath) {
  MString folder, name, extension;
  SplitPath(infoPath.c_str(), folder, name, extension);
  MString candidate;
  candidate.Format(u"%s/%s%s", mWorkFolder.c_str(), name.c_str(), extension.c_str());
  struct stat status {};
  // Here the disk decides what is taken, not mUsedNames. lstat also sees a link whose target is
  // gone, so such a name is passed over as well.
  for (int32_t n = 1; ::lstat(candidate.ToUtf8().c_str(), &status) == 0; ++n)
    candidate.Format(u"%s/%s-%d%s", mWorkFolder.c_str(), name.c_str(), n, extension.c_str());
  return candidate;
}

// Only the media kinds from video to audio can be skipped, and only for a placeholder data file. A
// skipped entry stays in the map with its archive name, so path look-ups still find it while the
// file list leaves it out.
bool CExportFilePathMap::IsSkippedFile(ooObj* object, int32_t kind) {
  if (kind < kExportVideoFile || kind > kExportAudioFile) return false;
  const auto* file = dynamic_cast<const ODataFile*>(object);
  return file && file->IsPlaceHolder();
}

bool CExportFilePathMap::CheckSource(const CExportFilePath& entry) {
  if (entry.IsSkipped()) return true;
  // Reported when the path was registered.
  if (!FitsFileList(entry.GetTarPath()) || !FitsFileList(entry.GetArchiveName())) return false;
  const int32_t kind = entry.GetKind();
  // Kinds outside both ranges pass without a look at the disk.
  const bool checked = (kind >= kExportVideoFile && kind <= kExportLine21File2) ||
                       (kind >= kExportFirstJacketFile && kind <= kExportPCDirectory);
  struct stat status {};
  if (!checked || ::stat(entry.GetTarPath().ToUtf8().c_str(), &status) == 0) return true;
  MString text;
  text.Format(u"%s(%s) does not exist for %s", kind == kExportPCDirectory ? u"Directory" : u"File",
              entry.GetSourcePath().c_str(), OwnerText(entry.GetObject(), kind).c_str());
  CMessageAction::Error(entry.GetObject(), text.c_str(), kMessageTargetExport);
  return false;
}

// The whole text is gathered before the file is opened, so a failed check leaves an existing list
// untouched. The first entry that fails ends the run.
bool CExportFilePathMap::WriteFileList(const MString& fileListPath) {
  std::string text;
  for (const auto& [key, entry] : mEntries) {
    if (!CheckSource(*entry)) return false;
    if (entry->IsSkipped()) continue;
    MString line;
    line.Format(u"%s = %s", entry->GetTarPath().c_str(), entry->GetArchiveName().c_str());
    const std::string bytes = UStringUtils::TtoA(line.c_str());
    // A character the 8-bit text cannot hold does not survive the way there and back, so the
    // comparison catches it before a wrong path is written.
    if (UStringUtils::AtoT(bytes.c_str()) != line) {
      MString message;
      message.Format(u"The file list cannot hold the path %s in 8-bit text", entry->GetTarPath().c_str());
      CMessageAction::Error(this, message.c_str(), kMessageTargetExport);
      return false;
    }
    text += bytes + "\r\n";
  }
  MFileUniv file;
  const bool written =
      file.FOpen(fileListPath.c_str(), MFile::kCreateText) == 0 && file.FPuts(text.c_str()) == 0;
  // Saved before FClose, which may change errno and so the reason given in the message.
  const int error = errno;
  file.FClose();
  if (written) return true;
  MString message;
  message.Format(u"The file list (%s) cannot be written: %s", fileListPath.c_str(),
                 MString::FromUtf8(std::strerror(error)).c_str());
  CMessageAction::Error(this, message.c_str(), kMessageTargetExport);
  return false;
}

bool CExportFilePathMap::LookupArchivePath(CPropertyObject* object, uint32_t id, MString& path) {
  // The layout directories have no archive path: the look-up succeeds with an empty one, unlike an
  // unregistered member, which returns false.
  if (id >= kLayoutTargetDirectoryId && id <= kLayoutDVDRootDirectoryId) {
    path = MString();
    return true;
  }
  const int32_t kind = GetKindOfMember(object, id);
  const auto found = mEntries.find(EntryKey(dynamic_cast<ooObj*>(object), kind));
  if (found == mEntries.end()) return false;
  path = found->second->GetArchiveName();
  // Scripts get backslashes, and folders a closing one: "misc/Extras" for the PC directory comes
  // back as "misc\Extras\".
  path.ChangeChar(u'/', u'\\');
  if (kind == kExportPCDirectory || kind == kExportCSSDirectory) path += u"\\";
  return true;
}

int32_t CExportFilePathMap::GetKindOfMember(CPropertyObject* object, uint32_t id) {
  switch (id) {
    // The data file classes share this one member id, so the object's class picks the kind. The
    // other ids settle the kind alone and work with a null object.
    case kODataFileFileId:
      if (!object) return kExportNoKind;
      if (object->IsInstanceOf(kOSubPicClassId)) return kExportSubPicFile;
      if (object->IsInstanceOf(kOStillClassId)) return kExportStillFile;
      if (object->IsInstanceOf(kOAudioClassId)) return kExportAudioFile;
      if (object->IsInstanceOf(kOVideoClassId)) return kExportVideoFile;
      return kExportNoKind;
    case kOVideoLine21File1Id:
      return kExportLine21File1;
    case kOVideoLine21File2Id:
      return kExportLine21File2;
    case kODiscInfoDiscManufacturingFileId:
      return kExportDiscManufacturingFile;
    case kODiscInfoContentsProviderFileId:
      return kExportContentsProviderFile;
    case kOEncryptionInfoCSSDirectoryId:
      return kExportCSSDirectory;
    case kOEncryptionInfoCSSRequestFileId:
      return kExportCSSRequestFile;
    case kOTextDataFileId:
      return kExportTextDataFile;
    case kODiscInfoPCDirectoryId:
      return kExportPCDirectory;
    default:
      // Jacket file ids and kinds run in step, so the offset carries over: kOJacketInfoFileId + 2
      // gives kExportFirstJacketFile + 2. The lower bound is tested first, which keeps the
      // unsigned subtraction from wrapping.
      if (id >= kOJacketInfoFileId &&
          id <= kOJacketInfoFileId + uint32_t(kExportLastJacketFile - kExportFirstJacketFile))
        return kExportFirstJacketFile + int32_t(id - kOJacketInfoFileId);
      return kExportNoKind;
  }
}

// Kinds not listed, such as jacket files, text data and both directories, share "misc", so their
// names compete there and may be numbered by MakeArchiveName.
MString CExportFilePathMap::GetKindFolder(int32_t kind) {
  switch (kind) {
    case kExportVideoFile:
    case kExportLine21File1:
    case kExportLine21File2:
      return u"video";
    case kExportStillFile:
      return u"still";
    case kExportSubPicFile:
      return u"subpic";
    case kExportAudioFile:
      return u"audio";
    case kExportScriptFile:
      return u"script";
    default:
      return u"misc";
  }
}
