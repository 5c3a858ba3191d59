// OVTS (234): a video title set: its titles (an owned ordered list of
// OTitle), the tracks of its title domain (an owned reference list), the
// application type, display and letterbox settings, and the stream
// attributes of its eight audio and 32 sub-picture streams (each audio
// stream's 24-byte multichannel record is an owned ooBinary).
#pragma once

#include "dmPersistentClass.h"

#include "OVideoSpace.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class CAudioAppInfo;
class CMultiChannelAudioAttr;
class MStringList;
class OTitle;
class ooBinary;
class ooIterator;
class ooKey;

inline constexpr int32_t kOVTSClassId = 234;
inline constexpr int32_t kOVTSAudioStreamCount = 8;
inline constexpr int32_t kOVTSSubPicStreamCount = 32;
inline constexpr int32_t kOVTSMultiChannelRecordSize = 24;
inline constexpr uint32_t kOVTSTitleListId = 0x20C05B68;
inline constexpr uint32_t kOVTSTitleTrackListId = 0x20C05B69;
// The first member id of each per-stream family; stream n is the first
// id plus n.
inline constexpr uint32_t kOVTSAudioApplicationModeId = 0x5AC05B72;
inline constexpr uint32_t kOVTSAudioLanguageCodeExtensionId = 0x5AC05B7C;
inline constexpr uint32_t kOVTSAudioApplicationInformationId = 0x52C05B86;
inline constexpr uint32_t kOVTSAudioMultiChannelExtensionId = 0x20C05BC2;
inline constexpr uint32_t kOVTSSubpictureLanguageCodeExtensionId = 0x5AC05B90;
// Whether a number names one of the title set's audio (sub-picture)
// streams.
inline constexpr bool dmIsTitleSetAudioStream(int32_t stream) {
  return stream >= 0 && stream < kOVTSAudioStreamCount;
}
inline constexpr bool dmIsTitleSetSubpictureStream(int32_t stream) {
  return stream >= 0 && stream < kOVTSSubPicStreamCount;
}

class OVTS : public OVideoSpace {
  DM_PERSISTENT_CLASS(OVTS);
  DM_PROPERTY_INTERFACE();

 public:
  // The video space's defaults, the two lists' classes, 24 zero bytes in
  // every multichannel record.
  void InitNew() override;
  MString GetQualifiedName() override;

  // The bit, key and CMI of this title set's index in the VTS List.
  uint8_t GetParentalBit(OParentalLevel* level) override;
  OEncryptKey* GetEncryptKey() override;
  OCmi* GetCMI() override;

  // The navigation children: the titles; the view shows the languages
  // (0) and the titles (1).
  ooObj* GetViewChild(int32_t index, int32_t view) override;
  ooList* GetChildList() override;
  // A title (237) within the disc's limit; else the video space's.
  ooObj* CreateChild(int32_t classId) override;
  OAction* CreateNamedChild(const char* name) override;
  // A title is discarded whatever is asked; a language as asked.
  bool RemoveChild(ooObj* child, bool deleteIt) override;
  using OVideoSpace::RemoveChild;
  // Laid out over the menu languages, then the titles.
  void ArrangeChildrenFrom(int32_t& column, int32_t left) override;
  bool HasChildren() override;
  int32_t GetRightmostLeft() override;
  int32_t GetChildCount() override { return CountIn(GetChildList()); }
  OAction* GetChildAt(int32_t index) override { return ChildIn(GetChildList(), index); }
  int32_t IndexOfChild(ooObj* child) override { return IndexIn(GetChildList(), child); }
  // The titles, forward from the first, whatever is asked.
  ooIterator* NewChildIterator(ooKey* key, bool forward, int32_t start) override;
  ooOrderedList* GetTitleList();
  ooReferenceList* GetTitleTrackList();
  int32_t GetApplicationType() const { return mApplicationType; }
  int32_t GetStoredMenuDisplayMode() const { return mMenuDisplayMode; }
  int32_t GetMenuSourcePictureLetterboxed() const { return mMenuLetterboxed; }
  int32_t GetStoredTitleDisplayMode() const { return mTitleDisplayMode; }
  int32_t GetTitleSourcePictureLetterboxed() const { return mTitleLetterboxed; }
  int32_t GetFilmCameraMode() const { return mFilmCameraMode; }
  // Per stream; a stream out of range answers 3, 5, 0 and 17.
  int32_t GetAudioApplicationMode(int32_t stream) const;
  int32_t GetAudioLanguageCodeExtension(int32_t stream) const;
  int8_t GetAudioApplicationInformation(int32_t stream) const;
  int32_t GetSubpictureLanguageCodeExtension(int32_t stream) const;
  // The owned record of audio stream 0 to 7 (made and attached when
  // missing); null outside.
  ooBinary* GetMultiChannelRecord(int32_t stream);
  ooBinary* CreateMultiChannelRecord(int32_t stream) { return GetMultiChannelRecord(stream); }

  // ---- the title sets of a database ---------------------------------------------
  static ooIterator* NewVTSIterator(CZuzDatabaseBase* database);
  // 1-based; null out of range.
  static OVTS* GetVTSByNumber(CZuzDatabaseBase* database, int32_t number);
  static OVTS* FindVTSByName(CZuzDatabaseBase* database, const MString& name);
  static int32_t GetVTSObjectCount(CZuzDatabaseBase* database);
  static void GetVTSNames(CZuzDatabaseBase* database, MStringList& names);
  // 0-based in the scenario's VTS List; -1 when absent.
  int32_t GetVTSIndex();

  // ---- titles -------------------------------------------------------------------
  bool CanAddTitle();
  OTitle* AddTitle(const MString& name);
  bool AppendTitle(OTitle* title);
  // 1-based; null out of range.
  OTitle* GetTitle(int32_t number);
  OTitle* FindTitle(const MString& name);
  ooIterator* NewTitleIterator(ooKey* key, bool forward, int32_t start);
  void GetTitleNames(MStringList& names);
  void GetPTTNames(MStringList& names);
  int32_t GetPTTCount();
  int32_t GetTitlePGCCount();
  bool HasOneSequentialPGCTitle();

  // ---- title tracks -------------------------------------------------------------
  bool AddTitleTrack(ooObj* track, bool check);
  void RemoveTitleTrack(ooObj* track);
  void RemoveAllTitleTracks();
  int32_t GetTitleTrackCount();
  // 0-based; null out of range.
  ooObj* GetTitleTrackAt(int32_t index);
  bool IsTitleTrackAbsent(ooObj* track);
  void MoveTitleTrack(ooObj* track, int32_t index);
  ooIterator* NewTitleTrackIterator(ooKey* key, bool forward, int32_t start);
  bool TitleHasLine21Field1(bool withFiles);
  bool TitleHasLine21Field2(bool withFiles);
  // 0 4:3, 1 16:9, 2 4:3 pan-scan; 3 without a title track.
  int32_t GetTitleAspectRatio();
  // 0 NTSC, 1 PAL; 2 without title video.
  int32_t GetTitleResolution();
  // The title set's resolution for the disc's video-standard check.
  int32_t GetResolution();
  ooObj* GetFirstScene();
  bool ClearTracksMultiplexed();

  // ---- the title set's attributes ------------------------------------------------
  // The title display mode shown (from the first title track); the menu's
  // comes from the video space.
  int32_t GetTitleDisplayMode();
  bool SetApplicationType(int32_t value);
  bool SetMenuSourcePictureLetterboxed(int32_t value);
  bool SetTitleSourcePictureLetterboxed(int32_t value);
  bool SetFilmCameraMode(int32_t value);
  bool CanEditTitleLetterbox();
  // With a first title track that is not NTSC.
  bool CanEditFilmCameraMode();

  // ---- stream attributes -----------------------------------------------------------
  // Each setter stores a changed value, notifies the stream's member id and
  // marks it dirty; false when equal or the stream is out of range. A new
  // mode clears the stream's information and multichannel record first.
  bool SetAudioApplicationMode(int32_t stream, int32_t mode);
  bool SetAudioLanguageCodeExtension(int32_t stream, int32_t value);
  bool SetAudioApplicationInformation(int32_t stream, int16_t value);
  bool SetAudioApplicationInfo(int32_t stream, const CAudioAppInfo& info);
  // The stored byte by the stream's mode; in karaoke mode the channel
  // assignment is the title track's (GetKaraokeChannelAssignment), in any
  // other mode 0.
  void GetAudioApplicationInfo(int32_t stream, CAudioAppInfo& info);
  // A missing record reads as 24 zero bytes (nothing is made).
  void GetAudioMultiChannelExtension(int32_t stream, CMultiChannelAudioAttr& record);
  // Replaces the record's bytes without notification.
  bool SetAudioMultiChannelExtension(int32_t stream, const CMultiChannelAudioAttr& record);
  bool SetSubpictureLanguageCodeExtension(int32_t stream, int32_t value);
  // Every setting of the stream back to 0 without notification; the record
  // is still saved with the next commit.
  void ResetAudioStream(int32_t stream);
  void ResetSubpictureStream(int32_t stream);
  bool CanEditAudioApplicationMode(int32_t stream);
  bool CanEditAudioLanguageExtension(int32_t stream);
  bool CanEditAudioApplicationInfo(int32_t stream);
  bool CanEditSubpictureLanguageExtension(int32_t stream);
  bool CheckAudioStreamAttributes(int32_t page, int32_t stream);
  bool CheckSubpictureStreamAttributes(int32_t page, int32_t stream);

  // ---- reference titles, program chains and streams --------------------------------
  OTitle* GetReferenceTitle(int32_t kind);
  OTitle* GetTitleWithMostAudioStreams() { return GetReferenceTitle(1); }
  OTitle* GetTitleWithMostSubpictureStreams() { return GetReferenceTitle(10); }
  int32_t GetStreamCount(int32_t kind);
  int32_t GetAudioStreamCount() { return GetStreamCount(1); }
  int32_t GetTitleSubpictureStreamCount() { return GetStreamCount(10); }
  int32_t GetSubpictureStreamCount() { return GetStreamCount(11); }
  OAction* GetReferencePGC(int32_t kind);
  OAction* GetAudioReferencePGC() { return GetReferencePGC(1); }
  OAction* GetSubpictureReferencePGC() { return GetReferencePGC(10); }
  ooObj* GetTitleTrackWithMostStreams(int32_t kind);
  ooObj* GetTitleTrackWithMostAudioStreams() { return GetTitleTrackWithMostStreams(1); }
  bool GetReferenceAudioStream(ooObj*& stream, int32_t number, bool check);
  bool GetReferenceAudioData(ooObj*& data, int32_t number, bool check);
  bool GetReferenceSubpictureStreams(ooObj*& normal, ooObj*& wide, ooObj*& letterbox, ooObj*& panScan,
                                     int32_t number, bool flag);
  ooObj* GetTitleTrackAudioData(int32_t number);
  // Whether audio stream n (0-based) of the first title track with audio
  // streams has a play.
  bool AudioStreamHasData(int32_t number);
  void GetAudioLanguageCode(int32_t number, char16_t* buffer);
  int32_t GetAudioLanguageType(int32_t number);
  void GetSubpictureLanguageCode(int32_t number, char16_t* buffer);
  int32_t GetSubpictureLanguageType(int32_t number);
  int32_t GetKaraokeChannelAssignment(int32_t number);

  // ---- object-layer and property overrides ---------------------------------------------
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override;
  bool CanAddChild(ooObj* container, int32_t classId) override;
  bool GetPropertyName(uint32_t id, MString& name) const override;
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;
  bool CleanUp(CPropertyEntry* entry, message_action_t where) override;
  bool RemoveThisSelf() override;
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  bool CheckSelf(message_action_t target) override;

 private:
  bool AddTitleNamed(const MString& name);
  // Information 0 (not notified) and a record of 24 zero bytes.
  void ClearAudioApplicationData(int32_t stream);
  // The shapes of sub-picture stream `number` that the reference chain gives
  // for the titles' aspect ratio and display mode (null for the others).
  void GetSubpictureShapes(ooObj* reference, int32_t number, ooObj*& normal, ooObj*& wide, ooObj*& letterbox,
                           ooObj*& panScan);

  TZuzIDSwizzler<ooObj> mTitleList;
  TZuzIDSwizzler<ooObj> mTitleTrackList;
  int32_t mApplicationType = 0;
  int32_t mMenuDisplayMode = 2;
  int32_t mMenuLetterboxed = 0;
  int32_t mTitleDisplayMode = 2;
  int32_t mTitleLetterboxed = 0;
  int32_t mFilmCameraMode = 0;
  int32_t mAudioApplicationMode[kOVTSAudioStreamCount] = {};
  int32_t mAudioLanguageCodeExtension[kOVTSAudioStreamCount] = {};
  int8_t mAudioApplicationInformation[kOVTSAudioStreamCount] = {};
  TZuzIDSwizzler<ooObj> mMultiChannel[kOVTSAudioStreamCount];
  int32_t mSubpictureLanguageCodeExtension[kOVTSSubPicStreamCount] = {};
};
