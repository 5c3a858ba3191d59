// The containers of an older workstation script's domains. The video
// manager and the title and menu domains of every title set each have a
// track container (MData) and an action container (MTitleAction for the
// titles of a title set, MMenuAction for menu languages). A container's
// kind is the scope code of what it adopts:
//
//   1 video-manager tracks     2 video-manager languages
//   3 title tracks of a set    4 titles of a set
//   5 menu tracks of a set     6 menu languages of a set
//
// During the script check a container takes the objects that its name
// list names out of the root's lists (the first of that name and scope,
// under its title set for kinds 3 to 6), owns them from then on and checks
// them; during the conversion it runs the passes of its titles and
// languages. Containers have no keywords: their name lists are members of
// the root and of the title sets.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MObj.h"
#include "MStringList.h"

class MImpose;
class MLanguage;
class MScene;
class MTrack;
class MVideoTitle;
class MVolManager;
class MVTS;
class OTrackGroup;
class OVTS;
class OVideoSpace;

class MData : public MDVDCont {
 public:
  // An empty container of the root's domain (owner none, kind 1) or of a
  // title set's (kind 3 or 5).
  MData(MVolManager* root, MVTS* owner, int32_t kind);
  ~MData() override;

  // Adopts the named tracks in list order and links each one's main
  // blocks; a name without its track reports "Track(%s) does not found"
  // on the Import page: false, as at the first track that fails.
  bool AdoptTracks(MVolManager& root);
  int32_t AddTrack(std::unique_ptr<MTrack> track);
  // The first scene of that name in the tracks' main blocks, in track
  // order; none otherwise.
  MScene* FindScene(const MString& name);

  // Turns the tracks that are not angles of another track into project
  // tracks of the folder; false at the first that fails.
  bool ConvertTracks(OTrackGroup* folder);
  // Gives the converted tracks to a video space's menus or a title set's
  // titles with the domain's display mode (0 pan-scan and letterbox,
  // 1 pan-scan, 2 letterbox); false at the first track that fails.
  bool LinkMenuTracks(OVideoSpace* space, int32_t displayMode);
  bool LinkTitleTracks(OVTS* titleSet, int32_t displayMode);

  MStringList& GetTrackNames() { return mTrackNames; }
  int32_t GetTrackCount() const { return static_cast<int32_t>(mTracks.size()); }
  // 0-based; null out of range.
  MTrack* GetTrack(int32_t index) const;
  MVolManager* GetRoot() const { return mRoot; }
  MVTS* GetOwner() const { return mOwner; }

 private:
  MVolManager* mRoot;
  MVTS* mOwner;
  MStringList mTrackNames;
  std::vector<std::unique_ptr<MTrack>> mTracks;
};

class MActionCont : public MDVDCont {
 public:
  MActionCont(MVolManager* root, MVTS* owner, int32_t kind);
  ~MActionCont() override;

  // The title set's name; empty for the video manager.
  MString GetOwnerName() const;
  // The track container of the same domain: the video manager's for kind
  // 2, the owner's title data for 4, its menu data for 6; none otherwise.
  MData* GetDataContainer() const;
  // Takes every overlay of this container's scope (under its title set
  // for kinds 3 to 6) out of the root's overlays, in the order found; true.
  bool CollectOverlays(MVolManager& root);
  void AddOverlay(std::unique_ptr<MImpose> overlay);

  int32_t GetOverlayCount() const { return static_cast<int32_t>(mOverlays.size()); }
  // 0-based; null out of range.
  MImpose* GetOverlay(int32_t index) const;
  MVolManager* GetRoot() const { return mRoot; }
  MVTS* GetOwner() const { return mOwner; }

 private:
  MVolManager* mRoot;
  MVTS* mOwner;
  std::vector<std::unique_ptr<MImpose>> mOverlays;
};

// The titles of a title set (kind 4).
class MTitleAction : public MActionCont {
 public:
  MTitleAction(MVolManager* root, MVTS* owner, int32_t kind);
  ~MTitleAction() override;

  // Collects the overlays, adopts the named titles in list order ("Title(%s)
  // does not found" on the Import page for a name without its title:
  // false), then checks every title's programs against the tracks of the
  // domain; false at the first failure.
  bool AdoptTitles(MVolManager& root);
  void AddTitle(std::unique_ptr<MVideoTitle> title);
  // Pass 1: a project title of each title's name in the title set ("Cannot
  // create Title(%s)" on the Import page when the title set refuses it:
  // false), then the title's own conversion. Pass 2: each title's link with
  // the project title it became (found through the element-name map: a
  // title not found fails). Pass 3: the links of the commands of each
  // title's program chains, the project title found as in pass 2. Each
  // pass stops with false at the first title that fails.
  bool ConvertTitles(OVTS* titleSet);
  bool LinkTitles(OVTS* titleSet);
  bool LinkTitleCommands(OVTS* titleSet);

  MStringList& GetTitleNames() { return mTitleNames; }
  int32_t GetTitleCount() const { return static_cast<int32_t>(mTitles.size()); }
  MVideoTitle* GetTitle(int32_t index) const;

 private:
  MStringList mTitleNames;
  std::vector<std::unique_ptr<MVideoTitle>> mTitles;
};

// The menu languages of the video manager (kind 2) or of a title set (6).
class MMenuAction : public MActionCont {
 public:
  MMenuAction(MVolManager* root, MVTS* owner, int32_t kind);
  ~MMenuAction() override;

  // As MTitleAction::AdoptTitles, with "Language(%s) does not found".
  bool AdoptLanguages(MVolManager& root);
  void AddLanguage(std::unique_ptr<MLanguage> language);
  // The passes of MTitleAction for languages of a video space (the video
  // manager or a title set), with "Cannot create Language(%s)".
  bool ConvertLanguages(OVideoSpace* space);
  bool LinkLanguages(OVideoSpace* space);
  bool LinkLanguageCommands(OVideoSpace* space);

  MStringList& GetLanguageNames() { return mLanguageNames; }
  int32_t GetLanguageCount() const { return static_cast<int32_t>(mLanguages.size()); }
  MLanguage* GetLanguage(int32_t index) const;

 private:
  MStringList mLanguageNames;
  std::vector<std::unique_ptr<MLanguage>> mLanguages;
};
