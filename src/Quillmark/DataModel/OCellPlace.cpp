// Where a cell stands and what it counts: its program, program chain,
// domain and video space, its number in the program chain (the cells of a
// block numbered one by one), the track it plays, its length in frames and
// its stream counts; the same answers of a cell block through its cells.
#include "OCell.h"

#include "OPGC.h"
#include "OProgram.h"
#include "OTrack.h"
#include "dmListReads.h"

#include "OIcon.h"
#include "ooList.h"

#include "Duration.h"
#include "Timecode.h"

#include <algorithm>

namespace {

// The count of a kind of the track a scene lies on; 0 for other kinds.
int32_t TrackStreamCount(ooObj* trackObject, int32_t kind) {
  auto* track = dynamic_cast<OTrack*>(trackObject);
  if (!track) return 0;
  switch (kind) {
    case kStreamKindAudio:
      return track->GetAudioStreamCount();
    case kStreamKindSubPicture:
      return track->GetSubPicStreamCount();
    case kStreamKindSubPictureLanguage:
      return track->GetSubPicLanguageCount();
    default:
      return 0;
  }
}

// The angle (or story) stream number a scene shows; 0 for a main scene and
// without scene.
int32_t AlternativeNumberOf(OSceneAbstract* scene) {
  return scene && scene->IsInstanceOf(kOVideoSceneClassId) ? scene->GetStreamNumber() : 0;
}

}  // namespace

// ---- place ------------------------------------------------------------------------------------------

OAction* OCellAbstract::GetProgram() {
  OAction* parent = GetParentAction();
  if (parent && parent->IsInstanceOf(kOCellBlockClassId)) parent = parent->GetParentAction();
  return parent;
}

OAction* OCellAbstract::GetPGC() {
  OAction* program = GetProgram();
  return program ? program->GetParentAction() : nullptr;
}

OAction* OCellAbstract::GetDomain() {
  auto* chain = dynamic_cast<OPGCAbstract*>(GetPGC());
  return chain ? chain->GetDomain() : nullptr;
}

OAction* OCellAbstract::GetVideoSpace() {
  OAction* domain = GetDomain();
  return domain ? domain->GetParentAction() : nullptr;
}

int32_t OCellAbstract::GetDomainKind() {
  OAction* chain = GetPGC();
  return chain ? chain->GetDomainKind() : kDomainNone;
}

// The programs before the cell's count all their cells; within its program
// a block counts its cells unless the cell is one of them.
int32_t OCellAbstract::GetCellNumber() {
  auto* program = dynamic_cast<OProgram*>(GetProgram());
  auto* chain = dynamic_cast<OPGC*>(GetPGC());
  if (!program || !chain) return -1;
  int32_t before = 0;
  ooList* programs = chain->GetProgramList();
  for (int32_t p = 0, programCount = dmCount(programs); p < programCount; ++p) {
    auto* other = dmAt<OProgram>(programs, p);
    if (other != program) {
      before += other ? other->GetCellCount() : 0;
      continue;
    }
    ooList* entries = program->GetCellList();
    for (int32_t e = 0, entryCount = dmCount(entries); e < entryCount; ++e) {
      auto* entry = dmAt<OCellAbstract>(entries, e);
      if (entry == this) return before + 1;
      auto* block = dynamic_cast<OCellBlock*>(entry);
      if (!block) {
        before += entry ? entry->GetCellCount() : 1;
        continue;
      }
      ooList* cells = block->GetCellList();
      for (int32_t c = 0, cellCount = dmCount(cells); c < cellCount; ++c) {
        if (dmAt<ooObj>(cells, c) == this) return before + 1;
        ++before;
      }
    }
    return -1;
  }
  return -1;
}

// ---- what the cell plays ------------------------------------------------------------------------

ooObj* OCellAbstract::GetTrack() {
  OSceneAbstract* scene = GetLinkedScene();
  return scene ? scene->GetTrack() : nullptr;
}

OIcon* OCellAbstract::GetIcon() {
  OSceneAbstract* scene = GetLinkedScene();
  return scene ? scene->GetIcon() : nullptr;
}

int32_t OCellAbstract::GetLengthInFrames() {
  OSceneAbstract* scene = GetLinkedScene();
  if (!scene) return 0;
  // The frames the scene lasts (a duration timecode's own frame number
  // counts from 1 and would add one frame to every cell).
  const CDuration span = scene->GetDuration();
  const int32_t least = span.GetDuration().GetFrameType() == kFrameType30 ? 15 : 12;
  return std::max(span.GetTotalFrame(), least);
}

CTimecode OCell::GetPlaybackDuration() {
  OSceneAbstract* scene = GetLinkedScene();
  return scene ? scene->GetDuration().GetDuration() : CTimecode();
}

int32_t OCell::GetStreamCount(int32_t kind) { return TrackStreamCount(GetTrack(), kind); }

// Inside a block the cells after the first play angle scenes: stepping
// back over them reaches the cell of the main scene.
OCell* OCell::GetUnitHead() {
  auto* block = dynamic_cast<OCellBlock*>(GetParentAction());
  if (!block) return this;
  auto* chain = dynamic_cast<OPGCAbstract*>(GetPGC());
  OCell* head = this;
  int32_t number = GetCellNumber();
  while (chain && number > 1 && AlternativeNumberOf(head->GetLinkedScene()) != 0) {
    auto* previous = dynamic_cast<OCell*>(chain->GetCellByNumber(--number));
    if (!previous) break;
    head = previous;
  }
  return head;
}

// ---- cell blocks --------------------------------------------------------------------------------------

ooObj* OCellBlock::GetTrack() {
  auto* first = dynamic_cast<OCellAbstract*>(GetCell());
  return first ? first->GetTrack() : nullptr;
}

OIcon* OCellBlock::GetIcon() {
  auto* first = dynamic_cast<OCellAbstract*>(GetChildAt(0));
  return first ? first->GetIcon() : nullptr;
}

// The most of the kind among the cells.
int32_t OCellBlock::GetStreamCount(int32_t kind) {
  if (!dmIsStreamKind(kind)) return 0;
  int32_t most = 0;
  ooList* cells = GetCellList();
  for (int32_t i = 0, count = dmCount(cells); i < count; ++i)
    if (auto* cell = dmAt<OCellAbstract>(cells, i)) most = std::max(most, cell->GetStreamCount(kind));
  return most;
}
