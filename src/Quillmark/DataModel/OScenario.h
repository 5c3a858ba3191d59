// OScenario (271): the navigation scenario of a project, owned by the
// root: the video manager (owned), the first-play and resume program
// chains (optional, made when asked for), the title sets in disc order and
// the parental-management countries (owned ordered lists).
#pragma once

#include "dmPersistentClass.h"

#include "OAction.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class OVideoMgr;
class ooOrderedList;

class OParentalCountry;
class OVTS;
class ooIterator;
class ooKey;

inline constexpr int32_t kOScenarioClassId = 271;
inline constexpr int32_t kOFirstPGCClassId = 243;
inline constexpr int32_t kOResumePGCClassId = 246;
inline constexpr uint32_t kOScenarioFirstPGCId = 0x20C069E6;
inline constexpr uint32_t kOScenarioResumePGCId = 0x20C069F2;
inline constexpr int32_t kOScenarioFirstPGCCreated = 0x20C069E7;
inline constexpr int32_t kOScenarioFirstPGCRemoved = 0x20C069E8;
inline constexpr uint32_t kOScenarioVideoManagerId = 0x20C069DC;
inline constexpr uint32_t kOScenarioVTSListId = 0x20C069F0;
inline constexpr uint32_t kOScenarioParentalListId = 0x20C069F1;

class OScenario : public OAction {
  DM_PERSISTENT_CLASS(OScenario);
  DM_PROPERTY_INTERFACE();

 public:
  // The scenario of the database's root, made when missing (with the
  // default contents when `fill`); a stored one whatever the flag.
  static OScenario* GetScenario(CZuzDatabaseBase* database, bool fill);

  // The VTS List takes element class 234 (unsorted), the Parental List
  // element class 220.
  void InitNew() override;

  OVideoMgr* GetVideoMgr();
  ooOrderedList* GetParentalList();
  // The resume program chain as it is (never made).
  ooObj* GetResumePGC();
  // The same, made when missing: attached, named "__Resume()__", marked
  // changed and committed. Null until the program chain classes are
  // registered.
  ooObj* CreateResumePGC();

  // A new scenario's default contents: the first-play program chain, the
  // video manager, "VTS_1" with "Title_1", and a first-play jump to it.
  void InitDefaultScenario();
  // Made and attached when missing (a stored scenario without one too).
  OVideoMgr* GetVideoManager() { return GetVideoMgr(); }

  // ---- title sets -----------------------------------------------------------------
  // By Name; null when none.
  OVTS* FindVTS(const MString& name);
  int32_t CountVTS();
  // 1-based; null out of range.
  OVTS* GetVTS(int32_t number);

  // ---- the scenario's own operations, in slot order -------------------------------
  // Within the limits: appended to the VTS List, its key and CMI added.
  virtual bool AddVTS(OVTS* vts);
  // The disc-wide limits of 99 title sets and 99 titles (the error on the
  // default page when refused).
  virtual bool CheckVTSAndTitleLimits();
  virtual void OnVTSAdded(OVTS* vts);
  // Out of the VTS List (its key and CMI first) unless it is the last one;
  // the title set itself stays as it is.
  virtual bool RemoveVTS(OVTS* vts);
  virtual bool CanRemoveVTS(OVTS* vts);
  virtual void OnVTSRemoved(OVTS* vts);
  virtual ooOrderedList* GetVTSList();
  virtual ooIterator* NewVTSIterator(ooKey* key, bool forward, int32_t start);
  // The first-play program chain as it is (never made).
  virtual ooObj* GetFirstPGC();
  // Made when missing: attached, named "First PGC", marked changed,
  // committed and announced (0x20C069E7: its object ID first, as a
  // pointer does not fit the first value, the chain itself second).
  virtual ooObj* CreateFirstPGC();
  // To the trash, marked, committed and announced (0x20C069E8 as above).
  virtual void RemoveFirstPGC();
  // NTSC and PAL not mixed over the video manager's menus and the title
  // sets; every offending title set reported on the page.
  virtual bool CheckVideoStandard(message_action_t target);

  // ---- parental countries ---------------------------------------------------------
  OParentalCountry* AddParentalCountry(const MString& name);
  void AssignDefaultParentalLevel(OParentalCountry* country);
  ooIterator* NewParentalCountryIterator(ooKey* key, bool forward, int32_t start);
  bool RemoveParentalCountry(OParentalCountry* country);
  OParentalCountry* FindParentalCountry(const MString& name);

  // ---- navigation overrides -------------------------------------------------------
  // The title sets are the children.
  ooList* GetChildList() override;
  ooIterator* NewChildIterator(ooKey* key, bool forward, int32_t start) override;
  int32_t GetChildCount() override;
  // A title set's place in the VTS List (-1 for anything else), so that
  // moving a title set to its first place is not taken for no move.
  int32_t IndexOfChild(ooObj* child) override;
  bool HasChildren() override { return true; }
  // The title set's key and CMI move with it to the same index.
  void MoveChild(OAction* child, int32_t index) override;
  // The video manager, the first-play program chain, then the title sets.
  void ArrangeChildren(int32_t& column) override;
  int32_t GetRightmostLeft() override;

  // ---- object layer overrides -----------------------------------------------------
  ooObj* GetViewChild(int32_t index, int32_t view) override;
  // A title set leaves through RemoveVTS and is discarded when it left; the
  // first-play program chain through RemoveFirstPGC.
  bool DeleteChild(ooObj* child) override;
  bool CanAddChild(ooObj* container, int32_t classId) override;
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  bool CheckChildren(message_action_t target) override;
  bool CheckSelf(message_action_t) override { return true; }
  CPropertyObject* CreateMaybeObject(uint32_t id) override;
  void AddCommands(ooObjectCommands* commands) override;
  bool DoCommand(MString& text, int32_t number) override;

 private:
  TZuzIDSwizzler<ooObj> mVideoMgr;
  TZuzIDSwizzler<ooObj> mFirstPGC;
  TZuzIDSwizzler<ooObj> mResumePGC;
  TZuzIDSwizzler<ooObj> mVTSList;
  TZuzIDSwizzler<ooObj> mParentalList;
};
