// A program's cells made from scenes and tracks: one cell per scene (a
// story scene in its place when asked), an angle block for a multi-angle
// scene (title domains only), the checks against the neighbouring cells
// and the video space's aspect ratio, and a cell wrapped into a block.
#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScene.h"
#include "OTrack.h"
#include "OVTS.h"
#include "OVideoScene.h"
#include "OVideoSpace.h"
#include "VideoAttributeNames.h"
#include "dmListReads.h"
#include "dmNamedAfter.h"
#include "dmSceneJoins.h"

#include "ooIterator.h"
#include "ooList.h"

#include "MString.h"
#include "MessageAction.h"
#include "ZuzSwizzler.h"

#include <memory>

namespace {

constexpr const char16_t* kAngleBlockOutsideTitle = u"Multi angle can create Title Domain only.";
constexpr const char16_t* kAspectRatioDiffers =
    u"Aspect Ratio<%s> in this Track<%s> is different from the one<%s> in %s";

MString AspectName(int32_t aspect) { return GetAspectRatioName(video_aspectratio_t(aspect)); }

}  // namespace

// A refused link trashes the new cell: the program never keeps a cell
// without the scene it was made for.
OCellAbstract* OProgram::CreateCell(ooObj* scene, bool check, int32_t story) {
  auto* played = dynamic_cast<OScene*>(scene);
  if (check) {
    if (!CheckSceneConnection(played, GetCellBefore(), GetCellAfter())) return nullptr;
    if (!CheckSceneAspectRatio(scene, kMessageTargetGeneral)) return nullptr;
  }
  if (played && played->HasAngleScenes()) return CreateAngleCellBlock(scene, check);
  OSceneAbstract* linked = played;
  if (played && played->HasStoryScenes() && story != 0) linked = played->GetStoryScene(story);
  ooObj* named = linked ? static_cast<ooObj*>(linked) : scene;
  auto* cell = dynamic_cast<OCell*>(dmCreateNamedAfter(kOCellClassId, named, u"%s-cell"));
  if (!cell || !AddCell(cell)) return nullptr;
  if (!cell->SetLinkedScene(linked, check)) {
    RemoveCell(cell);
    return nullptr;
  }
  cell->Notify(int32_t(kOCellSeamlessFlagId), 0, 0);
  return cell;
}

// A block whose fill fails goes to the trash with the cells it made.
OCellBlock* OProgram::CreateAngleCellBlock(ooObj* scene, bool check) {
  if (GetDomainKind() != kDomainTitle) {
    CMessageAction::Error(this, kAngleBlockOutsideTitle);
    return nullptr;
  }
  auto* block = dynamic_cast<OCellBlock*>(dmCreateNamedAfter(kOCellBlockClassId, scene, u"%s_cellB"));
  if (!block || !AddCell(block)) return nullptr;
  if (!block->CreateAngleCells(scene, check)) {
    RemoveCell(block);
    return nullptr;
  }
  return block;
}

OCellAbstract* OProgram::CreateCellsFromTrack(ooObj* track, const dmStorySelection* stories) {
  auto* own = dynamic_cast<OTrack*>(track);
  if (!own || !CheckTrackConnection(own, GetCellBefore(), GetCellAfter())) return nullptr;
  OCellAbstract* first = nullptr;
  std::unique_ptr<ooIterator> walk(own->GetSceneIterator(nullptr, true, -1));
  size_t i = 0;
  for (ooObj* scene = ooIterator::SafeCurrent(walk.get()); scene;
       scene = ooIterator::SafeNext(walk.get()), ++i) {
    OCellAbstract* cell = CreateCell(scene, i == 0, dmStoryAt(stories, i));
    if (!cell) return nullptr;
    if (!first) first = cell;
  }
  return first;
}

bool OProgram::CheckSceneAspectRatio(ooObj* scene, message_action_t target) {
  int32_t expected = 3;
  MString place;
  const int32_t kind = GetDomainKind();
  if (kind == kDomainVMGMenu || kind == kDomainVTSMenu) {
    auto* space = dynamic_cast<OVideoSpace*>(GetVideoSpace());
    if (!space) return true;
    expected = space->GetMenuAspectRatio();
    place.Format(u"%s Menu", space->GetQualifiedName());
  } else if (kind == kDomainTitle) {
    auto* set = dynamic_cast<OVTS*>(GetVideoSpace());
    if (!set) return true;
    expected = set->GetTitleAspectRatio();
    place.Format(u"%s Title", set->GetQualifiedName());
  }
  if (expected == 3) return true;
  auto* played = dynamic_cast<OSceneAbstract*>(scene);
  auto* track = dynamic_cast<OTrack*>(played ? played->GetTrack() : nullptr);
  if (!track) return true;
  const int32_t aspect = track->GetAspectRatio();
  if (aspect == expected) return true;
  MString text;
  text.Format(kAspectRatioDiffers, AspectName(aspect), dmNameOf(track), AspectName(expected), place);
  CMessageAction::Error(this, text.c_str(), target);
  return false;
}

// The block takes the cell's place in the Cell List, so the cell keeps
// its place in playback order.
OCellBlock* OProgram::WrapCellInBlock(OCell* cell) {
  ooOrderedList* entries = GetCellList();
  const int32_t place = entries && cell ? entries->IndexOf(cell) : -1;
  if (place < 0) return nullptr;
  auto* block = dynamic_cast<OCellBlock*>(dmCreateNamedAfter(kOCellBlockClassId, cell, u"%s_cellB"));
  if (!block) return nullptr;
  TZuzSwizzler<ooObj> keep(cell);
  entries->Remove(cell, false);
  AddCell(block);
  entries->SetListClassId(0);
  entries->MoveTo(block, place);
  block->GetCellList()->Add(cell, false);
  block->SetPosition(GetNextFreeLeft(), GetTopPoint() + kDiagramRowHeight);
  int32_t column = 0;
  block->ArrangeChildren(column);
  return block;
}

OAction* OProgram::CreateChildFromTrack(ooObj* track, const dmStorySelection* stories) {
  return CreateCellsFromTrack(track, stories);
}
OAction* OProgram::CreateChildFromScene(ooObj* scene) { return CreateCell(scene, true, 0); }
