// The title set's checks: its title tracks and titles validated, a title
// set without titles or title tracks, line 21 over the title tracks, the
// stream attribute rules, one video standard for menus and titles, the
// limits on parts of title and title program chains, and the size of the
// title domain's program chain information.
#include "OVTS.h"

#include "DVDLimits.h"
#include "OTitle.h"
#include "VideoAttributeNames.h"
#include "dmListReads.h"

#include "OPlayReference.h"
#include "ooList.h"

#include "MessageAction.h"

namespace {

// Four overrides share the checking. CheckValidity and CheckTree send their own call down to the
// title tracks and then the titles, while CheckChildren and CheckSelf judge figures gathered from
// them. Each runs the OVideoSpace check first and folds its result into one flag that the caller
// gets back. A finding is reported through CMessageAction with the caller's target and lowers that
// flag without ending the check, so one run reports all it can find.
constexpr int32_t kTitleTableHeaderSize = 8;
constexpr int32_t kTitleSearchPointerSize = 8;

}  // namespace

bool OVTS::CheckValidity(message_action_t target) {
  bool valid = OVideoSpace::CheckValidity(target);
  // The call stands left of &&, so a track is still validated after an earlier one has failed;
  // with the operands swapped, the first failure would silence the rest.
  dmForEach(GetTitleTrackList(), [&](ooObj* track) { valid = track->Validate(target) && valid; });
  dmForEach(GetTitleList(), [&](ooObj* title) { valid = title->Validate(target) && valid; });
  if (dmCount(GetTitleList()) == 0) {
    MString text;
    text.Format(u"VTS<%s> has no Title.", dmNameOf(this));
    CMessageAction::Error(this, text.c_str(), target);
    valid = false;
  }
  return valid;
}

bool OVTS::CheckTree(message_action_t target) {
  bool valid = OVideoSpace::CheckTree(target);
  dmForEach(GetTitleTrackList(), [&](ooObj* track) { valid = track->CheckTree(target) && valid; });
  dmForEach(GetTitleList(), [&](ooObj* title) { valid = title->CheckTree(target) && valid; });
  return valid;
}

bool OVTS::CheckChildren(message_action_t target) {
  bool valid = OVideoSpace::CheckChildren(target);
  valid = CheckLine21Consistency(GetTitleTrackList(), TitleHasLine21Field1(true), TitleHasLine21Field2(true),
                                 target) &&
          valid;
  for (int32_t stream = 0; stream < kOVTSAudioStreamCount; ++stream)
    valid = CheckAudioStreamAttributes(target, stream) && valid;
  for (int32_t stream = 0; stream < kOVTSSubPicStreamCount; ++stream)
    valid = CheckSubpictureStreamAttributes(target, stream) && valid;
  const int32_t title = GetTitleResolution();
  const int32_t menu = GetMenuResolution();
  // Only two known standards can clash: title 0 (NTSC) with menu 1 (PAL) fails, while a side
  // without video gives kResolutionNone and passes.
  if (title != kResolutionNone && menu != kResolutionNone && title != menu) {
    MString text;
    text.Format(
        u"VTS \"%s\" contains both NTSC and PAL. This is DVD specificaton violation. Resolution of Menu "
        u"\"%s\" . Resolution of Title \"%s\".",
        dmNameOf(this), GetResolutionName(resolution_t(menu)), GetResolutionName(resolution_t(title)));
    CMessageAction::Error(this, text.c_str(), target);
    valid = false;
  }
  if (dmCount(GetTitleTrackList()) == 0) {
    MString text;
    text.Format(u"VTS \"%s\" title does not have any tracks", dmNameOf(this));
    CMessageAction::Error(this, text.c_str(), target);
    valid = false;
  }
  return valid;
}

// The title rules' warnings are followed by the player-limitation note
// once, whatever number of them failed.
bool OVTS::CheckSelf(message_action_t target) {
  bool valid = OVideoSpace::CheckSelf(target);
  bool titlesValid = true;
  const MString name = dmNameOf(this);
  const int32_t parts = GetPTTCount();
  const int32_t titles = GetChildCount();
  if (!IsPTTAndTitleCountValid(parts, titles)) {
    MString text;
    FormatPTTAndTitleCountMessage(text, parts, titles, name);
    CMessageAction::Warning(this, text.c_str(), target);
    titlesValid = false;
  }
  const int32_t chains = GetTitlePGCCount();
  if (!IsTitleAreaPGCCountValid(chains)) {
    MString text;
    FormatTitleAreaPGCCountMessage(text, chains, name);
    // Limits are reported as warnings, unlike the errors above, yet still make the result false.
    CMessageAction::Warning(this, text.c_str(), target);
    titlesValid = false;
  }
  // The fixed part of the size: 3 program chains give 8 + 8 * 3 = 32 bytes before any chain is
  // accounted for.
  int32_t size = kTitleTableHeaderSize + kTitleSearchPointerSize * chains;
  dmForEach(GetTitleList(), [&](ooObj* object) {
    auto* title = dynamic_cast<OTitle*>(object);
    // An object that is not an OTitle counts as having no children and is passed over.
    for (int32_t i = 0, count = title ? title->GetChildCount() : 0; i < count; ++i)
      titlesValid = AccountPGC(title->GetChildAt(i), size, target) && titlesValid;
  });
  if (!titlesValid) {
    MString note;
    FormatPlayerLimitationNote(note);
    CMessageAction::Warning(this, note.c_str(), target);
  }
  return valid && titlesValid;
}
