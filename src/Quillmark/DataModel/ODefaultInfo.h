// ODefaultInfo (215): the editors' default settings, owned by the root:
// the data editor's (ODefaultInfoDE) and the track editor's
// (ODefaultInfoTE), both owned ('hd').
#pragma once

#include "dmPersistentClass.h"

#include "ZuzIDSwizzler.h"

#include <cstdint>

class ODefaultInfoDE;
class ODefaultInfoTE;

inline constexpr int32_t kODefaultInfoClassId = 215;
inline constexpr uint32_t kODefaultInfoDataEditorId = 0x20C053FC;
inline constexpr uint32_t kODefaultInfoTrackEditorId = 0x20C053FD;

class ODefaultInfo : public ooObj {
  DM_PERSISTENT_CLASS(ODefaultInfo);

 public:
  // The settings of the database's root (made when missing).
  static ODefaultInfo* GetRoot(CZuzDatabaseBase* database);

  ODefaultInfoDE* GetDefaultInfoDE();
  ODefaultInfoTE* GetDefaultInfoTE();
  // The data-editor defaults when they are there; never made.
  ODefaultInfoDE* FindDefaultInfoDE();
  ODefaultInfoDE* GetDataEditorDefaults() { return GetDefaultInfoDE(); }
  ODefaultInfoTE* GetTrackEditorDefaults() { return GetDefaultInfoTE(); }
  // Both editors' defaults take the other's values (values only: each
  // side keeps its own parts).
  void CopyFrom(ODefaultInfo* other);
  // The record copy of any stored object stays callable.
  using ooObj::CopyFrom;

  // The fresh parts take their defaults.
  void InitNew() override;
  // Each part's contents; the parts are let go, their IDs kept.
  void DeleteContents() override;
  // 0 the data editor's defaults, 1 the track editor's, else null.
  ooObj* GetViewChild(int32_t index, int32_t view) override;
  void AddPropertyEntry(CPropertyEntry* group) override;

 private:
  TZuzIDSwizzler<ooObj> mDataEditor;
  TZuzIDSwizzler<ooObj> mTrackEditor;
};
