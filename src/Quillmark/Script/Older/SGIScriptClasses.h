// The script classes of an older workstation script: title sets, tracks
// and scenes, actions (titles, program chains, programs, cells, overlays,
// buttons), menu languages, button entries, the media files, and the
// sub-picture streams, pictures and display commands (parental records and
// program-chain blocks are in SGIParental.h, the action base in MAction.h,
// titles and menu languages in MVideoTitle.h, program chains in MPGC.h,
// programs and cells in MProgram.h, overlays and buttons in MImpose.h,
// the video, still and audio blocks in MVideo.h, MStill.h and MAudio.h,
// the sub-picture sets and their streams in MSubPicSet.h, the subtitles
// in MSubTitle.h, the tracks in MTrack.h, their main blocks in MMainVideo.h
// and the scenes in MScene.h, each with its own block). Each has its element kind
// and its scope rule. The title set reads its own block (MVTS.cpp) and
// every action the "Visible" flag; any other class reads only the keywords
// of its bases, and the steps the containers run on it (adoption checks,
// conversion and link passes) succeed without doing anything, until the
// class gets its own block.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MAction.h"
#include "MAudio.h"
#include "MDataFile.h"
#include "MElement.h"
#include "MImpose.h"
#include "MMainVideo.h"
#include "MObj.h"
#include "MPGC.h"
#include "MProgram.h"
#include "MScene.h"
#include "MStill.h"
#include "MSubPicSet.h"
#include "MSubTitle.h"
#include "MTrack.h"
#include "MVideo.h"
#include "MVideoTitle.h"
#include "SGIDiscAttributes.h"
#include "SGIParental.h"

class CSGIScriptFile;
class MData;
class MMenuAction;
class MTitleAction;
class MVolManager;
class OScenario;
class OVTS;

// ---- title sets -----------------------------------------------------------------

// A title set: its attribute record, its parental records and levels, and
// the four containers of its domains: title data (3), title actions (4),
// menu data (5) and menu actions (6).
class MVTS : public MElement {
 public:
  explicit MVTS(MVolManager* root);
  ~MVTS() override;

  // The keywords of a "VTS" block after "IconPosition".
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // The "AudioStream", "SubpictureStream" and "Parental" sub-blocks: 1, or
  // 0 after a report.
  int32_t ReadAudioStream(CSGIScriptFile& file);
  int32_t ReadSubpictureStream(CSGIScriptFile& file);
  int32_t ReadParental(CSGIScriptFile& file);
  // Appends a record of the country's symbol and the eight levels.
  void AddParentalRecord(const MString& countryName, const int16_t (&levels)[MParentalList::kLevelCount]);

  // The script check of the four containers: title data, menu data, title
  // actions, menu actions; false at the first that fails.
  bool CheckContainers();
  // Names the project title set, converts the menu then the title actions
  // into it, and gives it the parental level of the first "VTSParental"
  // pair (a country or level the scenario lacks changes nothing).
  bool Convert(OVTS* titleSet, OScenario* scenario);
  // Links the menu then the title actions, then sets the title set's
  // attributes that the record holds for it.
  bool Link(OVTS* titleSet);
  bool LinkSecondPass(OVTS* titleSet);

  CVTSAttr& GetAttributes() { return mAttributes; }
  int32_t GetParentalRecordCount() const { return static_cast<int32_t>(mParentalRecords.size()); }
  MParentalList* GetParentalRecord(int32_t index) const { return mParentalRecords[index].get(); }
  CCountryLevelList& GetVTSParental() { return mVTSParental; }

  MData* GetTitleData() { return mTitleData.get(); }
  MTitleAction* GetTitleAction() { return mTitleAction.get(); }
  MData* GetMenuData() { return mMenuData.get(); }
  MMenuAction* GetMenuAction() { return mMenuAction.get(); }

 private:
  CVTSAttr mAttributes;
  std::vector<std::unique_ptr<MParentalList>> mParentalRecords;
  CCountryLevelList mVTSParental;
  std::unique_ptr<MData> mTitleData;
  std::unique_ptr<MTitleAction> mTitleAction;
  std::unique_ptr<MData> mMenuData;
  std::unique_ptr<MMenuAction> mMenuAction;
  MVolManager* mRoot;
};
