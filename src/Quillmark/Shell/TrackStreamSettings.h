// The track stream settings without their dialog: the languages of the
// audio streams and the languages and display modes of the sub-picture
// streams as scratch objects (CTrackLanguage in a CTrackLanguageList, two
// lists to a CTrackSetting), built from the project's defaults of a picture
// shape or from the selected tracks, checked, stored back as defaults and
// applied to the selected tracks. CSelectionOperations runs the command
// "Track Stream Settings" through the dialog the window part installs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Broadcaster.h"
#include "MString.h"
#include "ObjectAccess.h"
#include "PropertyObject.h"

class CZuzDatabaseBase;
class ODataFile;
class OTrack;
class OTrackLanguage;
class ooObj;

// Picture shapes (setting kinds); kTrackShapeNone where a kind is asked
// for without a setting.
inline constexpr int32_t kTrackShape4By3 = 0;
inline constexpr int32_t kTrackShape16By9 = 1;
inline constexpr int32_t kTrackShapePanScan = 2;
inline constexpr int32_t kTrackShapeNone = 3;

// Display-mode bits of a sub-picture stream.
inline constexpr uint8_t kDisplayModeWide = 1;
inline constexpr uint8_t kDisplayModeLetterbox = 2;
inline constexpr uint8_t kDisplayModePanScan = 4;

// The dialog asks for its setting to be stored as the project's defaults
// (the parameter is the dialog).
inline constexpr int32_t kMessageStoreTrackSetting = 44453;

// The most languages a list holds.
inline constexpr int32_t kTrackAudioLanguageCapacity = 8;
inline constexpr int32_t kTrackSubPicLanguageCapacity = 32;

class CTrackLanguageList;

// One stream's language and, for a sub-picture stream, its display mode.
class CTrackLanguage : public CPropertyObject {
 public:
  CTrackLanguage();

  const MString& GetLanguage() const { return mLanguage; }
  void SetLanguage(const MString& language) { mLanguage = language; }
  uint8_t GetDisplayMode() const { return mDisplayMode; }
  void SetDisplayMode(uint8_t mode) { mDisplayMode = mode; }
  CTrackLanguageList* GetList() const { return mList; }
  void SetList(CTrackLanguageList* list) { mList = list; }

  MString GetObjectName() override { return mLanguage; }
  // True for the tag 'lang' only.
  bool IsInstanceOf(int32_t classId) override;

 private:
  MString mLanguage;
  uint8_t mDisplayMode = 0;
  CTrackLanguageList* mList = nullptr;
};

inline constexpr int32_t kTrackLanguageTag = int32_t(PropertyKind("lang"));
inline constexpr int32_t kTrackLanguageListTag = int32_t(PropertyKind("llst"));

// The languages of one kind of stream, 1-based, owned.
class CTrackLanguageList : public CPropertyObjectList {
 public:
  explicit CTrackLanguageList(bool audio = false) : mAudio(audio) {}
  // The entries are deleted from the last to the first.
  ~CTrackLanguageList() override;

  bool IsAudio() const { return mAudio; }
  int32_t GetKind() const { return mKind; }
  void SetKind(int32_t kind) { mKind = kind; }
  int32_t GetCapacity() const { return mAudio ? kTrackAudioLanguageCapacity : kTrackSubPicLanguageCapacity; }
  // The language at the 1-based position; null out of range.
  CTrackLanguage* GetLanguageAt(int32_t position);
  // A new "Not Specified" language of mode 0 appended; null when full.
  CTrackLanguage* AddLanguage();
  // Every entry deleted, from the last to the first.
  void deleteList() override;

  bool IsInstanceOf(int32_t classId) override;

 private:
  bool mAudio = false;
  int32_t mKind = kTrackShape4By3;
};

// The audio and sub-picture languages of one picture shape.
class CTrackSetting : public CPropertyObject {
 public:
  CTrackSetting() : mAudio(true) {}

  int32_t GetKind() const { return mKind; }
  // The setting and both its lists.
  void SetKind(int32_t kind);
  CTrackLanguageList& GetAudioList() { return mAudio; }
  CTrackLanguageList& GetSubPicList() { return mSubPic; }
  // Both lists emptied.
  void Clear();

 private:
  int32_t mKind = kTrackShape4By3;
  CTrackLanguageList mAudio;
  CTrackLanguageList mSubPic;
};

// The four settings the command hands the dialog: [0] 4:3, [1] 16:9,
// [2] 4:3 pan-scan from the project's defaults, [3] from the selected
// tracks when `selectedBuilt`.
struct STrackSettings {
  CTrackSetting settings[4];
  bool selectedBuilt = false;
};

// The object access of the stream list controls: a language's parent is
// its list, and its text is its 1-based position there ("Error" for an
// object that is no language).
class CTrackSettingAccess : public CDirectObjectAccess {
 public:
  using CDirectObjectAccess::GetParent;
  CPropertyObject* GetParent(CPropertyObject* object) override;
  MString GetObjectText(CPropertyObject* object, uint32_t id) override;
};

// ---- the rules -------------------------------------------------------------

// The project's defaults of the shape; null for another kind or without a
// database.
OTrackLanguage* GetTrackLanguageDefaults(CZuzDatabaseBase* database, int32_t kind);
// Empties the setting and fills it from the defaults (audio languages by
// name, sub-picture languages with their display modes, in order), then
// sets the kind.
void BuildTrackSetting(CTrackSetting& setting, OTrackLanguage* defaults, int32_t kind);
// The track the object is, or the nearest track above a track stream, a
// track play or a scene; null for anything else.
OTrack* GetSourceTrackOf(ooObj* object);
// The first track of the objects, when every later one has its aspect
// ratio; null otherwise or without a track.
OTrack* FindSourceTrack(const std::vector<ooObj*>& objects);
// One language per audio stream, one per sub-picture stream (with its mode)
// in stream order; the kind is the track's aspect ratio.
void BuildTrackSetting(CTrackSetting& setting, OTrack* track);
// The display mode of a new sub-picture language of the shape: 0 for 4:3,
// W and L for 16:9, W and P for pan-scan.
uint8_t GetNewSubPicDisplayMode(int32_t kind);
// The first fault of the setting (null: none) as the text shown to the
// user; empty when the setting is sound.
MString CheckTrackSetting(CTrackSetting* setting);
// Replaces the defaults of the setting's kind with its languages; false
// (and nothing stored) for a kind without defaults.
bool StoreTrackSetting(CZuzDatabaseBase* database, CTrackSetting& setting);
// Stream i of each kind gets language i (made and numbered i when
// missing); higher streams stay as they are.
void ApplyTrackSetting(OTrack* track, CTrackSetting& setting);

// The names the language table gives for the codes "aa" to "zz", the
// first letter outer, in that order.
std::vector<MString> GetTrackLanguageNames();
// The entry to select for the name: the first that equals it (ignoring
// case), else the first that begins with it; -1 when none.
int32_t FindLanguageEntry(const std::vector<MString>& entries, const MString& name);

// ---- the command -------------------------------------------------------------

// What the operations ask of the dialog; the window part makes it. It
// broadcasts kMessageStoreTrackSetting with itself on "Set as Default".
class CTrackSettingsDialogFace : public LBroadcaster {
 public:
  ~CTrackSettingsDialogFace() override;
  virtual void SetSettings(STrackSettings* settings) = 0;
  // True when closed with "Apply to Selected Tracks".
  virtual bool DoModal() = 0;
  virtual CTrackSetting* GetCurrentSetting() = 0;
  virtual int32_t GetSourceIndex() = 0;
};

class CSelectionOperations : public LListener {
 public:
  explicit CSelectionOperations(CZuzDatabaseBase* database) : mDatabase(database) {}

  // The track settings dialog comes from the shell's services record
  // (makeTrackSettingsDialog; none: the command does nothing).

  // "Track Stream Settings": builds the settings, runs the dialog and
  // applies the setting shown to the selected tracks when accepted.
  void EditTrackSettings();
  // 44453: the dialog's setting becomes the defaults of its kind; while
  // the dialog shows "Selected Tracks" its setting of that kind is built
  // again from them.
  bool ListenToMessage(int32_t message, void* parameter) override;

  // The settings of the dialog running; null between runs.
  STrackSettings* GetSettings() const { return mSettings; }

  // "Replace Data File Path" (ReplaceDataFilePath.cpp): the dialog starts
  // from the folder of the selection's first data file and, on OK, the
  // paths are replaced.
  void ReplaceDataFilePaths();
  // Every data file of the project (all) or of the selection, once each,
  // through ChangePath; true when at least one changed.
  bool ReplacePaths(bool applyToAll, const MString& oldPath, const MString& newPath);
  // The file's path when it begins with the old folder and the file is
  // found under the new one: set (its media read again) and reported on
  // the General page; a candidate too long to keep is refused, reported.
  bool ChangePath(ODataFile* file, const MString& oldPath, const MString& newPath);

 private:
  CZuzDatabaseBase* mDatabase;
  STrackSettings* mSettings = nullptr;
};
