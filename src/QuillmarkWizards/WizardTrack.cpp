// The wizard track model: which files a track takes, which types it may
// take, and how tracks move between lists.
#include "WizardTrack.h"

#include "MessageAction.h"
#include "MpegVideoData.h"

namespace {

// What the import says of a clip it would refuse: the same reading of the
// stream and the same DVD-Video check; empty when it takes the clip.
MString ImportRefusal(const MFileSpecWin& file) {
  // Three checks run in turn, and the first that fails gives the text: opening the file as MPEG,
  // working out its duration, and the DVD-Video check. An empty answer is the only sign of
  // acceptance, so each failing path must return some text.
  const MString path = file.GetFilePath();
  MString notVideo;
  notVideo.Format(u"This is not MPEG video file. [%s]", path);
  MpegVideoData reader;
  MFileSpecWin spec(file);
  if (reader.SetFile(spec) != 0) return notVideo;
  reader.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
  if (reader.CalculateDuration() != 0) return notVideo;
  MString report;
  unsigned int problems = 0;
  if (reader.CheckDVDStandard(&report, problems) == 0) return MString();
  // A failed check that wrote no report falls back to the general message, because an empty string
  // here would be taken as acceptance.
  return report.IsEmpty() ? notVideo : report;
}

}  // namespace

const char16_t* GetTrackTypeText(track_type_t type) {
  switch (type) {
    case kTrackStillMenu:
      return u"Still Menu";
    case kTrackSlideShow:
      return u"Slide Show";
    case kTrackStillShow:
      return u"Still Show";
    case kTrackVideo:
      return u"Video";
  }
  return u"";
}

bool IsWizardVideoSource(file_type_t type) {
  return type == kFileTypeMpeg1Video || type == kFileTypeMpegProgram || type == kFileTypeMpeg2Video;
}

bool IsWizardStillPicture(file_type_t type) {
  // The range test leans on the numeric order of the enum: 7 to 12 pass, 13 does not, and 14 is
  // named on its own. A kind inserted inside the range would be accepted without any change here.
  return (type >= kFileTypeBmp && type <= kFileTypePict) || type == kFileTypeTiff;
}

bool IsWizardAudio(file_type_t type) { return type >= kFileTypeAiff && type <= kFileTypeLpcm && type != 21; }

// -- construction -------------------------------------------------------------

CWizardTrack::CWizardTrack(CWizardTrack* parent) : mParent(parent) {}

// The copy is recursive: CopyTree builds each child with this constructor, which calls CopyTree
// for that child's own list. The parent comes from the argument and not from the source.
CWizardTrack::CWizardTrack(const CWizardTrack& other, CWizardTrack* parent) : mParent(parent) {
  CopyTree(other);
}

CWizardTrack::~CWizardTrack() = default;

void CWizardTrack::CopyTree(const CWizardTrack& other) {
  // Copying a track onto itself must stop here, since deleteList would destroy the very children
  // about to be copied.
  if (&other == this) return;
  deleteList();
  // The fields are assigned directly and not through the setters, so the copy runs no validator,
  // opens no clip and sends no track notification. It takes over the source's type as it stands.
  mVideoFile = other.mVideoFile;
  mVideoFileType = other.mVideoFileType;
  mAudioFile = other.mAudioFile;
  mSubPicFile = other.mSubPicFile;
  mTrackType = other.mTrackType;
  mResolution = other.mResolution;
  mAllowMenu = other.mAllowMenu;
  CPropertyObject* item = nullptr;
  // List positions count from 1 up to and including GetCount. Items that cannot be fetched or are
  // no tracks are skipped.
  for (int32_t i = 1; i <= other.GetCount(); ++i) {
    if (!const_cast<CWizardTrack&>(other).FetchItemAt(i, &item)) continue;
    if (auto* child = dynamic_cast<CWizardTrack*>(item))
      addToList(new CWizardTrack(*child, this), kLastIndex);
  }
}

CWizardTrack* CWizardTrack::GetTrackAt(int32_t index) {
  CPropertyObject* item = nullptr;
  if (!ValidIndex(index) || !FetchItemAt(index, &item)) return nullptr;
  return dynamic_cast<CWizardTrack*>(item);
}

// -- files and type -------------------------------------------------------------

bool CWizardTrack::SetVideoFileSpec(const MFileSpecWin& file) {
  file_type_t type = kFileTypeUnknown;
  const MFileSpecWin accepted = ValidateVideoFileSpec(file, type);
  // A refused file comes back as the stored one, so refusal and setting the same file again both
  // end here. The detected kind is then dropped, and mVideoFileType goes on describing the stored
  // file.
  if (accepted == mVideoFile) return false;
  mVideoFile = accepted;
  // The kind must be stored before the hook runs, because the hook revalidates the type through
  // GetMediaCase, which reads it. A new track (type video, menus allowed) given a bitmap becomes a
  // still menu here, so the type's notifications go out before the video file's own.
  mVideoFileType = type;
  VideoFileSpecChangeSideEffect();
  NotifyChange(kWizardTrackVideoChanged);
  NotifyChange(kWizardTrackNameChanged);
  return true;
}

bool CWizardTrack::SetAudioFileSpec(const MFileSpecWin& file) {
  return StoreFile(mAudioFile, ValidateAudioFileSpec(file), &CWizardTrack::AudioFileSpecChangeSideEffect,
                   kWizardTrackAudioChanged);
}

bool CWizardTrack::SetSubPicFileSpec(const MFileSpecWin& file) {
  return StoreFile(mSubPicFile, ValidateSubPicFileSpec(file), &CWizardTrack::SubPicFileSpecChangeSideEffect,
                   kWizardTrackSubPicChanged);
}

// The caller has already validated the file, and a refused one arrives equal to the stored one,
// which gives false. The file is stored before the hook so that revalidating the type sees the new
// media.
bool CWizardTrack::StoreFile(MFileSpecWin& stored, const MFileSpecWin& accepted, void (CWizardTrack::*hook)(),
                             int32_t message) {
  if (accepted == stored) return false;
  stored = accepted;
  (this->*hook)();
  NotifyChange(message);
  return true;
}

bool CWizardTrack::SetTrackType(track_type_t type) {
  const track_type_t valid = ValidateTrackType(type);
  // The comparison uses the validated type, not the one asked for: asking a video clip for a slide
  // show yields video again, so nothing changes and nobody is notified.
  if (valid == mTrackType) return false;
  mTrackType = valid;
  TrackTypeChangeSideEffect();
  NotifyChange(kWizardTrackTypeChanged);
  NotifyChange(kWizardTrackNameChanged);
  NotifyChange(kWizardTrackPictureChanged);
  return true;
}

MFileSpecWin CWizardTrack::ValidateVideoFileSpec(const MFileSpecWin& file, file_type_t& type) {
  type = UQuillmarkFileType::GetFileType(file);
  if (IsWizardStillPicture(type)) return file;
  if (!IsWizardVideoSource(type)) return mVideoFile;
  // A clip the import would refuse is refused here, with its reason, and
  // not when the wizard's tracks are made.
  const MString refusal = ImportRefusal(file);
  if (refusal.IsEmpty()) return file;
  CMessageAction::Error(this, refusal);
  return mVideoFile;
}

MFileSpecWin CWizardTrack::ValidateAudioFileSpec(const MFileSpecWin& file) {
  return IsWizardAudio(UQuillmarkFileType::GetFileType(file)) ? file : mAudioFile;
}

MFileSpecWin CWizardTrack::ValidateSubPicFileSpec(const MFileSpecWin& file) {
  return IsWizardStillPicture(UQuillmarkFileType::GetFileType(file)) ? file : mSubPicFile;
}

// The order of the tests sets the precedence: audio outranks a sub-picture when a still has both,
// and a video source ignores both. A track with no video file yet falls under kOther.
CWizardTrack::MediaCase CWizardTrack::GetMediaCase() const {
  if (IsWizardVideoSource(mVideoFileType)) return MediaCase::kVideo;
  if (!IsWizardStillPicture(mVideoFileType)) return MediaCase::kOther;
  if (!mAudioFile.IsNull()) return MediaCase::kStillWithAudio;
  if (!mSubPicFile.IsNull()) return MediaCase::kStillWithSubPic;
  return MediaCase::kStillAlone;
}

// A type the media allow is kept, otherwise a default replaces it. With menus off, a lone still
// asked for a still menu becomes a slide show. For kOther the asked type passes unchanged.
track_type_t CWizardTrack::ValidateTrackType(track_type_t type) {
  switch (GetMediaCase()) {
    case MediaCase::kVideo:
      return kTrackVideo;
    case MediaCase::kStillWithAudio:
      return kTrackSlideShow;
    case MediaCase::kStillWithSubPic:
      if (!mAllowMenu) return kTrackSlideShow;
      return type == kTrackStillMenu || type == kTrackSlideShow ? type : kTrackStillMenu;
    case MediaCase::kStillAlone:
      if (mAllowMenu) {
        return type == kTrackStillMenu || type == kTrackSlideShow || type == kTrackStillShow
                   ? type
                   : kTrackStillMenu;
      }
      return type == kTrackSlideShow || type == kTrackStillShow ? type : kTrackSlideShow;
    case MediaCase::kOther:
      break;
  }
  return type;
}

// These sets mirror ValidateTrackType and must change together with it, so that a type offered
// here is not replaced when it is set. A lone still with menus gives 1 + 2 + 4 = 7, without menus
// 6.
int32_t CWizardTrack::GetCapableTrackType() const {
  const int32_t menu = mAllowMenu ? kTrackStillMenu : 0;
  switch (GetMediaCase()) {
    case MediaCase::kVideo:
      return kTrackVideo;
    case MediaCase::kStillWithAudio:
      return kTrackSlideShow;
    case MediaCase::kStillWithSubPic:
      return menu | kTrackSlideShow;
    case MediaCase::kStillAlone:
      return menu | kTrackSlideShow | kTrackStillShow;
    case MediaCase::kOther:
      break;
  }
  return menu | kTrackSlideShow | kTrackStillShow | kTrackVideo;
}

void CWizardTrack::VideoFileSpecChangeSideEffect() { SetTrackType(mTrackType); }
// Passing the current type back in changes it only when the new media rule it out: a still show
// that gains audio turns into a slide show.
void CWizardTrack::AudioFileSpecChangeSideEffect() { SetTrackType(mTrackType); }
void CWizardTrack::SubPicFileSpecChangeSideEffect() { SetTrackType(mTrackType); }
void CWizardTrack::TrackTypeChangeSideEffect() {}

// -- the tree -------------------------------------------------------------------

CWizardTrack* CWizardTrack::NewChild() {
  auto* track = new CWizardTrack(this);
  track->mResolution = mResolution;
  track->mAllowMenu = mAllowMenu;
  return track;
}

CWizardTrack* CWizardTrack::AddTrack() {
  CWizardTrack* track = NewChild();
  addToList(track, kLastIndex);
  return track;
}

CWizardTrack* CWizardTrack::AddTrack(const char16_t* path) {
  // The file is tried before the track joins the list, so that a refused
  // file leaves the list (and the views that show it) untouched.
  CWizardTrack* track = NewChild();
  // The child starts without a video file, so false here means the file was refused. For a clip
  // the validator has then already reported its reason, and the error below follows it. A null
  // path is tried as an empty one.
  if (track->SetVideoFileSpec(MFileSpecWin(path ? path : u""))) {
    addToList(track, kLastIndex);
    return track;
  }
  delete track;
  MString text;
  text.Format(u"Unable to add %s as a track. Please check the file type.", path ? path : u"");
  CMessageAction::Error(this, text);
  return nullptr;
}

void CWizardTrack::RemoveTrack(CWizardTrack*& track) {
  CPropertyObject* item = track;
  if (!track || FetchIndexOf(&item) == 0) return;
  deleteFromList(track, true);
  track = nullptr;
}

bool CWizardTrack::IsParentOf(const CWizardTrack* track) const {
  for (const CWizardTrack* up = track ? track->mParent : nullptr; up; up = up->mParent) {
    if (up == this) return true;
  }
  return false;
}

bool CWizardTrack::MakeParentOf(CWizardTrack* track) {
  // The last test also protects the next line, which uses the track's parent. The ancestor test
  // keeps a track from being placed below itself.
  if (!track || track == this || track->IsParentOf(this) || !track->mParent) return false;
  // The track is taken out without being destroyed (false) before it is added, so it is never in
  // two lists. If this is already its parent, it simply moves to the end.
  track->mParent->deleteFromList(track, false);
  addToList(track, kLastIndex);
  track->mParent = this;
  return true;
}

bool CWizardTrack::MoveInFront(CWizardTrack* track, CWizardTrack* other) {
  if (!track || !other) return false;
  CPropertyObject* moved = track;
  CPropertyObject* anchor = other;
  if (FetchIndexOf(&moved) == 0 || FetchIndexOf(&anchor) == 0) return false;
  if (track == other) return true;
  deleteFromList(track, false);
  // The position of other is looked up again after the removal, which may have shifted it. In A,
  // B, C, D, moving A before C leaves B, C, D with C at 2, and inserting at 2 gives B, A, C, D.
  addToList(track, FetchIndexOf(&anchor));
  return true;
}
