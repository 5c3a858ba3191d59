// ODVD (59): the root object of a project database. Every project file
// holds one; the version records, the root data and track folders, the
// scenario, the project information, the editor defaults and the colour
// palette list hang from it. The seven single parts are optional ('mb')
// and stay empty until asked for; the palette list is owned ('hd').
// Other parts of the program never keep the root: they ask for it by
// database (GetDVD) each time.
#pragma once

#include "dmPersistentClass.h"

#include "ooDataModelFaces.h"
#include "ooObj.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>
#include <string_view>

class OColorPalette;
class ODefaultInfo;
class OProjectInfo;
class OScenario;
class OVersion;
class ooOrderedList;

inline constexpr uint32_t kODVDCreatorVersionId = 0x20C01717;
inline constexpr uint32_t kODVDModifierVersionId = 0x20C01718;
inline constexpr uint32_t kODVDDataId = 0x20C0170C;
inline constexpr uint32_t kODVDTracksId = 0x20C0170D;
inline constexpr uint32_t kODVDScenarioId = 0x20C0170E;
inline constexpr uint32_t kODVDProjectInfoId = 0x20C0170F;
inline constexpr uint32_t kODVDSettingsId = 0x20C01710;
inline constexpr uint32_t kODVDColorPaletteListId = 0x20C01711;

class ODVD : public ooObj, public ODVDFace {
  DM_PERSISTENT_CLASS(ODVD);

 public:
  // The root of the database: found, or made, inserted and committed on
  // first use. Without a database, one process-wide root of no file.
  static ODVD* GetDVD(CZuzDatabaseBase* database);
  // The root of the database when it has one; never made.
  static ODVD* FindDVD(CZuzDatabaseBase* database);
  // The process-wide root lets go (at exit).
  static void ReleaseProcessRoot();
  // What the project document asks for, on the engine thread, when it sets
  // a project up or opens one: the root, its creator version, settings,
  // project information and scenario (with the default contents when
  // `fillScenario`), data and track folders (with the still streams of
  // the still tracks), the owned parts of the
  // settings, the project information and the scenario, the palette list
  // and the default palette.
  // Workers then find every part they need without a post. Commits.
  static ODVD* PrepareProject(CZuzDatabaseBase* database, bool fillScenario);

  // ---- the disc-root face ---------------------------------------------------
  OVersion* GetCreatorVersion() override;
  OVersion* GetModifierVersion() override;
  OColorPalette* CreateColorPalette(std::u16string_view name) override;
  void DeleteColorPalette(OColorPalette* palette) override;
  ooIterator* NewColorPaletteIterator(ooKey* key, bool forward, int32_t start) override;

  // ---- the parts ------------------------------------------------------------
  ooObj* GetData();
  ooObj* GetTracks();
  OScenario* GetScenario(bool fill);
  OProjectInfo* GetProjectInfo();
  ODefaultInfo* GetSettings();
  ooOrderedList* GetColorPaletteList();
  OColorPalette* FindColorPalette(std::u16string_view name);
  OColorPalette* GetDefaultPalette();
  // The part of the member as it is now, loaded by ID, never made.
  ooObj* LoadPart(uint32_t memberId);

  // ---- operations of the persistent object -----------------------------------
  ooObj* GetViewChild(int32_t index, int32_t view) override;
  ooObj* CreateChild(int32_t classId) override;
  // Every image asset (class 83), then every track (182), of the database
  // deletes its encoded files.
  void DeleteGeneratedFiles() override;
  bool CheckValidity(message_action_t target) override;
  bool CheckTree(message_action_t target) override;
  void AddPropertyEntry(CPropertyEntry* group) override;

 private:
  TZuzIDSwizzler<ooObj> mCreatorVersion;
  TZuzIDSwizzler<ooObj> mModifierVersion;
  TZuzIDSwizzler<ooObj> mData;
  TZuzIDSwizzler<ooObj> mTracks;
  TZuzIDSwizzler<ooObj> mScenario;
  TZuzIDSwizzler<ooObj> mProjectInfo;
  TZuzIDSwizzler<ooObj> mSettings;
  TZuzIDSwizzler<ooObj> mColorPaletteList;
};
