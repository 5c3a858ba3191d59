// The title set's property rows: the lists, the type, letterbox and film
// rows, the audio streams' modes and information, and the language code
// extensions (flat up to data format 2, in two groups from 3 on).
#include "OVTS.h"

#include "dmAudioKinds.h"
#include "dmDataFormat.h"

#include "ooList.h"

#include "MString.h"
#include "PropertyEntry.h"

namespace {

// Rows are tied to values by member id alone. AddPropertyEntry hands out the ids, and the other
// methods take an id back and find what it stands for, first by trying the per-stream families
// with StreamOf, then by a switch over the single settings. An id that neither knows goes on to
// OVideoSpace, so a new row needs its case in each method that should treat it specially. Reads
// come from the getters or members, and writes go through the setters, which decide whether
// anything changed.
constexpr uint32_t kApplicationTypeId = 0x5AC05B6A;
constexpr uint32_t kMenuDisplayModeId = 0x5AC05B6B;
constexpr uint32_t kMenuLetterboxId = 0x5AC05B6C;
constexpr uint32_t kTitleDisplayModeId = 0x5AC05B6D;
constexpr uint32_t kTitleLetterboxId = 0x5AC05B6E;
constexpr uint32_t kFilmCameraModeId = 0x5AC05B6F;
constexpr uint32_t kAudioModeFirstId = kOVTSAudioApplicationModeId;
constexpr uint32_t kAudioExtensionFirstId = kOVTSAudioLanguageCodeExtensionId;
constexpr uint32_t kAudioInformationFirstId = kOVTSAudioApplicationInformationId;
constexpr uint32_t kMultiChannelFirstId = kOVTSAudioMultiChannelExtensionId;
constexpr uint32_t kSubpictureExtensionFirstId = kOVTSSubpictureLanguageCodeExtensionId;
// The group ids lie past the last sub-picture extension id (0x5AC05B90 + 31 = 0x5AC05BAF), so
// StreamOf never takes a group for a stream.
constexpr uint32_t kAudioExtensionGroupId = 0x5AC05BBA;
constexpr uint32_t kSubpictureExtensionGroupId = 0x5AC05BBB;

// From this data format on the language code extensions stand in groups.
constexpr int16_t kExtensionGroupFormat = 3;

// The stream of an id in the family starting at first; -1 outside.
int32_t StreamOf(uint32_t id, uint32_t first, int32_t count) {
  // With first 0x5AC05B7C and count 8, id 0x5AC05B7E gives stream 2 and 0x5AC05B84 gives -1. The
  // lower bound is tested first, so the unsigned subtraction cannot wrap.
  return id >= first && id < first + uint32_t(count) ? int32_t(id - first) : -1;
}

}  // namespace

// The inherited rows come first, and the base is called even when group is null; only this class's
// own rows are left out then.
void OVTS::AddPropertyEntry(CPropertyEntry* group) {
  OVideoSpace::AddPropertyEntry(group);
  if (!group) return;
  // The two list rows belong to the list objects themselves, while the rows below belong to this
  // title set and are answered by its property methods.
  group->AddEntry(GetTitleTrackList(), kOVTSTitleTrackListId, PropertyKind("rlst"), false);
  group->AddEntry(GetTitleList(), kOVTSTitleListId, PropertyKind("list"), false);
  // The two display modes get no row here, though their values can still be read by id.
  for (const uint32_t id : {kApplicationTypeId, kMenuLetterboxId, kTitleLetterboxId, kFilmCameraModeId})
    group->AddEntry(this, id, PropertyKind("enum"), false);
  for (int32_t n = 0; n < kOVTSAudioStreamCount; ++n) {
    // The mode row goes ahead of the same stream's information row. A new mode clears the
    // information, so values applied in row order keep theirs.
    group->AddEntry(this, kAudioModeFirstId + uint32_t(n), PropertyKind("enum"), false);
    group->AddEntry(this, kAudioInformationFirstId + uint32_t(n), PropertyKind("schr"), false);
  }
  // Both start as the outer group, so the extension rows land there when the data format is below
  // 3 or when AddEntry gives no inner entry.
  CPropertyEntry* audio = group;
  CPropertyEntry* subpicture = group;
  if (dmProjectDataFormat(GetDatabase()) >= kExtensionGroupFormat) {
    if (CPropertyEntry* inner = group->AddEntry(this, kAudioExtensionGroupId, PropertyKind("grp "), false))
      audio = inner;
  }
  for (int32_t n = 0; n < kOVTSAudioStreamCount; ++n)
    audio->AddEntry(this, kAudioExtensionFirstId + uint32_t(n), PropertyKind("enum"), false);
  // The format is tested again here, after the audio rows, so that the sub-picture group follows
  // them. Format 2 thus gives 8 audio and then 32 sub-picture rows in one flat run; format 3 gives
  // the same rows inside two groups.
  if (dmProjectDataFormat(GetDatabase()) >= kExtensionGroupFormat) {
    if (CPropertyEntry* inner =
            group->AddEntry(this, kSubpictureExtensionGroupId, PropertyKind("grp "), false))
      subpicture = inner;
  }
  for (int32_t n = 0; n < kOVTSSubPicStreamCount; ++n)
    subpicture->AddEntry(this, kSubpictureExtensionFirstId + uint32_t(n), PropertyKind("enum"), false);
}

// Only the two group headings are named here; the stream rows and single settings get their names
// from the base class.
bool OVTS::GetPropertyName(uint32_t id, MString& name) const {
  if (id == kAudioExtensionGroupId) {
    name = MString(u"Audio Language Code Extension");
    return true;
  }
  if (id == kSubpictureExtensionGroupId) {
    name = MString(u"Subpicture Language Code Extension");
    return true;
  }
  return OVideoSpace::GetPropertyName(id, name);
}

// The caller's storage must fit the id: 32 bits for the modes, extensions and single settings, 16
// bits for the audio information. The pointer is cast up front but written through only once an id
// has matched.
bool OVTS::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  auto* number = static_cast<int32_t*>(value);
  if (const int32_t n = StreamOf(id, kAudioModeFirstId, kOVTSAudioStreamCount); n >= 0) {
    *number = GetAudioApplicationMode(n);
    return true;
  }
  if (const int32_t n = StreamOf(id, kAudioExtensionFirstId, kOVTSAudioStreamCount); n >= 0) {
    *number = GetAudioLanguageCodeExtension(n);
    return true;
  }
  if (const int32_t n = StreamOf(id, kSubpictureExtensionFirstId, kOVTSSubPicStreamCount); n >= 0) {
    *number = GetSubpictureLanguageCodeExtension(n);
    return true;
  }
  // The signed byte is widened to 16 bits with its sign kept, so a stored -1 reads as -1 and not
  // 255.
  if (const int32_t n = StreamOf(id, kAudioInformationFirstId, kOVTSAudioStreamCount); n >= 0) {
    *static_cast<int16_t*>(value) = int16_t(GetAudioApplicationInformation(n));
    return true;
  }
  switch (id) {
    case kApplicationTypeId:
      *number = mApplicationType;
      return true;
    case kMenuLetterboxId:
      *number = mMenuLetterboxed;
      return true;
    case kTitleLetterboxId:
      *number = mTitleLetterboxed;
      return true;
    case kFilmCameraModeId:
      *number = mFilmCameraMode;
      return true;
    // Both display modes are asked for through their getters, not read from the stored members,
    // because the mode shown follows the tracks.
    case kMenuDisplayModeId:
      *number = GetMenuDisplayMode();
      return true;
    case kTitleDisplayModeId:
      *number = GetTitleDisplayMode();
      return true;
    default:
      return OVideoSpace::GetPropertyValue(entry, id, value);
  }
}

// The display modes follow the first tracks and are never set here.
bool OVTS::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The application information comes as a 16-bit value.
  if (const int32_t n = StreamOf(id, kAudioInformationFirstId, kOVTSAudioStreamCount); n >= 0)
    return SetAudioApplicationInformation(n, *static_cast<const int16_t*>(value));
  // This read must stay below the information case: that value is only 16 bits wide, and reading
  // 32 bits from it would run past its end.
  const int32_t number = *static_cast<const int32_t*>(value);
  // The stream setters return false for an equal value too, so false does not by itself mean that
  // the value was refused.
  if (const int32_t n = StreamOf(id, kAudioModeFirstId, kOVTSAudioStreamCount); n >= 0)
    return SetAudioApplicationMode(n, number);
  if (const int32_t n = StreamOf(id, kAudioExtensionFirstId, kOVTSAudioStreamCount); n >= 0)
    return SetAudioLanguageCodeExtension(n, number);
  if (const int32_t n = StreamOf(id, kSubpictureExtensionFirstId, kOVTSSubPicStreamCount); n >= 0)
    return SetSubpictureLanguageCodeExtension(n, number);
  switch (id) {
    case kApplicationTypeId:
      return SetApplicationType(number);
    case kMenuLetterboxId:
      return SetMenuSourcePictureLetterboxed(number);
    case kTitleLetterboxId:
      return SetTitleSourcePictureLetterboxed(number);
    case kFilmCameraModeId:
      return SetFilmCameraMode(number);
    // The display mode ids also end up here and are left to the base class.
    default:
      return OVideoSpace::SetPropertyValue(entry, id, value);
  }
}

// Each stream row asks the rule for its own stream, so one audio stream's row may be open while
// another's is locked. Of the single settings, only the application type can be changed without a
// condition.
bool OVTS::CanModify(CPropertyEntry* entry, uint32_t id) {
  if (const int32_t n = StreamOf(id, kAudioModeFirstId, kOVTSAudioStreamCount); n >= 0)
    return CanEditAudioApplicationMode(n);
  if (const int32_t n = StreamOf(id, kAudioExtensionFirstId, kOVTSAudioStreamCount); n >= 0)
    return CanEditAudioLanguageExtension(n);
  if (const int32_t n = StreamOf(id, kAudioInformationFirstId, kOVTSAudioStreamCount); n >= 0)
    return CanEditAudioApplicationInfo(n);
  if (const int32_t n = StreamOf(id, kSubpictureExtensionFirstId, kOVTSSubPicStreamCount); n >= 0)
    return CanEditSubpictureLanguageExtension(n);
  switch (id) {
    case kApplicationTypeId:
      return true;
    case kMenuLetterboxId:
      return CanEditMenuLetterbox();
    case kTitleLetterboxId:
      return CanEditTitleLetterbox();
    case kFilmCameraModeId:
      return CanEditFilmCameraMode();
    default:
      return OVideoSpace::CanModify(entry, id);
  }
}

// The hidden rows still carry their values into scripts and copies.
bool OVTS::CanShow(CPropertyEntry* entry, uint32_t id) {
  // Only visibility is decided here: reading and writing a mode or information id works the same
  // while its row is hidden.
  if (StreamOf(id, kAudioModeFirstId, kOVTSAudioStreamCount) >= 0 ||
      StreamOf(id, kMultiChannelFirstId, kOVTSAudioStreamCount) >= 0 ||
      StreamOf(id, kAudioInformationFirstId, kOVTSAudioStreamCount) >= 0 || id == kOVTSTitleTrackListId ||
      id == kMenuDisplayModeId || id == kTitleDisplayModeId)
    return false;
  return OVideoSpace::CanShow(entry, id);
}

// Each text is paired with the number that GetPropertyValue returns and SetPropertyValue takes, so
// changing a number here would relabel values already stored.
void OVTS::AddEnum(CPropertyEntry* entry) {
  if (!entry) return;
  const uint32_t id = entry->GetTag();
  static constexpr dmEnumText kTypes[] = {{0, u"Not Specified"}, {1, u"Karaoke"}};
  static constexpr dmEnumText kDisplayModes[] = {
      {0, u"Both Permitted"}, {1, u"Only Pan-scan Permitted"}, {2, u"Only Letterbox Permitted"}};
  static constexpr dmEnumText kLetterbox[] = {{0, u"Not Letterboxed"}, {1, u"Letterboxed"}};
  static constexpr dmEnumText kFilmCamera[] = {{0, u"Camera Mode"}, {1, u"Film Mode"}};
  static constexpr dmEnumText kAudioModes[] = {
      {0, u"Not Specified"}, {1, u"Karaoke Mode"}, {2, u"Surround Mode"}};
  static constexpr dmEnumText kAudioExtensions[] = {{0, u"Not specified"},
                                                    {1, u"Normal captions"},
                                                    {2, u"Audio for visually impaired"},
                                                    {3, u"Director's comments 1"},
                                                    {4, u"Director's comments 2"}};
  // The reserved entries give 4, 8 and 10 to 12 a text as well, so every value from 0 to 15 can be
  // shown.
  static constexpr dmEnumText kSubpictureExtensions[] = {
      {0, u"Not specified"},
      {1, u"Caption with normal size character"},
      {2, u"Caption with bigger size character"},
      {3, u"Caption for children"},
      {4, u"reserved"},
      {5, u"Closed Caption with normal size character"},
      {6, u"Closed Caption with bigger size character"},
      {7, u"Closed Caption for children"},
      {8, u"reserved"},
      {9, u"Forced Caption"},
      {10, u"reserved"},
      {11, u"reserved"},
      {12, u"reserved"},
      {13, u"Director's comments with normal size character"},
      {14, u"Director's comments with bigger size character"},
      {15, u"Director's comments for children"}};
  // One table serves all streams of a family, so it is enough that StreamOf finds the id inside;
  // the stream number itself is not used.
  if (StreamOf(id, kAudioModeFirstId, kOVTSAudioStreamCount) >= 0) return dmAddEnumTexts(entry, kAudioModes);
  if (StreamOf(id, kAudioExtensionFirstId, kOVTSAudioStreamCount) >= 0)
    return dmAddEnumTexts(entry, kAudioExtensions);
  if (StreamOf(id, kSubpictureExtensionFirstId, kOVTSSubPicStreamCount) >= 0)
    return dmAddEnumTexts(entry, kSubpictureExtensions);
  switch (id) {
    case kApplicationTypeId:
      return dmAddEnumTexts(entry, kTypes);
    case kMenuDisplayModeId:
    case kTitleDisplayModeId:
      return dmAddEnumTexts(entry, kDisplayModes);
    case kMenuLetterboxId:
    case kTitleLetterboxId:
      return dmAddEnumTexts(entry, kLetterbox);
    case kFilmCameraModeId:
      return dmAddEnumTexts(entry, kFilmCamera);
    default:
      return OVideoSpace::AddEnum(entry);
  }
}
