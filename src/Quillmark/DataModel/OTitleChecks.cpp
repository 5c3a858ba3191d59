// Titles: their checks. Streams a title makes available must run unbroken
// from stream 1; every multi-angle cell of a title has the same angle
// count; in a one-sequential-PGC title no scene plays in two cells.
#include "OTitle.h"

#include "DVDLimits.h"
#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScene.h"
#include "OVTS.h"
#include "dmListReads.h"

#include "ooList.h"

#include "MessageAction.h"
#include "MString.h"

#include <utility>
#include <vector>

namespace {

// Whether flags 0 .. count - 1 are all set.
template <class Flag>
bool TitleFlagsRunUnbroken(int32_t count, Flag available) {
  // A count of 0 passes. With count 3 and flags 1, 0, 1 the loop stops at n = 1 and answers false;
  // flags from count on are not looked at.
  for (int32_t n = 0; n < count; ++n)
    if (!available(n)) return false;
  return true;
}

}  // namespace

bool OTitle::CheckSequentialFlags(message_action_t target) {
  bool valid = true;
  // Reports two errors, the general rule and then where to look, and only records the failure, so
  // audio and sub-picture faults can both be reported in one run.
  const auto refuse = [&](const char16_t* format) {
    CMessageAction::Error(this, u"Quillmark only supports sequential flags.", target);
    MString text;
    text.Format(format, dmNameOf(this));
    CMessageAction::Error(this, text.c_str(), target);
    valid = false;
  };
  // The flags matter only under policy 1; with another value they are not examined.
  if (mAudioPolicy == 1 &&
      !TitleFlagsRunUnbroken(GetAudioStreamCount(), [&](int32_t n) { return IsAudioStreamAvailable(n); }))
    refuse(u"Refer to Audio availability flags in Title<%s> in property sheet.");
  if (mSubPicPolicy == 1 && !TitleFlagsRunUnbroken(GetTitleSubpictureStreamCount(),
                                                   [&](int32_t n) { return IsSubPicStreamAvailable(n); }))
    refuse(u"Refer to Subpicure availability flags in Title<%s> in property sheet.");
  return valid;
}

bool OTitle::CheckAngleCounts(message_action_t target) {
  const int32_t most = GetMaxAngleCount();
  bool valid = true;
  ForEachCellEntry([&](OCellAbstract* entry) {
    auto* block = dynamic_cast<OCellBlock*>(entry);
    const int32_t angles = block ? block->GetCellCount() : 1;
    // Single-angle cells may stand beside multi-angle ones. With a largest count of 3, entries of
    // 1 and 3 pass and a block of 2 is reported.
    if (angles == 1 || angles == most) return;
    MString text;
    text.Format(u"The number of Angle \"%d\" of Cell \"%s\" is different in this Title \"%s\", \"%d\"",
                angles, dmNameOf(entry), dmNameOf(this), most);
    CMessageAction::Error(this, text.c_str(), target);
    valid = false;
  });
  return valid;
}

// Every pair of cells (a block's one by one) playing the same scene.
bool OTitle::CheckSceneUse(message_action_t target) {
  std::vector<std::pair<MString, MString>> uses;  // cell, scene
  // A null cell, or one without a linked scene, adds no use and so can't clash.
  const auto add = [&](OCell* cell) {
    if (OSceneAbstract* scene = cell ? cell->GetLinkedScene() : nullptr)
      uses.emplace_back(dmNameOf(cell), dmNameOf(scene));
  };
  for (int32_t i = 0, n = GetChildCount(); i < n; ++i) {
    // Only chains that are direct children are walked. A failed cast leaves a null list, which
    // counts as 0, so the loops below simply do not run.
    auto* chain = dynamic_cast<OPGC*>(GetChildAt(i));
    ooOrderedList* programs = chain ? chain->GetProgramList() : nullptr;
    for (int32_t p = 0, count = dmCount(programs); p < count; ++p) {
      auto* program = dmAt<OProgram>(programs, p);
      ooOrderedList* entries = program ? program->GetCellList() : nullptr;
      for (int32_t e = 0, total = dmCount(entries); e < total; ++e) {
        ooObj* entry = entries->GetObjectAt(e);
        auto* block = dynamic_cast<OCellBlock*>(entry);
        ooOrderedList* cells = block ? block->GetCellList() : nullptr;
        // A plain cell is added here and leaves cells null, so the next loop adds nothing; for a
        // block only that loop adds.
        if (!block) add(dynamic_cast<OCell*>(entry));
        for (int32_t c = 0, inside = dmCount(cells); c < inside; ++c) add(dmAt<OCell>(cells, c));
      }
    }
  }
  auto* set = dynamic_cast<OVTS*>(GetParentAction());
  // The set's name stays empty when the parent is not an OVTS.
  const MString setName = set ? dmNameOf(set) : MString();
  bool valid = true;
  for (size_t i = 0; i < uses.size(); ++i)
    for (size_t j = i + 1; j < uses.size(); ++j) {
      // Scenes are matched by name. Each pair is reported once: three cells playing one scene give
      // three warnings, for cells 1 and 2, 1 and 3, and 2 and 3.
      if (!(uses[i].second == uses[j].second)) continue;
      MString text;
      FormatSameCellIDMessage(text, uses[i].first, uses[j].first, uses[i].second, dmNameOf(this), setName);
      CMessageAction::Warning(this, text.c_str(), target);
      // Although only a warning is shown, the result turns false and CheckSelf fails with it.
      valid = false;
    }
  return valid;
}

bool OTitle::CheckChildren(message_action_t target) {
  // Each check runs before the results are combined, so one failure does not hide the messages of
  // the next.
  const bool domain = ODomain::CheckChildren(target);
  const bool flags = CheckSequentialFlags(target);
  const bool angles = CheckAngleCounts(target);
  return domain && flags && angles;
}

bool OTitle::CheckSelf(message_action_t target) {
  const bool own = OAction::CheckSelf(target);
  // The scene check is skipped, and counts as passed, unless IsOneSequentialPGC holds.
  const bool scenes = !IsOneSequentialPGC() || CheckSceneUse(target);
  return own && scenes;
}
