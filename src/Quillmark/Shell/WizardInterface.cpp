// The loop and branch wizard bridges.
#include "WizardInterface.h"

#include <vector>

#include "CreateDataEdit.h"
#include "NVCommand.h"
#include "NVCommandList.h"
#include "OCell.h"
#include "OData.h"
#include "ODefaultInfoDE.h"
#include "OHighlightPlay.h"
#include "OImage.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OPoint.h"
#include "OStill.h"
#include "OStillTrack.h"
#include "OSubPic.h"
#include "OTitle.h"
#include "OTrack.h"
#include "OTrackDataStream.h"
#include "OTrackGroup.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "QuillmarkWizards.h"
#include "WizardTrack.h"
#include "dmListReads.h"
#include "ooList.h"

namespace {

// The sub-picture stream's display mode for the main data's aspect ratio
// (4:3, 16:9, 4:3 pan-scan); -1 keeps the stream's default.
int32_t DisplayModeForAspect(int32_t aspectRatio) {
  // The results are display-mode bits: 3 is wide (1) plus letterbox (2), and 5 is wide (1) plus
  // pan-scan (4).
  switch (aspectRatio) {
    case 0:
      return 0;
    case 1:
      return 3;
    case 2:
      return 5;
    default:
      return -1;
  }
}

// An empty path is how a wizard track says that no file was chosen; depending on the stream,
// callers then make a placeholder or leave it out.
bool HasFile(MFileSpecWin& file) { return !file.GetFilePath().IsEmpty(); }

// The children of a wizard track, in order.
std::vector<CWizardTrack*> ChildrenOf(CWizardTrack& track) {
  // Wizard tracks count from 1, and missing ones are skipped, so an index into the result need not
  // be the track's position less one.
  std::vector<CWizardTrack*> children;
  for (int32_t i = 1; i <= track.GetCount(); ++i)
    if (CWizardTrack* child = track.GetTrackAt(i)) children.push_back(child);
  return children;
}

// The first menu of the chain's cell 1; null when there is none.
OMenu* FirstMenuOf(OPGC* chain) {
  // Cells are numbered from 1, but the menu list is indexed from 0. The chain itself must not be
  // null.
  auto* cell = dynamic_cast<OCell*>(chain->GetCellByNumber(1));
  ooOrderedList* menus = cell ? cell->GetMenuList() : nullptr;
  if (!menus) return nullptr;
  for (int32_t i = 0; i < menus->GetCount(); ++i)
    if (auto* menu = dynamic_cast<OMenu*>(menus->GetObjectAt(i))) return menu;
  return nullptr;
}

}  // namespace

// ---- CWizardInterface -----------------------------------------------------------------------

CWizardInterface::CWizardInterface() = default;

CWizardInterface::~CWizardInterface() {
  mTitle.Clear();
  mLastPGC.Clear();
}

void CWizardInterface::SetTitle(OTitle* title) { mTitle = title; }
OTitle* CWizardInterface::GetTitle() const { return mTitle.Get(); }
OPGC* CWizardInterface::GetLastFirstListPGC() const { return mLastPGC.Get(); }

void CWizardInterface::Run() {
  // Build and its overrides use the title and the tracks without testing them, so this is the test
  // they depend on.
  if (mTitle && mTracks) Build();
}

resolution_t CWizardInterface::GetStandard() const { return mTracks ? mTracks->resolution : kResolutionNTSC; }

TZuzSwizzler<ooObj> CWizardInterface::CreateMainData(CWizardTrack& track) {
  ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(mTitle->GetDatabase());
  // With a file, the maker decides between video and still, and the wizard's track type is not
  // asked. Only without a file does the type choose the class of the placeholder: video for
  // kTrackVideo, a still for the three other types.
  if (HasFile(track.GetVideoFileSpec())) {
    CreateDataEdit maker;
    return maker.CreateVideoOrStill(track.GetVideoFileSpec()).Get();
  }
  const bool video = track.GetTrackType() == kTrackVideo;
  TZuzSwizzler<ODataFile> holder(
      dynamic_cast<ODataFile*>(ooObj::CreateHeld(video ? kOVideoClassId : kOStillClassId)));
  if (!holder) return nullptr;
  holder->SetPlaceHolder(true);
  holder->SetName(video ? u"Video" : u"Still", true, false);
  if (defaults) defaults->ApplyDefaults(holder.Get());
  return holder.Get();
}

TZuzSwizzler<ooObj> CWizardInterface::CreateAudioData(CWizardTrack& track) {
  // Audio has no placeholder: without a file the result is null and the caller inserts nothing.
  if (!HasFile(track.GetAudioFileSpec())) return nullptr;
  CreateDataEdit maker;
  const CreateDataEdit::DataRef audio = maker.CreateAudio(track.GetAudioFileSpec());
  if (!audio) return nullptr;
  CZuzDatabaseBase* database = mTitle->GetDatabase();
  if (ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(database))
    defaults->ApplyDefaults(audio.Get());
  // The defaults are applied before the data joins the project's root group. Without a root group
  // the audio is still returned and can be used.
  if (ODataGroup* root = ODataGroup::GetRoot(database)) root->AddData(audio.Get());
  return audio.Get();
}

// Without a file an empty placeholder is made, so a menu with buttons can get its sub-picture
// before the artwork exists. Either way it is created for the wizard's video standard.
TZuzSwizzler<ooObj> CWizardInterface::CreateSubPicData(CWizardTrack& track) {
  if (HasFile(track.GetSubPicFileSpec())) {
    CreateDataEdit maker;
    return maker.CreateSubPicture(track.GetSubPicFileSpec(), GetStandard()).Get();
  }
  TZuzSwizzler<OSubPic> holder(OSubPic::Create(GetStandard()));
  if (!holder) return nullptr;
  holder->SetPlaceHolder(true);
  holder->SetName(u"Subpicture", true, false);
  return holder.Get();
}

// The start is written only on success, so the caller must test the result before using it to
// place a highlight.
bool CWizardInterface::AddSubPicture(OTrack* track, ooObj* mainData, CWizardTrack& wizardTrack,
                                     CTimecode& start) {
  const TZuzSwizzler<OSubPicStream> stream(track->CreateSubPicStream());
  if (!stream) return false;
  auto* picture = dynamic_cast<OMpegVideo*>(mainData);
  // Main data that is no MPEG video, such as a still, gives -1, and the stream keeps the mode it
  // was created with. A 16:9 video has aspect ratio 1 and gets mode 3.
  const int32_t mode = DisplayModeForAspect(picture ? picture->GetAspectRatio() : -1);
  if (mode >= 0) stream->SetDisplayMode(uint8_t(mode), false, false);
  const TZuzSwizzler<ooObj> data = CreateSubPicData(wizardTrack);
  if (!data) return false;
  const TZuzSwizzler<OPlayReference> play(stream->InsertPlay(data.Get(), track->GetStartTime(), true, true));
  if (!play) return false;
  // The time is read back from the play made, not taken from the track, so that the highlight
  // begins where the sub-picture really does.
  start = play->GetStartTimeInTrack();
  return true;
}

TZuzSwizzler<OTrack> CWizardInterface::CreateTrackForWizardTrack(CWizardTrack& wizardTrack) {
  const TZuzSwizzler<ooObj> heldData = CreateMainData(wizardTrack);
  ooObj* data = heldData.Get();
  // The track is created around its main data, so without data there is no track, and the caller
  // leaves this wizard track out.
  if (!data) return nullptr;
  const TZuzSwizzler<OTrackGroup> heldFolder(OTrackGroup::GetRoot(mTitle->GetDatabase()));
  OTrackGroup* folder = heldFolder.Get();
  if (!folder) return nullptr;
  const track_type_t type = wizardTrack.GetTrackType();
  TZuzSwizzler<OTrack> track;
  switch (type) {
    case kTrackStillMenu:
      track = OStillMenuTrack::CreateForData(folder, data);
      break;
    case kTrackSlideShow:
      track = OSlideShowTrack::CreateForData(folder, data);
      break;
    case kTrackStillShow:
      track = OStillShowTrack::CreateForData(folder, data);
      break;
    case kTrackVideo:
      track = OVideoTrack::CreateForData(folder, data);
      break;
  }
  if (!track) return nullptr;

  // Only video and slide show tracks take their audio here. If the file gives no data, the track
  // is kept without an audio play.
  if ((type == kTrackVideo || type == kTrackSlideShow) && HasFile(wizardTrack.GetAudioFileSpec())) {
    const TZuzSwizzler<OAudioStream> stream(track->CreateAudioStream());
    const TZuzSwizzler<ooObj> audio = CreateAudioData(wizardTrack);
    if (stream && audio) stream->InsertPlay(audio.Get(), track->GetStartTime(), true, true);
  }

  // A track with children becomes a menu: it gets a sub-picture, from a file or as a placeholder,
  // and a highlight with one button per child. Without children a sub-picture is added only when a
  // file was chosen, and no buttons are made. Still shows get neither.
  if (wizardTrack.GetAllowMenu() && type != kTrackStillShow) {
    const int32_t children = wizardTrack.GetCount();
    CTimecode start;
    if (children > 0) {
      // This has to come first, since it supplies the start time at which the highlight is
      // created.
      if (AddSubPicture(track.Get(), data, wizardTrack, start)) {
        const TZuzSwizzler<OHighlightStream> highlights(track->GetHighlightStream());
        const TZuzSwizzler<OPlayReference> made(highlights ? highlights->CreateHighlightAt(start) : nullptr);
        CreateMenuButtons(dynamic_cast<OHighlightPlay*>(made.Get()), children);
      }
    } else if (HasFile(wizardTrack.GetSubPicFileSpec())) {
      AddSubPicture(track.Get(), data, wizardTrack, start);
    }
  }
  return track;
}

// Buttons fill a column from top to bottom before the next one begins. If kButtonsPerColumn were
// 6, button 7, counted from 0, would land in column 7 / 6 = 1 and row 7 % 6 = 1.
void CWizardInterface::CreateMenuButtons(OHighlightPlay* highlight, int32_t count) {
  if (!highlight) return;
  for (int32_t i = 0; i < count; ++i) {
    const TZuzSwizzler<OButton> button(highlight->CreateButton(nullptr));
    // When a button cannot be made the loop ends, and the highlight keeps the buttons it has.
    if (!button) break;
    const int32_t column = i / kButtonsPerColumn, row = i % kButtonsPerColumn;
    // All three highlight areas of a button get the same rectangle, so it sits at the same place
    // whichever area is used.
    for (int32_t group = 0; group < 3; ++group) {
      const TZuzSwizzler<ORect> area(button->GetHighlightArea(group));
      if (!area) continue;
      area->SetLeft(int16_t(kButtonOrigin + kButtonColumnStep * column), true);
      area->SetTop(int16_t(kButtonOrigin + kButtonRowStep * row), true);
      area->SetWidth(int16_t(kButtonWidth), true);
      area->SetHeight(int16_t(kButtonHeight), true);
    }
  }
  // Linking comes after the loop because it needs the buttons to exist and to have their places.
  highlight->LinkButtons(2);
}

// Null from any stage means that this wizard track yields no chain; the Build functions then go on
// with the next one.
TZuzSwizzler<OPGC> CWizardInterface::CreatePGCForWizardTrack(CWizardTrack& wizardTrack) {
  const TZuzSwizzler<OTrack> track = CreateTrackForWizardTrack(wizardTrack);
  if (!track || !mTitle) return nullptr;
  return dynamic_cast<OPGC*>(mTitle->CreatePGCFromTrack(track.Get(), nullptr));
}

// Either side may be null, which lets the loop wizard link from an empty first list without a
// test.
void CWizardInterface::LinkNext(OPGC* a, OPGC* b) {
  if (a && b) a->SetNextPGC(b);
}

void CWizardInterface::Build() {
  std::vector<TZuzSwizzler<OPGC>> chains;
  for (CWizardTrack* track : ChildrenOf(mTracks->firstRoot))
    if (TZuzSwizzler<OPGC> chain = CreatePGCForWizardTrack(*track)) chains.push_back(chain);
  // Linking works on the chains actually made, so a failed track leaves no gap: of A, B, C with B
  // failing, A leads straight to C.
  for (size_t i = 1; i < chains.size(); ++i) LinkNext(chains[i - 1].Get(), chains[i].Get());
  // The last chain gets no next chain here. The loop and branch wizards read it to attach their
  // own part, so it is reset to null when the list is empty.
  mLastPGC = chains.empty() ? nullptr : chains.back().Get();
}

// ---- CLoopWizardInterface -------------------------------------------------------------------

void CLoopWizardInterface::Build() {
  // The base has to run first, since it builds the first list and sets the last chain that is
  // linked to the loop below.
  CWizardInterface::Build();
  std::vector<TZuzSwizzler<OPGC>> loop;
  for (CWizardTrack* track : ChildrenOf(GetTracks()->secondRoot))
    if (TZuzSwizzler<OPGC> chain = CreatePGCForWizardTrack(*track)) loop.push_back(chain);
  if (loop.empty()) return;
  for (size_t i = 1; i < loop.size(); ++i) LinkNext(loop[i - 1].Get(), loop[i].Get());
  // Closing the ring turns A, B, C into A to B to C and back to A. A single chain is linked to
  // itself.
  LinkNext(loop.back().Get(), loop.front().Get());
  // The first list enters the loop at its first chain; with an empty first list this does nothing.
  LinkNext(GetLastFirstListPGC(), loop.front().Get());
  if (OAction* parent = loop.front()->GetParentAction()) {
    int32_t column = 0;
    parent->ArrangeChildren(column);
  }
}

// ---- CBranchWizardInterface -----------------------------------------------------------------

void CBranchWizardInterface::Build() {
  CWizardInterface::Build();
  int32_t x = 0, y = 0;
  if (OPGC* last = GetLastFirstListPGC()) {
    int32_t column = 0;
    // The children are arranged before the last chain's position is read, because the tree is
    // placed one column to the right of it and one row below. Without such a chain the title's own
    // position serves as the base.
    GetTitle()->ArrangeChildren(column);
    x = last->GetLeftPoint() + kColumnStep;
    y = last->GetTopPoint() + kRowStep;
  } else {
    x = GetTitle()->GetLeftPoint() + kColumnStep;
    y = GetTitle()->GetTopPoint() + kRowStep;
  }
  const TZuzSwizzler<OPGC> root = BuildBranchNode(GetTracks()->secondRoot, x, y);
  // Without a first list the root is still built and placed, but no chain leads to it from here.
  if (root && GetLastFirstListPGC()) GetLastFirstListPGC()->SetNextPGC(root.Get());
}

// Builds the tree depth first. x is shared by the whole recursion and only grows, so each node
// gets its own column, while y is restored after each child and follows the depth. Counted in
// steps from the root at (0, 0), a child A lands at (1, 1), A's own child at (2, 2) and the next
// child B at (3, 1).
TZuzSwizzler<OPGC> CBranchWizardInterface::BuildBranchNode(CWizardTrack& track, int32_t& x, int32_t& y) {
  const TZuzSwizzler<OPGC> chain = CreatePGCForWizardTrack(track);
  // A failed node returns before x moves on, so it leaves no empty column, and its whole subtree
  // is left out with it.
  if (!chain) return nullptr;
  chain->SetPosition(x, y);
  x += kColumnStep;
  std::vector<TZuzSwizzler<OPGC>> children;
  for (CWizardTrack* child : ChildrenOf(track)) {
    y += kRowStep;
    if (TZuzSwizzler<OPGC> made = BuildBranchNode(*child, x, y)) children.push_back(made);
    y -= kRowStep;
  }
  const TZuzSwizzler<OMenu> menu(FirstMenuOf(chain.Get()));
  C_NVCommandList commands;
  // Each child is tied in both directions: the menu gets a link command to it, in child order, and
  // its next chain is the parent, so playback comes back to the menu after the child.
  for (const TZuzSwizzler<OPGC>& child : children) {
    C_NVCommand link;
    link.Set_CMD_LINK(LinkPGCN, 1, 0);
    // The link is given its target by the child's name, so the children must exist before the
    // commands are written.
    link.SetObjName(dmNameOf(child.Get()).c_str());
    commands.AddList(link);
    child->SetNextPGC(chain.Get());
  }
  // Without a menu the link commands are dropped, while the way back from the children stays set.
  if (menu) menu->SetCommands(commands, false);
  int32_t column = 0;
  chain->ArrangeChildren(column);
  return chain;
}
