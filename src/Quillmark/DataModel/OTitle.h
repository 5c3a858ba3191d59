// OTitle (237): a title of a title set: its user operations, its parts of
// title (an owned reference list of programs, in PTT order) and which of
// its audio and sub-picture streams are available, by policy or one by
// one.
#pragma once

#include "dmPersistentClass.h"

#include "ODomain.h"

#include "ZuzIDSwizzler.h"

#include "MString.h"

#include <cstdint>
#include <functional>

class MStringList;
class OCellAbstract;
class OPGC;
class ooIterator;
class ooKey;
class ooReferenceList;

inline constexpr int32_t kOTitleClassId = 237;
inline constexpr int32_t kOProgramClassId = 250;
inline constexpr int32_t kOTitleAudioStreamCount = 8;
inline constexpr int32_t kOTitleSubPicStreamCount = 32;
// The stream kind of a title's sub-picture streams as its availability
// policy and its title set's aspect ratio count them.
inline constexpr int32_t kStreamKindTitleSubPicture = 10;
// Sent to a program (0, 0): it is a part of title whose number may have
// changed; it is no longer a part of title.
inline constexpr int32_t kOTitlePTTNumberChanged = 0x20C05CD0;
inline constexpr int32_t kOTitlePTTRemoved = 0x20C05CD1;

class OTitle : public ODomain {
  DM_PERSISTENT_CLASS(OTitle);
  DM_PROPERTY_INTERFACE();

 public:
  // The domain's defaults and the Part of Title list (element class 250,
  // unsorted).
  void InitNew() override;
  int32_t GetDomainKind() override { return kDomainTitle; }

  int32_t GetUOP0() const { return mUOP0; }
  int32_t GetUOP1() const { return mUOP1; }
  ooReferenceList* GetPartOfTitleList();
  int32_t GetAudioPolicy() const { return mAudioPolicy; }
  int32_t GetSubPicPolicy() const { return mSubPicPolicy; }
  // Stream n (0-based); false out of range.
  bool IsAudioStreamAvailable(int32_t stream) const;
  bool IsSubPicStreamAvailable(int32_t stream) const;

  // ---- numbering and the parts of title ----------------------------------------
  // The title's number on the disc (1-based); -1 without a title set.
  int32_t GetTitleNumber();
  static OTitle* FindTitleByName(CZuzDatabaseBase* database, const MString& name);
  static OTitle* GetTitleByNumber(CZuzDatabaseBase* database, int32_t number);
  ooReferenceList* GetPTTList() { return GetPartOfTitleList(); }
  ooIterator* NewPTTIterator(ooKey* key, bool forward, int32_t start);
  int32_t GetPTTCount();
  // PTT n (1-based); null out of range.
  OAction* GetPTT(int32_t number);
  // 1-based; 0 when the program is no PTT.
  int32_t GetPTTNumber(ooObj* program);
  OAction* FindPTTByName(const MString& name);
  void GetPTTNames(MStringList& names);
  bool AddPTT(ooObj* program, bool check);
  bool InsertPTT(ooObj* program, int32_t number, bool check);
  bool SetPTTNumber(ooObj* program, int32_t number, bool check);
  bool PlacePTTAt(ooObj* program, ooObj* atProgram);
  bool AddPTTChecked(ooObj* program) { return AddPTT(program, true); }
  bool RemovePTTChecked(ooObj* program) { return RemovePTT(program, true); }
  bool RemovePTT(ooObj* program, bool check);
  bool RemoveAllPTTs();
  bool SetAllProgramsAsPTT();
  bool CanAddPTT(ooObj* program);
  bool CanRemovePTT(ooObj* program);
  bool IsOneSequentialPGC();
  // The title's only program chain when it plays its programs in order
  // and links nowhere (no block); null otherwise. Unlike
  // IsOneSequentialPGC its parts of title may differ from its programs:
  // a chain back from random play has lost all but its first.
  OPGC* GetOnlySequentialPGC();

  // ---- user operations and stream availability -------------------------------
  // The setters answer whether the value changed.
  bool SetUOP0(int32_t value);
  bool SetUOP1(int32_t value);
  int32_t GetAudioAvailabilityFlagPolicy() const { return mAudioPolicy; }
  bool SetAudioAvailabilityFlagPolicy(int32_t value);
  int32_t GetSubpictureAvailabilityFlagPolicy() const { return mSubPicPolicy; }
  bool SetSubpictureAvailabilityFlagPolicy(int32_t value);
  bool IsSubpictureStreamAvailable(int32_t stream) const { return IsSubPicStreamAvailable(stream); }
  bool SetAudioStreamAvailable(int32_t stream, bool available);
  bool SetSubpictureStreamAvailable(int32_t stream, bool available);

  // ---- streams, program chains and commands ------------------------------------
  int32_t GetStreamCount(int32_t kind);
  int32_t GetAudioStreamCount() { return GetStreamCount(1); }
  int32_t GetTitleSubpictureStreamCount() { return GetStreamCount(10); }
  int32_t GetSubpictureStreamCount() { return GetStreamCount(11); }
  int32_t GetSubpictureLanguageCount() { return GetStreamCount(12); }
  OAction* GetReferencePGC(int32_t kind);
  // 0 4:3, 1 16:9, 2 4:3 pan-scan, 3 without a title track.
  int32_t GetTitleSetAspectRatio();
  uint16_t GetParentalMask();
  int32_t GetMaxAngleCount();
  int64_t GetTotalFrames();
  bool HasCellCommandJumps(bool withLink);
  bool HasPrePostCommandJumps(bool withLink);
  bool HasButtonCommandJumps(bool withLink, bool forcedOnly);
  bool HasLinkJumpCallInCellsOrForcedButtons();
  bool HasJumpCallCommands();
  bool HasLinkJumpCallInButtons();
  bool HasLinkJumpCallCommands();

  // ---- domain and object-layer overrides ----------------------------------------------
  void LinkObject(ooObj* object, uint32_t id, int32_t value) override;
  // The domain's check, unbroken availability flags, equal angle counts.
  bool CheckChildren(message_action_t target) override;
  // A one-sequential-PGC title plays no scene in two cells (a warning).
  bool CheckSelf(message_action_t target) override;
  int32_t ValidateMenuID(OAction* pgc, int32_t menuId) override;
  void OnMenuIDChanged(OAction* pgc) override;
  void OnPGCAdded(OAction* pgc) override;
  // Numbered across the title set's titles.
  OAction* GetPGCByNumber(int32_t number) override;
  void OnPGCRemoved(OAction* pgc) override;
  OAction* FindPGCByMenuID(int32_t menuId) override;
  // Video tracks, still tracks and scenes make program chains here.
  bool AcceptsClass(int32_t classId) override;
  // "Title:<name>", with the flag followed by a space and the title set's.
  MString GetQualifiedName(bool withParent);
  MString GetQualifiedName() override { return GetQualifiedName(true); }

 private:
  // An error on the default page, the program's name filling %s.
  void RefusePTT(const char16_t* format, ooObj* program = nullptr);
  void NotifyPTTNumbers();
  // Every program chain, a block's one by one; every cell entry of them.
  void ForEachPGC(const std::function<void(OPGC*)>& visit);
  bool CheckSequentialFlags(message_action_t target);
  bool CheckAngleCounts(message_action_t target);
  bool CheckSceneUse(message_action_t target);
  void ForEachCellEntry(const std::function<void(OCellAbstract*)>& visit);
  // How the title set's aspect ratio counts the title's sub-picture
  // streams: kStreamKindSubPicture for 4:3, kStreamKindSubPictureLanguage
  // for 16:9 and pan-scan, 0 (none) without title video.
  int32_t SubPictureKindOfAspect();

  int32_t mUOP0 = 0;
  int32_t mUOP1 = 0;
  TZuzIDSwizzler<ooObj> mPartOfTitle;
  int32_t mAudioPolicy = 0;
  int8_t mAudioStreams[kOTitleAudioStreamCount] = {1, 1, 1, 1, 1, 1, 1, 1};
  int32_t mSubPicPolicy = 0;
  int8_t mSubPicStreams[kOTitleSubPicStreamCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                     1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};
