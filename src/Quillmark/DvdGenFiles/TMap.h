// C_TMAP: the time map of one program chain of a title (VTS_TMAP). A title
// that is one sequential chain collects the VOB units of its scenes in
// playing order, chooses a time unit (seconds per entry, so that at most
// 2048 entries are made) and points an entry at the unit playing at each
// multiple of it; every other chain gets an empty map (time unit 0, no
// entries). Layout: TMU (1), reserved (1), number of entries (2,
// big-endian), then the 4-byte entries.
#pragma once

#include <string>
#include <vector>

#include "DvdGenFilesCommon.h"
#include "LinkNode.h"
#include "ScenarioView.h"

class CLayoutVideoAttr;
class C_MapEntryTab;
class C_TMapVobUnitList;
class C_VobSet;
class MFile;

class C_TMAP : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  // Television systems of GetFrame and the time unit.
  enum { kNtsc = 0, kPal = 1 };

  C_TMAP() = default;
  ~C_TMAP() override;

  // Names the map after the title and collects the scenes of its first
  // chain (a chain block there is refused), then builds the map: 0 or a
  // negative status.
  int UploadFromDB(TitleHandle title, const C_VobSet* vobSet, CLayoutVideoAttr* tvSystem);
  void SetTitleName(const std::string& name) { mTitleName = name; }
  const std::string& GetTitleName() const { return mTitleName; }
  // The VOB set whose units the scenes are found among (not owned).
  void SetVobSet(const C_VobSet* set) { mVobSet = set; }
  // 0 NTSC (30 frames a second), 1 PAL (25).
  void SetResolution(int resolution) { mResolution = resolution; }
  int AddSceneName(const std::string& scene);
  // Collects the units, sets the time unit and makes the entries: 0 or a
  // negative status. A resolution that is neither NTSC nor PAL is
  // reported and leaves the map empty.
  int Upload();
  // 4 + 4 per entry.
  int GetSize() const;
  // The start offset in the table and the header from the time unit and
  // the entries.
  void SetHeader(int offset);
  // The layout-log lines, the header and the entries: the bytes written or
  // a negative status.
  int Write(MFile& file);

  // Frames of the units that are not passed over; -1 (with an error)
  // without units.
  int GetTotalFrame() const;
  // The frame index of a time in whole seconds (time 0 is index 0); -1
  // (with an error) for a resolution that is neither NTSC nor PAL.
  static int GetFrame(int seconds, int resolution);
  int SetTimeUnit();
  int UploadTMapList();

  int GetTimeUnit() const { return mTimeUnit; }
  int GetPlannedEntries() const { return mPlannedEntries; }
  int GetEntryCount() const { return mEntryCount; }
  int GetStartOffset() const { return mStartOffset; }
  const unsigned char* GetHeader() const { return mHeader; }
  const std::vector<std::string>& GetSceneNames() const { return mSceneNames; }
  C_MapEntryTab* GetFirstEntry() const { return mEntryHead; }
  C_TMapVobUnitList* GetFirstNode() const { return m_pTMapVobUnitHead; }
  C_TMAP* Next() const { return dynamic_cast<C_TMAP*>(GetNext()); }

 private:
  int CollectUnits();

  std::string mTitleName;
  std::vector<std::string> mSceneNames;
  int mStartOffset = 0;
  int mTimeUnit = 0;
  int mPlannedEntries = 0;
  int mEntryCount = 0;
  unsigned char mHeader[4] = {};
  C_MapEntryTab* mEntryHead = nullptr;
  C_MapEntryTab* mEntryTail = nullptr;
  C_TMapVobUnitList* m_pTMapVobUnitHead = nullptr;
  C_TMapVobUnitList* m_pTMapVobUnitTail = nullptr;
  const C_VobSet* mVobSet = nullptr;
  int mResolution = kNtsc;
  CLayoutVideoAttr* mTvSystem = nullptr;
};
