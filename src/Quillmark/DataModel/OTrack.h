// Tracks of a project:
// OTrackAbstract (180): what tracks and track folders share (their data
// sizes and icon); one selection kind for all of them.
// OTrack (182): the time line of one piece of programme material: its
// audio and sub-picture streams and its scenes (owned lists), the optional
// highlight stream, web stream and recording information, the Multiplexed
// flag and the sub-picture display permission. The track kinds (video,
// still, default) supply the main stream.
#pragma once

#include "dmPersistentClass.h"

#include "OElement.h"
#include "ooDataModelFaces.h"

#include "Duration.h"
#include "Timecode.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>
#include <vector>

class OAngle;
class OAudioStream;
class ODataStream;
class OHighlightStream;
class OIcon;
class OPlayReference;
class OReci;
class OScene;
class OStory;
class OSubPicStream;
class OVideoPlay;
class OWebStream;
class CPropertyEntry;
class MFileSpecWin;
class MStringList;
class OColorPalette;
class ooList;
class CPropertyObject;
class MString;
class ooIterator;
class ooKey;
class ooObjectCommands;
class ooOrderedList;

inline constexpr int32_t kOTrackAbstractClassId = 180;

inline constexpr uint32_t kOTrackMultiplexedId = 0x52C0471B;
inline constexpr uint32_t kOTrackAudioStreamsId = 0x20C04718;
inline constexpr uint32_t kOTrackSubPicStreamsId = 0x20C04719;
inline constexpr uint32_t kOTrackScenesId = 0x20C0471C;
inline constexpr uint32_t kOTrackHighlightStreamId = 0x20C0471A;
inline constexpr uint32_t kOTrackWebStreamId = 0x20C04721;
inline constexpr uint32_t kOTrackReciId = 0x20C0471D;
inline constexpr uint32_t kOTrackDisplayModeId = 0x5AC0471E;
// Sent with the scene as first value: a scene was added; one was removed.
inline constexpr int32_t kOTrackSceneAddedMessage = 0x20C04726;
inline constexpr int32_t kOTrackSceneRemovedMessage = 0x20C04727;
// Sent with the stream as second value: the highlight stream was made;
// it was removed.
inline constexpr int32_t kOTrackHighlightStreamMadeMessage = 0x20C0472D;
inline constexpr int32_t kOTrackHighlightStreamRemovedMessage = 0x20C0472E;

class OTrackAbstract : public OElement {
  DM_PERSISTENT_CLASS(OTrackAbstract);

 public:
  // The size of the data in thousands of bytes, in bytes, and the disc
  // space it needs: 0 here (the track kinds answer).
  virtual int32_t GetDataSize();
  virtual uint64_t GetDataBytes();
  virtual uint64_t GetRequiredDiskSpace();
  // The icon that stands for the element in the editors: none here.
  virtual OIcon* GetIcon();
  virtual bool HasIcon();

  // Tracks and folders are one kind to a selection.
  int32_t GetKind() override { return kOTrackAbstractClassId; }
  // The nearest enclosing folder takes the removal (its RemoveChild);
  // false outside a folder.
  bool RemoveThisSelf() override;
};

class OTrack : public OTrackAbstract, public OTrackFace {
  DM_PERSISTENT_CLASS(OTrack);
  DM_PROPERTY_INTERFACE();

 public:
  // Multiplexed false, Display Mode 3, and the three lists with their
  // element classes and keys.
  void InitNew() override;

  // ---- stored members ---------------------------------------------------------
  bool IsMultiplexedStored() const { return mMultiplexed != 0; }
  int32_t GetDisplayMode() const { return mDisplayMode; }
  // The owned lists (made when missing).
  ooOrderedList* GetAudioStreamList();
  ooOrderedList* GetSubPicStreamList();
  ooOrderedList* GetSceneList();
  // The optional parts as they are (never made here).
  OWebStream* GetWebStream();
  // The recording information, made and attached when missing.
  OReci* GetReci();
  // The recording information as it is (never made here); null when none.
  OReci* GetStoredReci();

  // ---- lists and look-ups -----------------------------------------------------
  int32_t GetAudioStreamCount();
  int32_t GetSubPicStreamCount();
  int32_t GetSceneCount();
  // The n-th scene (1-based) in Scene Time order; null out of range.
  OScene* GetScene(int32_t n);
  OScene* GetFirstScene();
  OScene* GetLastScene();
  // The scene whose Scene Time is the latest at or before the time; null
  // before the first scene.
  OScene* GetSceneAt(const CTimecode& time);
  // The latest scene strictly before, the earliest strictly after the time.
  OScene* GetSceneBefore(const CTimecode& time);
  OScene* GetSceneAfter(const CTimecode& time);
  // The neighbours of a scene of this track; null at the ends and for a
  // scene of another track.
  OScene* GetPreviousScene(OScene* scene);
  OScene* GetNextScene(OScene* scene);
  // The scene's 0-based position in time order; -1 when it is not this
  // track's.
  int32_t GetSceneIndex(OScene* scene);

  // The main data's resolution, aspect ratio (0 4:3, 1 16:9, 2 4:3
  // pan-scan) and the frame type of its timecode; without main data 2, 0
  // and 4.
  int32_t GetResolution();
  int32_t GetAspectRatio();
  int32_t GetFrameType();
  // The main stream's first play: its start in the video, its data's start
  // time, and its start in the video less its in-point in its data. Each
  // is 00:00:00:00 at 30 frames a second without a play.
  CTimecode GetStartTime();
  CTimecode GetDataStartTime();
  CTimecode GetVideoOffset();
  // The main stream's end (00:00:00:00 without a main stream).
  CTimecode GetEndTime();
  // The earliest first-play origin of the main, audio and sub-picture
  // streams (the first found wins a tie); 00:00:00:00 when no stream has
  // a play.
  CTimecode GetEarliestDataOrigin();
  // The data of the main stream's first play when the main stream is a
  // video stream; else null.
  ooObj* GetVideoData();
  // Whether a scene of the length is long enough; the first scene's
  // palette (the file's default without scenes), and a palette given to
  // every scene.
  bool CheckSceneDuration(const CTimecode& duration);
  OColorPalette* GetColorPalette();
  bool SetColorPaletteOfScenes(OColorPalette* palette);
  // A scene's palette given with propagation: the track's other scenes
  // take it (the scene itself has it already).
  bool SetColorPaletteFromScene(OScene* source);
  // Through ValidateDisplayMode when validating; true when the stored
  // value changed (notified, marked dirty).
  bool SetDisplayMode(int32_t mode, bool validate);
  // The line of audio stream n + 1 in a stream chooser: "n   language",
  // or "n   No audio" without one; true.
  bool GetAudioListingText(int32_t n, MString& text);
  // The line of sub-picture stream n + 1: "n   language   display mode",
  // or "n   No subpicture" without one; false, and no text, when the
  // stream's display mode shares no bit with the mask (a mask of 0 lists
  // only the streams of display mode 0).
  bool GetSubPicListingText(int32_t n, int32_t mask, MString& text);
  // The number of distinct sub-picture languages.
  int32_t GetSubPicLanguageCount();
  // Adds each sub-picture stream's language, in Stream Number order,
  // unless an equal text is already listed.
  void CollectSubPicLanguages(MStringList& languages);
  // The Display Mode to store for a validated change: on a 4:3 pan-scan
  // track 0 or 1, anything else refused with an error; on any other track
  // the stored one.
  int32_t ValidateDisplayMode(int32_t mode);
  bool HasDtsAudio();
  // Whether a play of the main stream (up to its first play without
  // data), of an angle of a scene without stories (with the streams under
  // a non-seamless angle's video), or of an audio or sub-picture stream
  // shows a place holder.
  bool HasPlaceHolder();
  bool IsCompatibleWith(OTrack* other);
  bool HasSameMainStreamAs(OTrack* other);
  bool HasSameAudioStreamsAs(OTrack* other);
  // Each sub-picture language must offer the display modes the aspect
  // ratio and Display Mode ask for (wide and letterbox on 16:9; wide and
  // pan-scan, and letterbox too for Display Mode 0, on 4:3 pan-scan),
  // and on 4:3 pan-scan all languages the same ones; every fault is an
  // error on the page. A 4:3 track, or one of another ratio, passes.
  bool CheckDisplayModes(message_action_t target);
  // "The track<name> has place holder." on the page while some play of
  // the track shows a place holder; false then.
  bool CheckPlaceHolders(message_action_t target);
  // "The track<name> plays <asset>, which has no file." on the page for
  // every asset of its main, audio and sub-picture streams that is no
  // place holder and has no file (the multiplexer could not read it);
  // false then.
  bool CheckStreamFiles(message_action_t target);
  // A repeated sub-picture of the first stream with a highlight at its
  // start needs that highlight's End Time of Select at zero; each other
  // one is an error on the page naming the time and the track.
  bool CheckSelectEndOnRepeat(message_action_t target);
  // The multiplexer's files of the track: "<folder>/<database>-<name>_t"
  // with ".vob", ".vof" and ".olt", where the folder is the layout's
  // Multiplexer Directory (the project's cache folder when empty) and the
  // name the given one, else the track's Name. The file name is made from
  // the text, so it never leaves the folder.
  MString GetMultiplexBaseName(const char16_t* name = nullptr);
  void GetVobFileSpec(MFileSpecWin& spec, const char16_t* name = nullptr);
  void GetVofFileSpec(MFileSpecWin& spec, const char16_t* name = nullptr);
  void GetOltFileName(MString& path, const char16_t* name = nullptr);
  // The object ids of the program chains whose cells play one of the
  // track's scenes, in scene order, each once.
  std::vector<int32_t> CollectPGCIds();
  // Every such program chain derives its sub-picture stream entries from
  // the track again.
  virtual void ResetProgramChainSubPics();

  // ---- the track's own virtual operations ----------------------------------------
  // The streams' languages (and sub-picture display modes) stored as the
  // project's defaults of the track's aspect ratio; those defaults given
  // to streams 1, 2, ... (made when missing). Nothing for another ratio.
  virtual void SaveLanguageSettings();
  virtual void ApplyLanguageSettings();
  // The sub-picture halves of the two: languages and display modes (the
  // still-show tracks, which carry no audio, use only these).
  void SaveSubPicLanguageSettings();
  void ApplySubPicLanguageSettings();
  // The main video play: none here (the video track answers).
  virtual OVideoPlay* GetMainVideoPlay();
  // The main stream's span in track time; false without an image stream
  // as main stream.
  virtual bool GetTrackDuration(CDuration& duration);
  // The main stream and the data of its first play: none here (each kind
  // answers with its stream, made when missing).
  virtual ODataStream* GetMainStream();
  virtual ooObj* GetMainData();
  // A first scene at the track's start when there is none, else the
  // scenes' icons cleared; Display Mode follows the aspect ratio.
  virtual void RefreshScenes();
  // The aspect ratio of the video data of one of the track's plays
  // changed: Display Mode follows it unvalidated (4:3 "Not Specified",
  // 16:9 "Only Letterbox", 4:3 pan-scan "Only Panscan").
  // Each sub-picture stream takes the ratio's default display modes.
  virtual void OnAspectRatioChanged(int32_t aspectRatio);
  // Nothing here (the video kinds open and close their files).
  virtual void OpenDataFiles();
  virtual void CloseDataFiles();
  // Whether the kind is timed like a video, and whether it plays from
  // video files: false here, true for the video kinds.
  virtual bool IsTimedLikeVideo();
  virtual bool PlaysVideoFiles();

  // Audio streams, at most 8, numbered 1 to the count: a new stream is
  // numbered count + 1, a removal closes the gap. AddAudioPlay drops the
  // asset at the track's start on the empty highest stream, else on a new
  // one (removed again when the drop fails); the stream that took it.
  virtual OAudioStream* AddAudioPlay(ooObj* data);
  virtual OAudioStream* CreateAudioStream();
  virtual bool AddAudioStream(OAudioStream* stream);
  virtual bool CanAddAudioStream(OAudioStream* stream);
  virtual void OnAudioStreamAdded(OAudioStream* stream);
  virtual bool RemoveAudioStream(OAudioStream* stream);
  virtual bool RemoveAudioStreamNumber(int32_t number);
  virtual void OnAudioStreamRemoved(OAudioStream* stream);
  // The first audio stream whose Stream Number is n; null when none.
  virtual OAudioStream* GetAudioStream(int16_t number);
  virtual ooIterator* GetAudioStreamIterator(ooKey* key, bool forward, int32_t start);
  // Nothing here (the video track tells its stories and angles).
  virtual void OnAudioLanguageChanged(OAudioStream* stream);

  // Sub-picture streams, at most 32, as the audio streams; the first one
  // brings the highlight stream, the last one's removal takes it away, and
  // on a 16:9 track a new stream shows Wide.
  virtual OSubPicStream* AddSubPicPlay(ooObj* data);
  virtual OSubPicStream* CreateSubPicStream();
  virtual bool AddSubPicStream(OSubPicStream* stream);
  virtual bool CanAddSubPicStream(OSubPicStream* stream);
  virtual void OnSubPicStreamAdded(OSubPicStream* stream);
  virtual bool RemoveSubPicStream(OSubPicStream* stream);
  virtual bool RemoveSubPicStreamNumber(int32_t number);
  virtual void OnSubPicStreamRemoved(OSubPicStream* stream);
  // The first sub-picture stream whose Stream Number is n; null when none.
  virtual OSubPicStream* GetSubPicStream(int16_t number);
  virtual ooIterator* GetSubPicStreamIterator(ooKey* key, bool forward, int32_t start);
  // The VOB no longer matches: Multiplexed is cleared.
  virtual void OnSubPicLanguageChanged(OSubPicStream* stream);
  virtual void OnSubPicDisplayModeChanged(OSubPicStream* stream);

  // Adding, moving and removing scenes: a new scene's time snaps to a
  // GOP and must be free; the first scene stays; a removal unmultiplexes.
  virtual OScene* AddSceneAt(const CTimecode& time, bool flag);
  virtual OScene* CreateScene(const CTimecode& time, bool flag);
  virtual bool AddScene(OScene* scene, bool flag);
  virtual bool PrepareScene(OScene* scene, bool flag);
  virtual CTimecode SnapSceneTime(const CTimecode& time);
  virtual bool CanMoveScene(OScene* scene, const CTimecode& time);
  virtual void OnSceneAdded(OScene* scene);
  virtual bool RemoveScene(OScene* scene);
  virtual bool CanRemoveScene(OScene* scene);
  // With a place-holder video, asks whether the scene's scene break goes
  // too; not while the scenes are rebuilt from those breaks
  // (RemoveSceneKeepingBreak).
  virtual void OnSceneRemoved(OScene* scene);
  // Whether a scene may stand at the time: true here.
  virtual bool AllowsSceneAt(const CTimecode& time);
  virtual CTimecode GetSceneTime(OScene* scene);
  virtual ooIterator* GetSceneIterator(ooKey* key, bool forward, int32_t start);
  // Whether the scene's time must move with the stream: false here.
  virtual bool SceneFollowsStream(OScene* scene, ODataStream* stream, const CTimecode& time);
  // Each sub-picture stream fits its plays to the scene's new time.
  virtual void UpdateStreamsForScene(OScene* scene);

  // The highlight stream: made (committed, 0x20C0472D sent with it) when
  // the track has sub-picture streams and none yet; removed (committed,
  // 0x20C0472E sent with it) when there is one.
  virtual OHighlightStream* CreateHighlightStream();
  virtual bool CanCreateHighlightStream();
  virtual void OnHighlightStreamCreated(OHighlightStream* stream);
  virtual bool RemoveHighlightStream();
  virtual bool CanRemoveHighlightStream();
  virtual void OnHighlightStreamRemoved();
  // The highlight stream as it is (never made here).
  virtual OHighlightStream* GetHighlightStream();
  // Null for a null owner, else the track's (the video track answers per
  // story or angle).
  virtual OHighlightStream* GetHighlightStreamFor(ooObj* play);

  // Through ValidateMultiplexed; true when the stored flag changed
  // (notified, marked dirty).
  bool SetMultiplexed(bool multiplexed) override;
  // A set flag counts only while the VOB file exists.
  virtual bool IsMultiplexed();
  virtual bool ValidateMultiplexed(bool multiplexed);
  virtual void OnMultiplexedChanged();

  // out = in; true (the video track maps between its streams).
  virtual bool MapTime(ooObj* from, ooObj* to, const CTimecode& in, CTimecode& out);
  // Whether the plays carry Line21 captions: false here.
  virtual bool HasLine21(bool fieldOne, bool fromFile);
  // out = in, answered (the video track snaps to its video by mode,
  // kAlignGop...).
  virtual CTimecode SnapTime(CTimecode& out, const CTimecode& in, int32_t mode);

  // Stories and angles: none here; the video track has them.
  virtual OStory* CreateStory();
  virtual int32_t GetStoryCount();
  virtual OStory* GetStory(int32_t number);
  virtual OAngle* CreateAngle();
  virtual int32_t GetAngleCount();
  virtual OAngle* GetAngle(int32_t number);
  virtual ooOrderedList* GetStoryList();
  virtual ooOrderedList* GetAngleList();

  // What the kind can carry.
  virtual bool IsVideoTrackKind();
  virtual bool CanHaveAngles();
  virtual bool CanHaveAudioStreams();
  virtual bool CanHaveSubPicStreams();
  virtual bool HasScenes();
  virtual bool CanHaveHighlights();
  virtual bool HasHighlightStream();

  // The streams re-timed, then every scene's time set again.
  virtual void UpdateTimes();
  virtual void UpdateSceneTime(OScene* scene);

  // ---- the face the object layer reaches ------------------------------------------
  // The kind's main stream (null for a plain track).
  ooObj* GetPictureStream() override;
  // The main data's drop type; 2 without main data.
  int32_t GetDropType() override;
  // The re-timing pass (UpdateTimes).
  void ConvertToDropFrame() override;

  // ---- object base -------------------------------------------------------------------
  // 0 the audio streams, 1 the sub-picture streams (both made when
  // missing), 2 the highlight stream; else null.
  ooObj* GetViewChild(int32_t index, int32_t view) override;
  // The parent is told; then, unless the report comes from the track's
  // own dependents list, Multiplexed is cleared.
  void DescendantChanged(ooObj* changed, uint32_t id) override;
  // Audio and sub-picture streams and scenes leave through their lists
  // (true); any other child is refused.
  bool RemoveChild(ooObj* child) override;
  // Clamped to the track: a time before GetStartTime gives the start (in
  // the time's frame type), one after GetEndTime the end.
  CTimecode ConvertTime(const CTimecode& time) override;
  // A highlight play (136) through the highlight stream; null for other
  // classes and without a highlight stream.
  ooObj* CreateChild(int32_t classId) override;
  // Every rule runs, the answers ANDed: the streams' validity and the
  // display modes; the streams' trees; place holders and repeated
  // sub-pictures' select ends.
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  // The check a cell runs before it links the scene: Validate, its answer
  // stored as Valid. A kind whose check visits every scene visits only
  // this one: linking it changes no other scene, and a cell per scene
  // would otherwise check the whole track once per cell.
  virtual bool ValidateForScene(OScene* scene, message_action_t target);
  // CheckValidity without the main stream's validation, for a kind that
  // validates its main stream itself first: its messages come once.
  bool CheckValidityBesideMain(message_action_t target);
  // While Multiplexed is set the three multiplex files move to the new
  // name; a move that would replace a file is not made.
  void NameChanged(const char16_t* oldName) override;
  // Entering a project may give the track a free name: that is no rename
  // of its files.
  void AddToDatabase(CZuzDatabaseBase& database) override;
  // Multiplexed with a readable VOB: its size / 1000 + 1; else the audio
  // and sub-picture streams' estimates.
  int32_t GetDataSize() override;
  // The progress range of making the track's VOB: the bytes the VOB maker
  // writes, twice a video track's estimate (three times with angles),
  // a still track's estimate, 0 for any other kind.
  int64_t GetProgressTotal();
  // The first scene's icon; null and false without a scene.
  OIcon* GetIcon() override;
  bool HasIcon() override;
  // A moving-in row's highlight or web stream, made when missing. The
  // aspect ratio's "Set as ... Default" command and "Reset to Stream
  // Defaults".
  CPropertyObject* CreateMaybeObject(uint32_t id) override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;

 protected:
  // Removes the scene as RemoveScene does, but leaves its scene break on
  // the place-holder video without asking: the scenes are about to be
  // made again from those breaks.
  bool RemoveSceneKeepingBreak(OScene* scene);

 private:
  // The palette to every scene but the source in Scene Time order; false
  // at the first scene that had it already.
  bool GivePaletteToScenes(OColorPalette* palette, OScene* source);
  // The Display Mode an aspect ratio gives (3 for 4:3, 2 for 16:9, 1 for
  // 4:3 pan-scan), unvalidated; another ratio keeps the mode.
  void SetDisplayModeOfAspect(int32_t aspectRatio);
  // CheckValidity with or without the main stream's validation.
  bool CheckValidityWith(message_action_t target, bool withMain);

  uint8_t mMultiplexed = 0;
  TZuzIDSwizzler<ooObj> mAudioStreams;
  TZuzIDSwizzler<ooObj> mSubPicStreams;
  TZuzIDSwizzler<ooObj> mScenes;
  TZuzIDSwizzler<ooObj> mHighlightStream;
  TZuzIDSwizzler<ooObj> mWebStream;
  TZuzIDSwizzler<ooObj> mReci;
  int32_t mDisplayMode = 3;
  // Not stored: set while the track enters a database.
  bool mEntering = false;
  // Not stored: set while a scene goes whose scene break must stay.
  bool mKeepingBreaks = false;
};
