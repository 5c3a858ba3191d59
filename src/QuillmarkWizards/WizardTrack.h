// CWizardTrack: one track of the loop and branch wizards, made from a media
// file: a video stream, or a still picture with an optional audio file and
// an optional sub-picture image. Tracks form trees (each track owns an
// ordered list of child tracks); the rules here decide which files a track
// takes, which track types it may take, and how tracks are moved between
// lists, so that a finished tree always holds a valid type for every
// track's media. The file groups below say which detected file kinds
// (UQuillmarkFileType::GetFileType) count as what.
#pragma once

#include <cstdint>

#include "Duration.h"
#include "FileSpec.h"
#include "PropertyObject.h"
#include "QuillmarkFileType.h"

// A bit value, so that a set of types fits one int.
enum track_type_t : int32_t {
  kTrackStillMenu = 1,
  kTrackSlideShow = 2,
  kTrackStillShow = 4,
  kTrackVideo = 8,
};

// The type's text in the wizard ("Still Menu" ...); empty for a value that
// is not one type.
const char16_t* GetTrackTypeText(track_type_t type);

// Video sources: 1, 2, 4.
bool IsWizardVideoSource(file_type_t type);
// Still pictures (also the sub-picture images): 7 to 12 and 14.
bool IsWizardStillPicture(file_type_t type);
// Audio: 18 to 24 without 21.
bool IsWizardAudio(file_type_t type);

// The notifications a track sends (LNotifier::Notify, values 0 and 0).
inline constexpr int32_t kWizardTrackVideoChanged = 0x76696465;   // 'vide'
inline constexpr int32_t kWizardTrackAudioChanged = 0x61756469;   // 'audi'
inline constexpr int32_t kWizardTrackSubPicChanged = 0x73756270;  // 'subp'
inline constexpr int32_t kWizardTrackTypeChanged = 0x74797065;    // 'type'
// The shown name (the name column's property id, 0xB4C015D6).
inline constexpr int32_t kWizardTrackNameChanged = static_cast<int32_t>(0xB4C015D6u);
// The object's picture.
inline constexpr int32_t kWizardTrackPictureChanged = 2;

class CWizardTrack : public CPropertyObjectList {
 public:
  // An empty video track (menus allowed, NTSC) under the given parent,
  // which is not told; null makes a root.
  explicit CWizardTrack(CWizardTrack* parent = nullptr);
  // A deep copy of other (its files, type, settings and every track below
  // it) under the given parent.
  CWizardTrack(const CWizardTrack& other, CWizardTrack* parent);
  CWizardTrack(const CWizardTrack&) = delete;
  CWizardTrack& operator=(const CWizardTrack&) = delete;
  // Destroys every track below it.
  ~CWizardTrack() override;

  // Makes this track a deep copy of other; the parent pointer stays.
  void CopyTree(const CWizardTrack& other);

  MFileSpecWin& GetVideoFileSpec() { return mVideoFile; }
  MFileSpecWin& GetAudioFileSpec() { return mAudioFile; }
  MFileSpecWin& GetSubPicFileSpec() { return mSubPicFile; }
  // The kind detected when the video file was set; -1 before any.
  file_type_t GetVideoFileType() const { return mVideoFileType; }
  track_type_t GetTrackType() const { return mTrackType; }

  // Setting the flag does not revalidate the type.
  bool GetAllowMenu() const { return mAllowMenu; }
  void SetAllowMenu(bool allow) { mAllowMenu = allow; }
  resolution_t GetResolution() const { return mResolution; }
  void SetResolution(resolution_t resolution) { mResolution = resolution; }
  // The pointer only: no list is touched.
  CWizardTrack* GetParentTrack() const { return mParent; }
  void SetParentTrack(CWizardTrack* parent) { mParent = parent; }

  // Each offers the file to its validator; true when the stored file
  // changed. A change is followed by its side-effect hook and the
  // notifications ('vide' then the name; 'audi'; 'subp').
  bool SetVideoFileSpec(const MFileSpecWin& file);
  bool SetAudioFileSpec(const MFileSpecWin& file);
  bool SetSubPicFileSpec(const MFileSpecWin& file);
  // The type as ValidateTrackType makes it; true when it changed (then
  // 'type', the name and the picture are notified, in that order).
  bool SetTrackType(track_type_t type);
  // The set of types (bits of track_type_t) this track may take now.
  int32_t GetCapableTrackType() const;

  // A new empty child with this track's resolution and menu flag, appended
  // to the list.
  CWizardTrack* AddTrack();
  // A new child whose video file is the file at path; when the file is
  // refused, nothing is added, an error names the path, and the answer is
  // null.
  CWizardTrack* AddTrack(const char16_t* path);
  // Removes a child of this track from the list and destroys it with every
  // track below it; the reference becomes null. A track that is not in this
  // list is left alone.
  void RemoveTrack(CWizardTrack*& track);
  // True when this track is the track's parent or a further ancestor.
  bool IsParentOf(const CWizardTrack* track) const;
  // Moves the track from its parent's list to the end of this one. Refused
  // for null, for this track or one of its ancestors (the tree would close
  // on itself) and for a root.
  bool MakeParentOf(CWizardTrack* track);
  // Moves a track of this list to the position of other (before it); false
  // when either is null or not in this list.
  bool MoveInFront(CWizardTrack* track, CWizardTrack* other);

  // The child at a 1-based position (null outside the list).
  CWizardTrack* GetTrackAt(int32_t index);

 protected:
  // Each answers the file to store: the offered one when its kind fits,
  // else the current one. The video validator also reports the kind it
  // detected in the offered file, whether it took the file or not, and
  // refuses a clip the import would refuse (its reading of the stream and
  // its DVD-Video check), telling the import's reason as an error.
  virtual MFileSpecWin ValidateVideoFileSpec(const MFileSpecWin& file, file_type_t& type);
  virtual MFileSpecWin ValidateAudioFileSpec(const MFileSpecWin& file);
  virtual MFileSpecWin ValidateSubPicFileSpec(const MFileSpecWin& file);
  // The type this track may take for the one asked, by its media.
  virtual track_type_t ValidateTrackType(track_type_t type);
  // The file hooks revalidate the current type; the type hook does nothing.
  virtual void VideoFileSpecChangeSideEffect();
  virtual void AudioFileSpecChangeSideEffect();
  virtual void SubPicFileSpecChangeSideEffect();
  virtual void TrackTypeChangeSideEffect();

 private:
  // The case of the rules that the stored media make.
  enum class MediaCase { kVideo, kStillWithAudio, kStillWithSubPic, kStillAlone, kOther };
  MediaCase GetMediaCase() const;
  // A new track under this one with this track's resolution and menu flag,
  // not yet in the list.
  CWizardTrack* NewChild();
  void NotifyChange(int32_t message) { Notify(message, 0, 0); }
  // The audio and sub-picture setters after validation: store a changed
  // file, run the hook, notify.
  bool StoreFile(MFileSpecWin& stored, const MFileSpecWin& accepted, void (CWizardTrack::*hook)(),
                 int32_t message);

  CWizardTrack* mParent;
  MFileSpecWin mVideoFile;
  file_type_t mVideoFileType = kFileTypeUnknown;
  MFileSpecWin mAudioFile;
  MFileSpecWin mSubPicFile;
  track_type_t mTrackType = kTrackVideo;
  resolution_t mResolution = kResolutionNTSC;
  bool mAllowMenu = true;
};
