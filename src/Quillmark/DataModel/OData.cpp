// Data items and folders: member tables, the duration record and the
// folder's list.
#include "OData.h"

#include "dmMemberChain.h"
#include "dmMultiplexPath.h"
#include "dmReach.h"
#include "dmText.h"

#include "ODVD.h"
#include "OPlayReference.h"
#include "ooKey.h"
#include "ooObjectCache.h"
#include "ooList.h"

#include "FileSpec.h"
#include "FrameGrabber.h"
#include "Image.h"
#include "MFiles.h"
#include "MessageAction.h"
#include "PropertyEntry.h"
#include "QuillmarkFileType.h"
#include "ScopeLocks.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "ZuzPersist.h"
#include "ZuzTypes.h"

// Keeps a project's data items and the folders that hold them: their stored fields, timing, file
// checks, icons and script text. An item stores resolution, drop type, start and duration as plain
// fields; calculations pass through one shared duration record that is refilled from those fields
// and must be stored back for an edit to last. A file item adds a path, a comment and a
// placeholder flag, and a change of file or flag refits the track references that depend on it.
// Folders own an ordered list, and adding or removing goes through their checks, while moving does
// not.
ooClassRegistration ODataAbstract::sClass(kODataAbstractClassId, kOIconElementClassId, "ODataAbstract",
                                          "Data Abstract", ODataAbstract::New);
ooClassRegistration OData::sClass(kODataClassId, kODataAbstractClassId, "OData", "Data", OData::New);
ooClassRegistration ODataFile::sClass(kODataFileClassId, kODataClassId, "ODataFile", "Data File",
                                      ODataFile::New);
ooClassRegistration ODataGroup::sClass(kODataGroupClassId, kODataAbstractClassId, "ODataGroup", "Data Folder",
                                       ODataGroup::New);

DM_DEFINE_PERSISTENT(ODataAbstract, OIconElement, kODataAbstractClassId)
DM_DEFINE_PERSISTENT(OData, ODataAbstract, kODataClassId)
DM_DEFINE_PERSISTENT(ODataFile, OData, kODataFileClassId)
DM_DEFINE_PERSISTENT(ODataGroup, ODataAbstract, kODataGroupClassId)

CZuzRecordMember* ODataAbstract::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // This class adds no stored member, so the own chain is null and the base members are used as
  // they are.
  return dmFinishMetaClass<OIconElement>(sClass, nullptr, members, classId);
}

// Removal is handed to the enclosing folder, so its RemoveChild rules decide. An item with no
// folder above it is not removed and the answer is false.
bool ODataAbstract::RemoveThisSelf() {
  ooObj* folder = FindParentOfClass(kODataGroupClassId);
  return folder ? folder->RemoveChild(this) : false;
}

OData::OData() : mStart(0, 0, 0, 0, kFrameType30), mDuration(0, 0, 10, 0, kFrameType30) {}

CZuzRecordMember* OData::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // The member with the end time ID stores the duration, not an end. The end is worked out from
  // start and duration in the record, so code that reads the raw field must not take it for a
  // point in time.
  own.Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OData, mResolution), kODataResolutionId, "Resolution")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OData, mDropType), kODataDropTypeId, "Drop Type")
      .Timecode(ZUZ_FIELD_OFFSET(OData, mStart), kODataStartTimeId, "Data Start Time")
      .Timecode(ZUZ_FIELD_OFFSET(OData, mDuration), kODataEndTimeId, "Data End Time");
  return dmFinishMetaClass<ODataAbstract>(sClass, own.Take(), members, classId);
}

// Refills the item's one shared record from the stored fields and returns a pointer to it. The
// next call overwrites whatever was changed in it, so an edit must reach StoreRecord before
// anything else asks for the record. The item owns the record; callers must not free it.
CDuration* OData::GetDurationRecord() {
  mRecord.SetResolution(resolution_t(mResolution));
  mRecord.SetDropType(drop_nondrop_t(mDropType));
  mRecord.SetStartTime(mStart);
  mRecord.SetDuration(mDuration);
  return &mRecord;
}

// Copies the record into the four stored fields and does nothing more. Marking the item dirty and
// notifying listeners are separate steps.
void OData::StoreRecord(const CDuration& record) {
  mResolution = record.GetResolution();
  mDropType = record.GetDropType();
  mStart = record.GetStartTime();
  mDuration = record.GetDuration();
}

CTimecode OData::GetEndTime() { return GetDurationRecord()->GetEndTime(); }
CTimecode OData::GetStartTimeUI() { return GetDurationRecord()->GetStartTimeUI(); }

// NTSC and PAL share a width of 720 and differ in height, 480 against 576. Any other resolution,
// such as an unset one, gives 0 for both, so callers must be ready for a zero size.
int32_t OData::GetFrameWidth() {
  return mResolution == kResolutionNTSC || mResolution == kResolutionPAL ? 720 : 0;
}

int32_t OData::GetFrameHeight() {
  if (mResolution == kResolutionNTSC) return 480;
  return mResolution == kResolutionPAL ? 576 : 0;
}

// While a play reference depends on the item, the request is answered with the current resolution.
// SetResolution then sees no difference and returns false without touching a field.
resolution_t OData::ValidateResolution(resolution_t resolution) {
  if (!HasDependentOfClass(kOPlayReferenceClassId)) return resolution;
  CMessageAction::Error(nullptr, u"Data is used by track editor and cannot change resolution.");
  return GetResolution();
}

drop_nondrop_t OData::ValidateDropType(drop_nondrop_t dropType) {
  if (!HasDependentOfClass(kOPlayReferenceClassId)) return dropType;
  CMessageAction::Error(nullptr, u"Data is used by track editor and cannot change drop type.");
  return GetDropType();
}

// PAL has no drop-frame counting, so an item that becomes PAL while set to drop is switched to
// non-drop.
void OData::ResolutionChanged() {
  if (GetResolution() == kResolutionPAL && GetDropType() == kDropFrame) SetDropType(kNonDrop);
}

bool OData::SetResolution(resolution_t resolution) {
  const resolution_t checked = ValidateResolution(resolution);
  if (checked == GetResolution()) return false;
  CDuration* record = GetDurationRecord();
  record->SetResolution(checked);
  // The new resolution must be stored before ResolutionChanged runs: that may call SetDropType,
  // which refills the shared record from the fields and would bring the old resolution back.
  StoreRecord(*record);
  ResolutionChanged();
  // Listeners to the start, the end and the drop type are told as well, since what they show
  // depends on the resolution.
  for (const int32_t id : {kODataResolutionChangedMessage, int32_t(kODataEndTimeId),
                           int32_t(kODataStartTimeId), int32_t(kODataDropTypeId)})
    Notify(id, 0, 0);
  MakeDirty(kODataDropTypeId);
  MakeDirty(uint32_t(kODataResolutionChangedMessage));
  return true;
}

bool OData::SetDropType(drop_nondrop_t dropType) {
  const drop_nondrop_t checked = ValidateDropType(dropType);
  if (checked == GetDropType()) return false;
  CDuration* record = GetDurationRecord();
  // The record may refuse the drop type. Returning here leaves the stored fields as they were, and
  // the altered scratch record is refilled at the next request.
  if (!record->SetDropType(checked)) return false;
  StoreRecord(*record);
  DropTypeChanged();
  Notify(int32_t(kODataEndTimeId), 0, 0);
  Notify(int32_t(kODataDropTypeId), 0, 0);
  MakeDirty(kODataDropTypeId);
  return true;
}

// Pass a record separate from the item's own. The comparison first refills the shared record, so
// edits made in that very object would be lost before they were stored.
bool OData::SetDurationRecord(CDuration& record) {
  // Compared before storing, because afterwards the refilled record would equal the new one and no
  // change would be seen.
  const bool changed = *GetDurationRecord() != record;
  StoreRecord(record);
  // Callers mark nothing: without this a new duration could miss the commit.
  if (changed) MarkRecordChanged();
  Notify(kODataRecordReplacedMessage, 0, 0);
  NotifyDependents(uint32_t(kODataRecordReplacedMessage), 0);
  return true;
}

// An absent item or an unset resolution on either side counts as a match. NTSC against PAL is
// reported and fails.
bool OData::CheckSameResolution(OData* other, message_action_t target) {
  if (!other) return true;
  const resolution_t mine = GetResolution();
  const resolution_t theirs = other->GetResolution();
  if (mine == kResolutionNone || theirs == kResolutionNone || mine == theirs) return true;
  char16_t otherName[256];
  char16_t ownName[256];
  MString text;
  text.Format(u"%s and %s are different resolution.", other->GetName(otherName), GetName(ownName));
  CMessageAction::Error(this, text, target);
  return false;
}

// Brings a time into the item's span: it takes the frame type of the start, then anything before
// the start becomes the start and anything after the end becomes the end. The frame type is set
// first so that the comparisons use the item's own counting.
CTimecode OData::ConvertTime(const CTimecode& time) {
  CTimecode in = time;
  in.SetFrameType(GetStartTime().GetFrameType());
  if (in < GetStartTime()) return GetStartTime();
  const CTimecode end = GetEndTime();
  return in > end ? end : in;
}

bool OData::CheckValidity(message_action_t) { return true; }
bool OData::CheckSelf(message_action_t) { return true; }
bool OData::CheckTree(message_action_t target) { return ODataAbstract::CheckTree(target); }
bool OData::CheckChildren(message_action_t target) {
  const bool children = ODataAbstract::CheckChildren(target);
  // CheckData is called first in the expression so that it still runs, and can report its own
  // problems, when a child has already failed.
  return CheckData(target) && children;
}

// The caller's buffer must match the ID: an int32_t for resolution and drop type, a CTimecode for
// the two times. The times come out in their UI form, which is read from the record and not from
// the raw fields.
bool OData::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kODataResolutionId:
      *static_cast<int32_t*>(value) = mResolution;
      return true;
    case kODataDropTypeId:
      *static_cast<int32_t*>(value) = mDropType;
      return true;
    case kODataStartTimeId:
      *static_cast<CTimecode*>(value) = GetStartTimeUI();
      return true;
    case kODataEndTimeId:
      *static_cast<CTimecode*>(value) = GetDurationRecord()->GetEndTimeUI();
      return true;
    default:
      return ODataAbstract::GetPropertyValue(entry, id, value);
  }
}

bool OData::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kODataResolutionId:
      return SetResolution(resolution_t(*static_cast<const int32_t*>(value)));
    case kODataDropTypeId:
      return SetDropType(drop_nondrop_t(*static_cast<const int32_t*>(value)));
    case kODataStartTimeId:
    case kODataEndTimeId: {
      // Both times are edited through the record because the item stores a start and a duration
      // but no end. The result is copied back at once, before another call can refill the record.
      CDuration* record = GetDurationRecord();
      const CTimecode& time = *static_cast<const CTimecode*>(value);
      const bool changed =
          id == kODataStartTimeId ? record->SetStartTimeUI(time) : record->SetEndTimeUI(time);
      StoreRecord(*record);
      return changed;
    }
    default:
      return ODataAbstract::SetPropertyValue(entry, id, value);
  }
}

// Resolution and times are locked at this level; ODataFile opens them for placeholders. Drop type
// is a choice for NTSC alone.
bool OData::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kODataResolutionId:
    case kODataStartTimeId:
    case kODataEndTimeId:
      return false;
    case kODataDropTypeId:
      return mResolution == kResolutionNTSC;
    default:
      return ODataAbstract::CanModify(entry, id);
  }
}

bool OData::CanShow(CPropertyEntry* entry, uint32_t id) {
  if (id == kODataDropTypeId) return mResolution == kResolutionNTSC;
  return ODataAbstract::CanShow(entry, id);
}

void OData::AddPropertyEntry(CPropertyEntry* group) {
  ODataAbstract::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kODataResolutionId, PropertyKind("enum"), false);
  group->AddEntry(this, kODataDropTypeId, PropertyKind("enum"), false);
  group->AddEntry(this, kODataStartTimeId, PropertyKind("time"), false);
  group->AddEntry(this, kODataEndTimeId, PropertyKind("time"), false);
}

void OData::AddEnum(CPropertyEntry* entry) {
  // The timing helper answers whether it dealt with the entry; if not, the base class gets its
  // turn.
  if (!ooAddTimingEnum(entry, kODataResolutionId, kODataDropTypeId)) ODataAbstract::AddEnum(entry);
}

CZuzRecordMember* ODataFile::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(ODataFile, mPlaceHolder), kODataFilePlaceHolderId,
            "Place Holder")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(ODataFile, mFile), kODataFileFileId, "File")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(ODataFile, mComment), kODataFileCommentId, "Comment");
  return dmFinishMetaClass<OData>(sClass, own.Take(), members, classId);
}

MString ODataFile::GetComment() const { return dmReadText(mComment); }
MString ODataFile::GetFilePath() { return dmReadText(mFile); }

bool ODataFile::IsCompatible(ODataFace* other, bool report) {
  // The reporting path needs an OData for the names in its message. A face that is not one casts
  // to null and so counts as compatible, whereas the silent path below compares through the face
  // itself.
  if (report) return CheckSameResolution(dynamic_cast<OData*>(other), kMessageTargetDefault);
  if (!other) return true;
  const resolution_t mine = GetResolution();
  const resolution_t theirs = other->GetResolution();
  return mine == kResolutionNone || theirs == kResolutionNone || mine == theirs;
}

bool ODataFile::IsSupportedFileType(int32_t) { return true; }

namespace {

// The name a path gives its asset: between the last separator and the
// last dot after it; empty when the path has no separator.
std::u16string NameFromPath(std::u16string_view path) {
  const size_t slash = path.find_last_of(u"/\\");
  if (slash == std::u16string_view::npos) return {};
  std::u16string_view name = path.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  // For "D:\in\clip.v1.mpg" the part after the separator is "clip.v1.mpg", its last dot is at
  // index 7, and the name is "clip.v1". Searching after the separator keeps a dot in a folder name
  // from cutting the result.
  return std::u16string(dot == std::u16string_view::npos ? name : name.substr(0, dot));
}

}  // namespace

// A text cut to the field would name another file.
bool ODataFile::FitsStoredText(const MString& text) {
  // The size counts UTF-16 units, not characters, so a character stored as a surrogate pair uses
  // two of the limit.
  if (std::u16string_view(text.c_str()).size() <= kMaxTextLength) return true;
  MString message;
  message.Format(u"%s is longer than 255 characters and cannot be stored.", text.c_str());
  CMessageAction::Error(this, message);
  return false;
}

// The bare way to store a path: it checks the length and writes the field, with no drive check,
// renaming, refit, notification or dirty mark. True means the text fitted, even if the path is the
// same as before.
bool ODataFile::StoreFilePath(const MString& path) {
  if (!FitsStoredText(path)) return false;
  dmStoreText(mFile, path.c_str(), kdmTextLongest);
  return true;
}

// While SetFilePath refits the plays, this gives the timing from before the file changed, so a
// play can compare old with new. At other times it is the current record.
CDuration ODataFile::GetRecordBeforeChange() {
  return mRecordBeforeChange ? *mRecordBeforeChange : *GetDurationRecord();
}

// Lets each dependent play reference adjust itself to the item's present state. Dependents of
// other kinds are skipped.
void ODataFile::FitPlays() {
  for (const TZuzSwizzler<CZuzPersistBase>& dependent : TakeDependents()) {
    auto* play = dynamic_cast<OPlayReference*>(dependent.Get());
    if (play && play->IsInstanceOf(kOPlayReferenceClassId)) play->FitToData(IsPlaceHolder(), this);
  }
}

// A refused path is answered with the stored one, which SetFilePath recognises as a refusal and as
// no change. A placeholder may name a path on any drive.
MString ODataFile::ValidateFilePath(const MString& path) {
  if (IsPlaceHolder() || !MFileSpecWin::IsFileOnReadOnlyDrive(path)) return path;
  CMessageAction::Error(this,
                        u"The asset is located on a read-only drive. Please copy it to a writable volume.");
  return ODataFile::GetFilePath();
}

// Changes the path and, when validating, carries the change on to name, icon and plays. With
// validate false the path is stored, announced and marked dirty, but drive check, renaming and
// refit are left out. False means that nothing was stored.
bool ODataFile::SetFilePath(const MString& requested, bool validate) {
  if (!FitsStoredText(requested)) return false;
  // A copy by value is needed: the pointer leads to the shared record, which later calls refill.
  const CDuration before = *GetDurationRecord();
  const MString path = validate ? ValidateFilePath(requested) : requested;
  // Set before the early return below, because a refused path normally ends there and the refusal
  // must still be remembered.
  mFileRefused = path != requested;
  if (path == ODataFile::GetFilePath()) return false;
  dmStoreText(mFile, path.c_str(), kdmTextLongest);
  if (validate) {
    FileChanged();
    // This points at a local variable, so it must be cleared again before the function returns. It
    // is set just for the refit.
    mRecordBeforeChange = &before;
    FitPlays();
    mRecordBeforeChange = nullptr;
  }
  Notify(int32_t(kODataFileFileId), 0, 0);
  MakeDirty(kODataFileFileId);
  return true;
}

// A refusal counts only while the item has no file at all. If a second path is refused for an item
// that already has one, the old file stays and the item can still be used.
bool ODataFile::IsFileRefused() const { return mFileRefused && !IsPlaceHolder() && mFile[0] == 0; }

// Anything that is not a file item, null included, passes. The sender is the object named as the
// source of the message.
bool ODataFile::CanBePlaced(ooObj* data, ooObj* sender) {
  auto* file = dynamic_cast<ODataFile*>(data);
  if (!file || !file->IsFileRefused()) return true;
  char16_t name[256];
  MString message;
  message.Format(u"The asset<%s> has no file: its file was refused.", file->GetName(name));
  CMessageAction::Error(sender, message);
  return false;
}

// Renames the item after its file and drops the icon, which showed the old content. A path without
// a separator, or with nothing before the dot, gives no name and the present one stays.
void ODataFile::FileChanged() {
  const std::u16string name = NameFromPath(ODataFile::GetFilePath().c_str());
  if (!name.empty()) SetName(name, true, true);
  ClearIcon();
}

// Turning a placeholder into a real item is the one change that needs its file. If the file is
// missing the answer is 1, so SetPlaceHolder finds the flag unchanged and returns false after the
// error has been shown.
uint8_t ODataFile::ValidatePlaceHolder(uint8_t flag) {
  if (IsPlaceHolder() && flag == 0 && !CheckFileExists(kMessageTargetGeneral)) return 1;
  return flag;
}

bool ODataFile::SetPlaceHolder(bool placeHolder, bool validate) {
  uint8_t flag = placeHolder ? 1 : 0;
  if (validate) flag = ValidatePlaceHolder(flag);
  if (flag == mPlaceHolder) return false;
  // Stored before PlaceHolderChanged, because the refit of the plays reads the flag through
  // IsPlaceHolder.
  mPlaceHolder = flag;
  if (validate) PlaceHolderChanged();
  Notify(int32_t(kODataFilePlaceHolderId), 0, 0);
  Notify(kODataFileShownStateMessage, 0, 0);
  MakeDirty(kODataFilePlaceHolderId);
  return true;
}

void ODataFile::PlaceHolderChanged() {
  FileChanged();
  UpdatePlays();
  // Whether the comment can be edited depends on the placeholder flag, so its listeners are told
  // as well.
  Notify(int32_t(kODataFileCommentId), 0, 0);
}

void ODataFile::UpdatePlays() { FitPlays(); }

bool ODataFile::SetComment(const MString& requested) {
  if (!FitsStoredText(requested)) return false;
  // The comparison uses the validated text, so a request that validation turns back into the
  // present comment causes no notification and no dirty mark.
  const MString text = ValidateComment(requested);
  if (text == GetComment()) return false;
  dmStoreText(mComment, text.c_str(), kdmTextLongest);
  CommentChanged();
  Notify(int32_t(kODataFileCommentId), 0, 0);
  MakeDirty(kODataFileCommentId);
  return true;
}

bool ODataFile::FileExists() { return MFiles::FileExist(ODataFile::GetFilePath()); }

file_type_t ODataFile::GetFileType() {
  return UQuillmarkFileType::GetFileType(ODataFile::GetFilePath().c_str());
}

// Whole kilobytes, rounded down: 1535 bytes give 1 and 1023 bytes give 0. A file that cannot be
// opened or measured gives -1, which keeps it apart from a small or empty one.
int64_t ODataFile::GetFileSizeKB() {
  MFiles file;
  if (file.FOpen(ODataFile::GetFilePath(), MFile::kReadBinary) != 0) return -1;
  const int64_t size = file.GetSize();
  file.FClose();
  return size < 0 ? -1 : size / 1024;
}

// Decides whether a path may go on to SetFilePath. Placeholders and plain pastes pass unchecked.
// An unsupported kind is refused with a warning in ordinary editing, but during an import it is
// accepted and the item becomes a placeholder, so the import can carry on.
bool ODataFile::AcceptsFileKind(const MString& path, const CPropertyEntry* entry) {
  const bool importing = entry && entry->GetImporting();
  if (IsPlaceHolder() || (entry && entry->GetPasting() && !importing)) return true;
  if (IsSupportedFileType(UQuillmarkFileType::GetFileType(path.c_str()))) return true;
  MString message;
  if (!importing) {
    message.Format(u"%s is not supported file format.", path.c_str());
    CMessageAction::Warning(this, message);
    return false;
  }
  message.Format(u"%s is not supported file format.   Imported as place holder", path.c_str());
  CMessageAction::Warning(this, message, kMessageTargetImport);
  // The flag is set before the caller stores the path, so ValidateFilePath already sees a
  // placeholder and does not refuse a read-only drive.
  SetPlaceHolder(true, true);
  return true;
}

// Unlike ReportMissingFile this ignores the placeholder flag. ValidatePlaceHolder needs that,
// since the item is still a placeholder when it asks.
bool ODataFile::CheckFileExists(message_action_t target) {
  struct stat st {};
  const MString path = ODataFile::GetFilePath();
  if (::stat(path.ToUtf8().c_str(), &st) == 0) return true;
  MString message;
  message.Format(u"Can't find file. [%s]", path.c_str());
  CMessageAction::Error(nullptr, message, target);
  return false;
}

bool ODataFile::CheckValidity(message_action_t target) {
  if (!OData::CheckValidity(target)) return false;
  return ReportMissingFile(target);
}

// A placeholder is valid without a file, so it passes here before the disk is looked at.
bool ODataFile::ReportMissingFile(message_action_t target) {
  if (IsPlaceHolder() || FileExists()) return true;
  char16_t name[256];
  MString message;
  message.Format(u"Data file(%s) does not exist in %s", ODataFile::GetFilePath().c_str(), GetName(name));
  CMessageAction::Error(nullptr, message, target);
  return false;
}

bool ODataFile::CleanUp(CPropertyEntry* entry, message_action_t where) {
  if (!OData::CleanUp(entry, where)) return false;
  if (!ReportMissingFile(where)) return false;
  // Reached only when the file check has passed, so an item whose file is missing keeps the icon
  // it has.
  ClearIcon();
  return true;
}

// Builds the multiplex path from the given name, or from the item's own name when it is null. An
// empty extension gives the base name that the .vob and .vof variants share.
MString ODataFile::MuxPath(const char16_t* name, const char16_t* extension) {
  char16_t own[256];
  return dmMultiplexPath(this, name ? name : GetName(own), u"_data", extension);
}

MString ODataFile::GetMuxBaseName(const char16_t* name) { return MuxPath(name, u""); }
MFileSpecWin ODataFile::GetMuxVobFileSpec(const char16_t* name) {
  return MFileSpecWin(MuxPath(name, u".vob"));
}
MFileSpecWin ODataFile::GetMuxVofFileSpec(const char16_t* name) {
  return MFileSpecWin(MuxPath(name, u".vof"));
}

// The caller owns the returned image and must delete it. Null is the answer for a placeholder, an
// empty path or a file that is not a supported video.
CImage* ODataFile::GetFrameImage(const CTimecode& time) {
  if (IsPlaceHolder()) return nullptr;
  const MString path = ODataFile::GetFilePath();
  // The grabber answers a black picture for what it cannot decode.
  if (path.IsEmpty() || !UQuillmarkFileType::isSupportedVideo(GetFileType())) return nullptr;
  CImage* image = nullptr;
  CObjectFrameGrabber::GetFrameImage(MFileSpecWin(path), time, image);
  return image;
}

// The buffer must hold kIconWidth * kIconHeight * 3 bytes, three for each pixel in RGB order. The
// unique_ptr frees the image on every way out.
bool ODataFile::IconPixelsAt(const CTimecode& time, uint8_t* pixels) {
  const std::unique_ptr<CImage> image(GetFrameImage(time));
  return image && image->GetRGBData(kIconWidth, kIconHeight, pixels, ePixelColorOrderRGB);
}

bool ODataFile::DrawIconAt(const CTimecode& time, SIconPicture& picture) {
  std::vector<uint8_t> pixels(size_t(kIconWidth) * kIconHeight * 3);
  // The picture is filled only after the pixels have arrived, so on failure the caller's picture
  // is left as it was.
  if (!IconPixelsAt(time, pixels.data())) return false;
  picture.width = kIconWidth;
  picture.height = kIconHeight;
  picture.rgb = std::move(pixels);
  return true;
}

bool ODataFile::DrawIcon(SIconPicture& picture) {
  if (IsPlaceHolder() || ODataFile::GetFilePath().IsEmpty()) return false;
  // Draws the frame at time zero, counted in the frame type of the item's start time, and not the
  // frame at that start time.
  return DrawIconAt(CTimecode(0, 0, 0, 0, GetStartTime().GetFrameType()), picture);
}

// Fills the target either with the video frame at the given time or with a copy of the item's own
// icon. In the second case the time is not used.
bool ODataFile::FillIcon(OIcon* target, const CTimecode& time, bool fromFrame) {
  if (!target) return false;
  if (fromFrame) {
    uint8_t pixels[kIconWidth * kIconHeight * 3];
    if (!IconPixelsAt(time, pixels)) return false;
    target->SetPixels(pixels, kIconWidth, kIconHeight);
    return true;
  }
  OIcon* own = GetIcon();
  if (!own) return false;
  unsigned short width = 0;
  unsigned short height = 0;
  // The first call passes no buffer and just fetches the size; the second fills a buffer made to
  // that size. An icon of zero size is passed on as null with zero dimensions, and still counts as
  // success.
  own->GetPixels(nullptr, width, height);
  std::vector<unsigned char> pixels(size_t(width) * height * 3);
  own->GetPixels(pixels.data(), width, height);
  target->SetPixels(pixels.empty() ? nullptr : pixels.data(), width, height);
  return true;
}

void ODataFile::WriteScript(std::vector<MString>&) {}

// Appends the opening lines of an encoding script for this item: header, name, comment, file,
// video format, encode type and time span. Lines already in the vector stay, so the caller decides
// what comes before and after.
void ODataFile::WriteScriptHead(std::vector<MString>& lines, const char16_t* header,
                                const char16_t* encodeType) {
  StGlobalLock lock;
  const auto add = [&lines](const char16_t* format, const auto&... args) {
    MString line;
    line.Format(format, args...);
    lines.push_back(line);
  };
  lines.emplace_back(header);
  char16_t name[256] = {};
  add(u"name = %s", MString(GetName(name)));
  add(u"    #%s\n", GetComment());
  add(u"file = %s\n", ODataFile::GetFilePath());
  // Anything but NTSC, an unset resolution included, is written as PAL at 25Hz.
  const bool ntsc = GetResolution() == kResolutionNTSC;
  lines.emplace_back(ntsc ? u"resolution = NTSC\n" : u"resolution = PAL\n");
  lines.emplace_back(ntsc ? u"frame_rate = 29.97Hz\n" : u"frame_rate = 25Hz\n");
  const bool drop = GetDropType() == kDropFrame;
  lines.emplace_back(drop ? u"drop_type = DROP\n" : u"drop_type = NON_DROP\n");
  add(u"encode_type = %s\n", encodeType);
  // The span from the stored fields alone: the item's shared record is
  // never written from here.
  CDuration span;
  span.SetResolution(GetResolution());
  span.SetStartTime(GetStartTime());
  span.SetDuration(GetDuration());
  const CTimecode start = span.GetStartTime();
  CTimecode end = span.GetEndTime();
  // The span was never given the item's drop type, so its end is converted here, relative to the
  // start, when the item counts in drop frames.
  if (drop) end.Nondrop2Drop(start);
  MString text;
  start.GetTime(text);
  add(u"start_time = %s\n", text);
  end.GetTime(text);
  add(u"end_time = %s\n", text);
}

bool ODataFile::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kODataFilePlaceHolderId:
      *static_cast<uint8_t*>(value) = mPlaceHolder;
      return true;
    case kODataFileFileId:
      *static_cast<MString*>(value) = ODataFile::GetFilePath();
      return true;
    case kODataFileCommentId:
      *static_cast<MString*>(value) = GetComment();
      return true;
    default:
      return OData::GetPropertyValue(entry, id, value);
  }
}

bool ODataFile::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // While an entry is moving in, its values are taken as stored: no file or drive check on the
  // flag and path, no renaming and no refit of plays.
  const bool validate = !(entry && entry->GetMovingIn());
  switch (id) {
    case kODataFilePlaceHolderId:
      return SetPlaceHolder(*static_cast<const uint8_t*>(value) != 0, validate);
    case kODataFileFileId: {
      const MString& path = *static_cast<const MString*>(value);
      // The kind check must come first, since it can turn the item into a placeholder and so
      // change how SetFilePath treats the path. If it refuses, the path is not touched.
      return AcceptsFileKind(path, entry) && SetFilePath(path, validate);
    }
    case kODataFileCommentId:
      return SetComment(*static_cast<const MString*>(value));
    default:
      return OData::SetPropertyValue(entry, id, value);
  }
}

// Path, comment, resolution and times are open to editing only on a placeholder. This overrides
// the lock in OData for those values; the drop type still follows the NTSC rule there.
bool ODataFile::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kODataFileFileId:
    case kODataFileCommentId:
    case kODataResolutionId:
    case kODataStartTimeId:
    case kODataEndTimeId:
      return IsPlaceHolder();
    default:
      return OData::CanModify(entry, id);
  }
}

bool ODataFile::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id != kODataFilePlaceHolderId && OData::CanShow(entry, id);
}

void ODataFile::AddPropertyEntry(CPropertyEntry* group) {
  if (!group) return;
  group->AddEntry(this, kODataFilePlaceHolderId, PropertyKind("bool"), false);
  group->AddEntry(this, kODataFileCommentId, PropertyKind("text"), false);
  OData::AddPropertyEntry(group);
  // A placeholder's path is offered as a "save" entry, as its file need not exist yet. While
  // moving in, the plain "path" kind is used for placeholders too.
  const bool save = IsPlaceHolder() && !group->GetMovingIn();
  group->AddEntry(this, kODataFileFileId, PropertyKind(save ? "save" : "path"), false);
}

void ODataFile::AddEnum(CPropertyEntry* entry) { OData::AddEnum(entry); }

CZuzRecordMember* ODataGroup::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(ODataGroup, mData), kODataGroupDataId, "Data", kooOrderedListClassId);
  return dmFinishMetaClass<ODataAbstract>(sClass, own.Take(), members, classId);
}

// A new folder gets its list at once, prepared to take data items and folders alike, as both
// derive from ODataAbstract.
void ODataGroup::InitNew() {
  ODataAbstract::InitNew();
  if (ooList* list = dmPrepareList(this, mData, kooOrderedListClassId, kODataAbstractClassId, true))
    list->SetPasted(true);
}

ooOrderedList* ODataGroup::GetDataList() {
  return dmReachPart<ooOrderedList>(this, mData, kooOrderedListClassId);
}

// Asking for the root folder goes through GetDVD, which makes and commits the project root if
// there is none, so this is not a pure lookup. Null means no root or no data folder.
ODataGroup* ODataGroup::GetRoot(CZuzDatabaseBase* database) {
  ODVD* root = ODVD::GetDVD(database);
  return root ? dynamic_cast<ODataGroup*>(root->GetData()) : nullptr;
}

// Looks through the database by class and name before making anything, so a matching folder is
// reused even if it does not hang directly from the root. The found folder is held for the caller,
// as a newly made one is.
ODataGroup* ODataGroup::GetNamedFolder(CZuzDatabaseBase* database, const MString& name) {
  ooStringKey key(kOElementNameId, std::u16string(name.c_str()));
  if (auto* found = dynamic_cast<ODataGroup*>(
          ooObj::FindObjectByKey(database, kODataGroupClassId, key.GetZuzKey(), true)))
    return static_cast<ODataGroup*>(ooObjectHolder::Hold(found));
  ODataGroup* root = GetRoot(database);
  return root ? root->CreateSubFolder(name) : nullptr;
}

// These folders are known by their names alone. If a user renames "Videos", the next call finds no
// match and makes a new folder under the root.
ODataGroup* ODataGroup::GetVideosFolder(CZuzDatabaseBase* db) { return GetNamedFolder(db, u"Videos"); }
ODataGroup* ODataGroup::GetStillsFolder(CZuzDatabaseBase* db) { return GetNamedFolder(db, u"Stills"); }
ODataGroup* ODataGroup::GetAudiosFolder(CZuzDatabaseBase* db) { return GetNamedFolder(db, u"Audios"); }
ODataGroup* ODataGroup::GetSubpicturesFolder(CZuzDatabaseBase* db) {
  return GetNamedFolder(db, u"Subpictures");
}
ODataGroup* ODataGroup::GetSubtitlesFolder(CZuzDatabaseBase* db) { return GetNamedFolder(db, u"Subtitles"); }

ODataGroup* ODataGroup::CreateSubFolder(const MString& name) {
  auto* folder = dynamic_cast<ODataGroup*>(ooObj::CreateHeld(kODataGroupClassId));
  if (!folder) return nullptr;
  folder->SetName(name.c_str(), true, false);
  AddData(folder);
  return folder;
}

bool ODataGroup::AddData(ooObj* object) {
  ooOrderedList* list = object && CanAddData(object) ? GetDataList() : nullptr;
  if (!list) return false;
  list->Add(object, true);
  // Success is judged by whether the list really contains the object afterwards, not by the call
  // to Add.
  return list->Contains(object);
}

bool ODataGroup::RemoveData(ooObj* object) {
  ooOrderedList* list = object && CanRemoveData(object) ? GetDataList() : nullptr;
  return list && list->Remove(object, false);
}

// The object must not be null. Data that a play reference uses, and folders that still hold
// something, are refused with a message.
bool ODataGroup::CanRemoveData(ooObj* object) {
  if (object->IsInstanceOf(kODataClassId) && object->HasDependentOfClass(kOPlayReferenceClassId)) {
    CMessageAction::Error(this, u"The data already use in Track. Please delete the track first");
    return false;
  }
  auto* folder = dynamic_cast<ODataGroup*>(object);
  if (folder && folder->GetDataList() && folder->GetDataList()->GetCount() > 0) {
    CMessageAction::Error(this, u"The folder contains other objects and cannot be removed");
    return false;
  }
  return true;
}

// Removes a file item if no play uses it, or a folder together with its contents. Children of
// other kinds are not removed and give false. If one item inside a folder refuses, the work stops
// there: items already removed stay removed and the folder remains.
bool ODataGroup::RemoveChild(ooObj* child) {
  if (!child) return false;
  if (child->IsInstanceOf(kODataFileClassId)) return CanRemoveData(child) && RemoveData(child);
  auto* folder = dynamic_cast<ODataGroup*>(child);
  if (!folder) return false;
  ooOrderedList* children = folder->GetDataList();
  while (children && children->GetCount() > 0) {
    // Index 0 is taken each time because the list shrinks with every removal. The loop ends only
    // if a successful Remove really takes the child out of the list. The swizzler keeps the child
    // alive while it is being removed.
    TZuzSwizzler<ooObj> first(children->GetObjectAt(0));
    if (!first || !first->Remove()) {
      char16_t name[256];
      MString message;
      message.Format(u"Cannot remove data folder %s because it contains other objects.",
                     folder->GetName(name));
      CMessageAction::Error(nullptr, message);
      return false;
    }
  }
  // The folder is empty by now, so the check in CanRemoveData that refuses filled folders lets it
  // pass.
  return RemoveData(folder);
}

ooObj* ODataGroup::CreateChild(int32_t classId) {
  static constexpr int32_t kMade[] = {81, 85, 86, 87, 91, 92, 93, 94, 95, 100};
  // A class that is not in the table is turned away before any object is made.
  if (std::find(std::begin(kMade), std::end(kMade), classId) == std::end(kMade)) return nullptr;
  TZuzSwizzler<ooObj> made(ooObj::CreateHeld(classId));
  if (!made || !AddData(made.Get())) return nullptr;
  // The local swizzler lets go on return, so the object is held once more for the caller.
  return ooObjectHolder::Hold(made.Get());
}

void ODataGroup::MoveData(ooObj* object) {
  // A folder cannot be moved into itself or into a folder below it, which would cut the branch off
  // from the root in a ring.
  if (!object || object == this || IsDescendantOf(object)) return;
  auto* from = dynamic_cast<ODataGroup*>(object->FindParentOfClass(kODataGroupClassId));
  if (!from || from == this) return;
  // Keeps the object alive between the two lists, when neither refers to it. The lists are used
  // directly, without CanRemoveData, so data in use by a track and filled folders can be moved.
  TZuzSwizzler<ooObj> keep(object);
  if (ooOrderedList* list = from->GetDataList()) list->Remove(object, false);
  if (ooOrderedList* list = GetDataList()) list->Add(object, true);
}

MString ODataGroup::MakeUniqueName(std::u16string_view name) {
  char16_t current[256];
  // The test is on the folder's present name, not the requested one: a folder now called "Data"
  // keeps that name whatever is asked for.
  if (std::u16string_view(GetName(current)) == std::u16string_view(u"Data")) return MString(u"Data");
  return ODataAbstract::MakeUniqueName(name);
}

bool ODataGroup::CanAddChild(ooObj* container, int32_t classId) {
  return ODataAbstract::CanAddChild(container, classId);
}

bool ODataGroup::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return ODataAbstract::GetPropertyValue(entry, id, value);
}
bool ODataGroup::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return ODataAbstract::SetPropertyValue(entry, id, value);
}
bool ODataGroup::CanModify(CPropertyEntry* entry, uint32_t id) { return ODataAbstract::CanModify(entry, id); }
void ODataGroup::AddEnum(CPropertyEntry* entry) { ODataAbstract::AddEnum(entry); }

bool ODataGroup::CanShow(CPropertyEntry* entry, uint32_t id) {
  // A folder has no timing or icon to show. The range test relies on the order of the IDs, so a
  // new ID placed between resolution and end time would be hidden here too.
  if ((id >= kODataResolutionId && id <= kODataEndTimeId) || id == kOIconElementIconId) return false;
  return ODataAbstract::CanShow(entry, id);
}

void ODataGroup::AddPropertyEntry(CPropertyEntry* group) {
  ODataAbstract::AddPropertyEntry(group);
  // The entry belongs to the list object, not to the folder, so requests for its value go to the
  // list.
  if (group) group->AddEntry(GetDataList(), kODataGroupDataId, PropertyKind("list"), false);
}
bool ODataGroup::CheckChildren(message_action_t target) {
  const bool children = ODataAbstract::CheckChildren(target);
  // As with OData, CheckData runs even after a child has failed, so one pass reports both.
  return CheckData(target) && children;
}
bool ODataGroup::CheckValidity(message_action_t target) { return ODataAbstract::CheckValidity(target); }
bool ODataGroup::CheckSelf(message_action_t target) { return ODataAbstract::CheckSelf(target); }
bool ODataGroup::CheckTree(message_action_t target) { return ODataAbstract::CheckTree(target); }
