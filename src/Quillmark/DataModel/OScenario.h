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
  ooOrderedList* GetVTSList();
  ooOrderedList* GetParentalList();
  // The first-play and resume program chains as they are (never made).
  ooObj* GetFirstPGC();
  ooObj* GetResumePGC();
  // The same, made when missing: attached, named ("First PGC",
  // "__Resume()__"), marked changed and committed; a new first-play chain
  // is announced (0x20C069E7: its object ID first, as a pointer does not
  // fit the first value, the chain itself second). Null until the program chain
  // classes are registered.
  ooObj* CreateFirstPGC();
  ooObj* CreateResumePGC();

  // A new scenario's default contents.
  void InitDefaultScenario();
  OVideoMgr* GetVideoManager() { return GetVideoMgr(); }
  OVideoMgr* CreateVideoManager();
  void RemoveFirstPGC();

  // ---- title sets -----------------------------------------------------------------
  OVTS* FindVTS(const MString& name);
  int32_t CountVTS();
  // 1-based; null out of range.
  OVTS* GetVTS(int32_t number);
  ooIterator* NewVTSIterator(ooKey* key, bool forward, int32_t start);
  bool AddVTS(OVTS* vts);
  // The disc-wide limits of title sets and titles.
  bool CheckVTSAndTitleLimits();
  bool RemoveVTS(OVTS* vts);
  bool CanRemoveVTS(OVTS* vts);
  bool CheckVideoStandard(message_action_t target);

  // ---- parental countries ---------------------------------------------------------
  OParentalCountry* AddParentalCountry(const MString& name);
  void AssignDefaultParentalLevel(OParentalCountry* country);
  ooIterator* NewParentalCountryIterator(ooKey* key, bool forward, int32_t start);
  bool RemoveParentalCountry(OParentalCountry* country);
  OParentalCountry* FindParentalCountry(const MString& name);

  // ---- overrides ------------------------------------------------------------------------
  bool DeleteChild(ooObj* child) override;
  bool CanAddChild(ooObj* container, int32_t classId) override;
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
