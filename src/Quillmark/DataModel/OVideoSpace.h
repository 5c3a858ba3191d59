// OVideoSpace (232): the base of the video manager and the title sets: its
// menu languages (an owned ordered list of OLanguage), the tracks that play
// in its menus and the parental levels assigned to it (owned reference
// lists).
#pragma once

#include "dmPersistentClass.h"

#include "OAction.h"

#include "MString.h"
#include "ZuzIDSwizzler.h"

#include <cstdint>

class OCmi;
class OEncryptKey;
class OParentalLevel;
class ooOrderedList;
class ooReferenceList;

class OAudioStream;
class OLanguage;
class ooIterator;
class ooKey;

inline constexpr int32_t kOVideoSpaceClassId = 232;
inline constexpr int32_t kOTrackClassIdOfLists = 182;
inline constexpr uint32_t kOVideoSpaceLanguageListId = 0x20C05AA0;
inline constexpr uint32_t kOVideoSpaceMenuTrackListId = 0x20C05AA1;
inline constexpr uint32_t kOVideoSpaceParentalListId = 0x20C05AA2;

// Whether any track of the list carries line 21 captions in the field
// (field 1 when `fieldOne`), from the files when asked.
bool AnyTrackHasLine21(ooReferenceList* tracks, bool fieldOne, bool withFiles);

class OVideoSpace : public OAction {
  DM_PERSISTENT_CLASS(OVideoSpace);
  DM_PROPERTY_INTERFACE();

 public:
  // The lists take their element classes (languages and menu tracks
  // unsorted).
  void InitNew() override;
  int32_t GetDomainKind() override { return kDomainVTSMenu; }

  // The navigation children.
  ooList* GetChildList() override;
  int32_t GetChildCount() override { return CountIn(GetChildList()); }
  OAction* GetChildAt(int32_t index) override { return ChildIn(GetChildList(), index); }
  int32_t IndexOfChild(ooObj* child) override { return IndexIn(GetChildList(), child); }
  // The languages forward from the first, whatever is asked.
  ooIterator* NewChildIterator(ooKey* key, bool forward, int32_t start) override;
  // Out of the Language List; a deleted language goes to the trash.
  bool RemoveChild(ooObj* child, bool deleteIt) override;
  using OAction::RemoveChild;
  OAction* CreateNamedChild(const char* name) override;
  // A language (236) through AddLanguage; null for other classes.
  ooObj* CreateChild(int32_t classId) override;
  ooOrderedList* GetLanguageList();
  ooReferenceList* GetMenuTrackList();
  ooReferenceList* GetParentalList();

  // The bit this space has at the parental level, its key and its CMI:
  // 0 and null here; the video manager and the title sets answer.
  virtual uint8_t GetParentalBit(OParentalLevel* level);
  virtual OEncryptKey* GetEncryptKey();
  virtual OCmi* GetCMI();
  // "Menu<%s>" with the Name.
  virtual MString GetQualifiedName();

  // ---- languages ----------------------------------------------------------------
  ooIterator* NewLanguageIterator(ooKey* key, bool forward, int32_t start);
  int32_t GetLanguageCount();
  OLanguage* FindLanguage(const MString& name);
  // Reports a name already used.
  bool CanAddLanguage(const MString& name);
  bool AddLanguage(OLanguage* language);
  OLanguage* CreateLanguage(const MString& name);
  // The language with the most streams of a kind (1 audio, 11 sub-picture
  // streams, 12 sub-picture languages).
  OLanguage* GetReferenceLanguage(int32_t kind);
  OLanguage* GetAudioReferenceLanguage() { return GetReferenceLanguage(1); }
  // The audio reference language's program chain with the most audio
  // streams; null when none.
  OAction* GetAudioReferencePGC();
  // Audio stream 0 of the reference program chain into `stream` (left as
  // it was without one); true.
  bool GetReferenceAudioStream(OAudioStream*& stream);
  // The first audio asset of that stream, or null; true.
  bool GetMenuReferenceAudioData(ooObj*& data, bool check);

  // ---- menu tracks ----------------------------------------------------------------
  bool AddMenuTrack(ooObj* track, bool check);
  void RemoveMenuTrack(ooObj* track);
  void RemoveAllMenuTracks();
  int32_t GetMenuTrackCount();
  // 0-based; null out of range.
  ooObj* GetMenuTrackAt(int32_t index);
  bool IsMenuTrackAbsent(ooObj* track);
  bool MoveMenuTrack(ooObj* track, int32_t index);
  ooIterator* NewMenuTrackIterator(ooKey* key, bool forward, int32_t start);
  bool MenuHasLine21Field1(bool withFiles);
  bool MenuHasLine21Field2(bool withFiles);
  // 0 4:3, 1 16:9, 2 4:3 pan-scan; 3 without a menu track.
  int32_t GetMenuAspectRatio();
  // 0 NTSC, 1 PAL; 2 without menu video.
  int32_t GetMenuResolution();
  // The first menu track's display mode; 4 without a menu track.
  int32_t GetMenuDisplayMode();
  // The menu video's letterbox flag is editable with a first menu track
  // that is not 16:9.
  bool CanEditMenuLetterbox();
  bool ClearMenuTracksMultiplexed();
  // Every track of the list with captions must carry the fields
  // expected; each one that does not draws an error per field.
  bool CheckLine21Consistency(ooReferenceList* tracks, bool field1, bool field2, message_action_t target);
  // Adds a program chain's share to the running PGC information size (a
  // block adds nothing); false when a cell reaches past two sectors.
  bool AccountPGC(OAction* child, int32_t& size, message_action_t target);

  // ---- parental management ------------------------------------------------------------
  bool SetParentalLevel(OParentalLevel* level);
  OParentalLevel* FindParentalLevel(const MString& countryName);
  ooIterator* NewParentalIterator(ooKey* key, bool forward, int32_t start);
  uint16_t GetParentalMask();

  // ---- object-layer and property overrides ------------------------------------------
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override;
  bool CanAddChild(ooObj* container, int32_t classId) override;
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  bool CheckSelf(message_action_t target) override;

 private:
  // "Add Language..." with the name.
  bool AddLanguageNamed(const MString& name);
  bool CheckDtsMenuAudio(message_action_t target);
  bool CheckMenuAudio(message_action_t target);
  bool CheckPGCInformationSize(message_action_t target);

  TZuzIDSwizzler<ooObj> mLanguageList;
  TZuzIDSwizzler<ooObj> mMenuTrackList;
  TZuzIDSwizzler<ooObj> mParentalList;
};
