// The loop and branch wizard bridges: they turn the tracks a wizard of the
// wizards library collected (an SWizardTracks record) into project content
// in one title: data objects for the chosen files (or place holders),
// tracks with their audio, sub-picture and highlight streams, one program
// chain per track, and the next-PGC links between the chains. The first
// list plays first; the loop bridge closes the second list into a ring,
// the branch bridge makes a tree of menus whose buttons link to the
// branches, each of which returns to its menu.
//
// The objects made are handed back as counted references: the object
// layer holds only the latest object made for a thread.
//
// A bridge lives for one wizard run, on the engine thread: the caller sets
// the title and the record (which the wizard object owns and keeps until
// after the bridge is gone), calls Run and destroys the bridge. Nothing is
// reported: a track whose data, track or chain cannot be made is skipped,
// and links are made only between chains that exist.
#pragma once

#include <cstdint>

#include "Duration.h"
#include "ZuzSwizzler.h"

class CWizardTrack;
class OAction;
class OHighlightPlay;
class OPGC;
class OTitle;
class OTrack;
class ooObj;
struct SWizardTracks;

class CWizardInterface {
 public:
  // The diagram steps the branch tree is laid out by.
  static constexpr int32_t kColumnStep = 120;
  static constexpr int32_t kRowStep = 80;
  // The menu buttons: columns of this many, placed from (30, 30) by these
  // steps, each area this size.
  static constexpr int32_t kButtonsPerColumn = 6;
  static constexpr int32_t kButtonOrigin = 30;
  static constexpr int32_t kButtonColumnStep = 90;
  static constexpr int32_t kButtonRowStep = 65;
  static constexpr int32_t kButtonWidth = 60;
  static constexpr int32_t kButtonHeight = 50;

  CWizardInterface();
  // Releases the title and the last first-list chain.
  virtual ~CWizardInterface();
  CWizardInterface(const CWizardInterface&) = delete;
  CWizardInterface& operator=(const CWizardInterface&) = delete;

  void SetTitle(OTitle* title);
  // The record is not owned.
  void SetTracks(SWizardTracks* tracks) { mTracks = tracks; }
  // Build, only when both the title and the record are set.
  void Run();

  // The first list: one chain per track of the first root, in order, each
  // linked to the next; the last is kept.
  virtual void Build();

  // ---- the steps the bridges share -------------------------------------------------
  // The asset a track plays: made from its video file, else a place
  // holder "Video" (video track) or "Still" (any other type) with the
  // data-editor defaults; null when nothing could be made.
  TZuzSwizzler<ooObj> CreateMainData(CWizardTrack& track);
  // Made from the audio file, with the defaults, in the data root; null
  // without a file or when it could not be made.
  TZuzSwizzler<ooObj> CreateAudioData(CWizardTrack& track);
  // Made from the sub-picture file, else a place holder "Subpicture" of
  // the record's standard.
  TZuzSwizzler<ooObj> CreateSubPicData(CWizardTrack& track);
  // The track of the wizard track with its audio and menu; null when its
  // data or the track cannot be made.
  TZuzSwizzler<OTrack> CreateTrackForWizardTrack(CWizardTrack& track);
  // The track's chain appended to the title; null when there is none.
  TZuzSwizzler<OPGC> CreatePGCForWizardTrack(CWizardTrack& track);
  // a's next chain := b, when both are there.
  static void LinkNext(OPGC* a, OPGC* b);
  // Adds the n buttons of a menu to the highlight, in columns of six,
  // linked up and down.
  static void CreateMenuButtons(OHighlightPlay* highlight, int32_t count);

  OTitle* GetTitle() const;
  SWizardTracks* GetTracks() const { return mTracks; }
  OPGC* GetLastFirstListPGC() const;

 protected:
  resolution_t GetStandard() const;

 private:
  // A sub-picture stream, its data and a play at the track's start;
  // the play's start in the track, or false when no play was made.
  bool AddSubPicture(OTrack* track, ooObj* mainData, CWizardTrack& wizardTrack, CTimecode& start);

  TZuzSwizzler<OTitle> mTitle;
  SWizardTracks* mTracks = nullptr;
  TZuzSwizzler<OPGC> mLastPGC;
};

class CLoopWizardInterface : public CWizardInterface {
 public:
  // The first list, then the loop: its chains in a ring (a single chain
  // to itself), entered from the last first-list chain; the title
  // arranges its children.
  void Build() override;
};

class CBranchWizardInterface : public CWizardInterface {
 public:
  // The first list, then the tree of the second root below and right of
  // its last chain (or of the title), entered from that chain.
  void Build() override;

  // The node's chain at (x, y), x moved one column on; its children one
  // row down, each a button of the node's menu linking to it, and each
  // returning to the node. Null when the node's chain cannot be made.
  TZuzSwizzler<OPGC> BuildBranchNode(CWizardTrack& track, int32_t& x, int32_t& y);
};
