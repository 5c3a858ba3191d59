// Tracks in the property sheet: their rows, the Display Mode row and its
// choices, the parts a paste or an import makes for a row, and the
// context commands that store or apply the stream language defaults.
#include "OTrack.h"

#include "OReci.h"
#include "OTrackDataStream.h"
#include "OVideoPlay.h"
#include "dmAudioKinds.h"
#include "dmReach.h"

#include "ooObj.h"

#include "MString.h"
#include "ObjectCommands.h"
#include "PropertyEntry.h"

#include <cstdint>
#include <iterator>
#include <string_view>

namespace {

constexpr dmEnumText kDisplayModeTexts[] = {
    {0, u"Both Panscan and Letterbox"}, {1, u"Only Panscan"}, {2, u"Only Letterbox"}, {3, u"Not Specified"}};

// The command that stores the streams' languages as the defaults of each
// aspect ratio (0 4:3, 1 16:9, 2 4:3 pan-scan).
constexpr const char16_t* kSaveDefaultsCommands[] = {u"Set as 4:3 Default", u"Set as 16:9 Default",
                                                     u"Set as 4:3 Panscan Default"};
constexpr const char16_t* kApplyDefaultsCommand = u"Reset to Stream Defaults";

bool IsSaveDefaultsCommand(std::u16string_view text) {
  for (const char16_t* command : kSaveDefaultsCommands)
    if (text == std::u16string_view(command)) return true;
  return false;
}

}  // namespace

// ---- rows ----------------------------------------------------------------------------------------

// The highlight stream's row only while there is one, or empty while the
// rows move in (a paste or an import makes the stream for it). Multiplexed
// and the web stream have no row.
void OTrack::AddPropertyEntry(CPropertyEntry* group) {
  OTrackAbstract::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(this, kOTrackDisplayModeId, PropertyKind("enum"), false);
  group->AddEntry(GetAudioStreamList(), kOTrackAudioStreamsId, PropertyKind("list"), false);
  group->AddEntry(GetSubPicStreamList(), kOTrackSubPicStreamsId, PropertyKind("list"), false);
  OHighlightStream* highlights = GetHighlightStream();
  if (highlights || group->GetMovingIn())
    group->AddEntry(highlights, kOTrackHighlightStreamId, PropertyKind("list"), false);
  group->AddEntry(GetSceneList(), kOTrackScenesId, PropertyKind("list"), false);
  group->AddEntry(GetReci(), kOTrackReciId, PropertyKind("obj "), false);
}

bool OTrack::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOTrackDisplayModeId) return OTrackAbstract::GetPropertyValue(entry, id, value);
  *static_cast<int32_t*>(value) = mDisplayMode;
  return true;
}

// A pasted or imported Display Mode is stored as it comes; an edit is
// validated.
bool OTrack::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (id != kOTrackDisplayModeId) return OTrackAbstract::SetPropertyValue(entry, id, value);
  const bool movingIn = entry && entry->GetMovingIn();
  return SetDisplayMode(*static_cast<const int32_t*>(value), !movingIn);
}

// Only a 4:3 pan-scan track chooses its Display Mode.
bool OTrack::CanModify(CPropertyEntry* entry, uint32_t id) {
  if (id == kOTrackDisplayModeId) return GetAspectRatio() == 2;
  return OTrackAbstract::CanModify(entry, id);
}

bool OTrack::CanShow(CPropertyEntry* entry, uint32_t id) { return OTrackAbstract::CanShow(entry, id); }

void OTrack::AddEnum(CPropertyEntry* entry) {
  if (entry && entry->GetTag() == kOTrackDisplayModeId) {
    dmAddEnumTexts(entry, kDisplayModeTexts);
    return;
  }
  OTrackAbstract::AddEnum(entry);
}

// The highlight or web stream a moving-in row needs: made and attached
// when the track has none.
CPropertyObject* OTrack::CreateMaybeObject(uint32_t id) {
  TZuzIDSwizzler<ooObj>* field = nullptr;
  int32_t classId = 0;
  if (id == kOTrackHighlightStreamId) {
    field = &mHighlightStream;
    classId = kOHighlightStreamClassId;
  } else if (id == kOTrackWebStreamId) {
    field = &mWebStream;
    classId = kOWebStreamClassId;
  } else {
    return OTrackAbstract::CreateMaybeObject(id);
  }
  ooObj* part = dmReachOwned(this, *field, classId);
  if (!part) return nullptr;
  MakeDirty(id);
  return dynamic_cast<CPropertyObject*>(part);
}

bool OTrack::CleanUp(CPropertyEntry* entry, message_action_t where) {
  return OTrackAbstract::CleanUp(entry, where);
}

// ---- commands ------------------------------------------------------------------------------------

// The aspect ratio's "Set as" command, then the reset every track offers.
void OTrack::AddCommands(ooObjectCommands* commands) {
  OTrackAbstract::AddCommands(commands);
  if (!commands) return;
  const int32_t aspect = GetAspectRatio();
  if (aspect >= 0 && aspect < int32_t(std::size(kSaveDefaultsCommands)))
    commands->AddCommand(kSaveDefaultsCommands[aspect], true);
  commands->AddCommand(kApplyDefaultsCommand, true);
}

bool OTrack::DoCommand(MString& text, int32_t number) {
  if (IsSaveDefaultsCommand(text.view())) {
    SaveLanguageSettings();
    return true;
  }
  if (text.view() == std::u16string_view(kApplyDefaultsCommand)) {
    ApplyLanguageSettings();
    return true;
  }
  return OTrackAbstract::DoCommand(text, number);
}
