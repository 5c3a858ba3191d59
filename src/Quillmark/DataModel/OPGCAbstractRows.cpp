// The face of a program chain in the property sheet: its rows (which also
// make its script text), which of them may change and show, their choices
// and names, the short descriptions the scenario editor shows for its
// parts, its qualified name in messages, and its context commands.
#include "OPGCAbstract.h"

#include "OCell.h"
#include "OCommand.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OPGCAttr.h"
#include "OTitle.h"
#include "OTrack.h"
#include "dmAudioKinds.h"
#include "dmCommandText.h"
#include "dmDataFormat.h"
#include "dmListReads.h"

#include "NVCommandList.h"
#include "ooList.h"

#include "AskUser.h"
#include "MString.h"
#include "ObjectCommands.h"
#include "PropertyEntry.h"

#include <string>
#include <string_view>

namespace {

constexpr uint32_t kUOPGroupId = 0x20C05E1F;
constexpr uint32_t kAudioGroupId = 0x20C05E20;
constexpr uint32_t kSubpictureGroupId = 0x20C05E21;
// From this data format on the stream control entries stand in two group
// rows.
constexpr int16_t kStreamGroupsFormat = 4;

constexpr std::u16string_view kPreviousCommand = u"Previous PGC...";
constexpr std::u16string_view kNextCommand = u"Next PGC...";
constexpr std::u16string_view kGoUpCommand = u"Go Up PGC...";
constexpr std::u16string_view kAddProgramCommand = u"Add Program...";
constexpr std::u16string_view kResumeCommand = u"Set Go Up PGC to Resume";
constexpr std::u16string_view kRemovePreCommand = u"Remove All Pre Commands";
constexpr std::u16string_view kRemoveCellCommand = u"Remove All Cell Commands";
constexpr std::u16string_view kRemovePostCommand = u"Remove All Post Commands";

// UOP n of a member id (UOP4 has no row); -1 for any other id.
int32_t UOPOfId(uint32_t id) {
  if (id < kOPGCUOPFirstId || id >= kOPGCUOPFirstId + uint32_t(kOPGCUOPCount)) return -1;
  const auto n = int32_t(id - kOPGCUOPFirstId);
  return n == 4 ? -1 : n;
}

int32_t AudioEntryOfId(uint32_t id) {
  return id >= kOPGCAudioAttrFirstId && id < kOPGCAudioAttrFirstId + uint32_t(kOPGCAudioAttrCount)
             ? int32_t(id - kOPGCAudioAttrFirstId)
             : -1;
}

int32_t SubpictureEntryOfId(uint32_t id) {
  return id >= kOPGCSubpictureAttrFirstId &&
                 id < kOPGCSubpictureAttrFirstId + uint32_t(kOPGCSubpictureAttrCount)
             ? int32_t(id - kOPGCSubpictureAttrFirstId)
             : -1;
}

MString NameOrEmpty(OPGCAbstract* chain) { return chain ? dmNameOf(chain) : MString(); }

MString LinkText(OPGCAbstract* chain, const char16_t* format, const char16_t* none) {
  if (!chain) return MString(none);
  MString text;
  text.Format(format, dmNameOf(chain));
  return text;
}

}  // namespace

// ---- rows -----------------------------------------------------------------------------------------

void OPGCAbstract::AddPropertyEntry(CPropertyEntry* group) {
  OAction::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(GetPreCommandList(), kOPGCPreCommandId, PropertyKind("list"), false);
  group->AddEntry(GetPostCommandList(), kOPGCPostCommandId, PropertyKind("list"), false);
  group->AddEntry(GetCellCommandList(), kOPGCCellCommandId, PropertyKind("list"), false);
  // 'ref ' rows on the linked program chains (none when unlinked): a script
  // carries each as the target's name.
  group->AddEntry(LinkedPGC(mNextPGC), kOPGCNextPGCId, PropertyKind("ref "), false);
  group->AddEntry(LinkedPGC(mPrevPGC), kOPGCPrevPGCId, PropertyKind("ref "), false);
  group->AddEntry(LinkedPGC(mGoUpPGC), kOPGCGoUpPGCId, PropertyKind("ref "), false);
  group->AddEntry(this, kOPGCMenuIDId, PropertyKind("enum"), true);
  group->AddEntry(this, kOPGCPlaybackModeId, PropertyKind("enum"), false);
  group->AddEntry(this, kOPGCRepeatTimesId, PropertyKind("usht"), false);
  group->AddEntry(this, kOPGCStillTimeId, PropertyKind("usht"), false);
  CPropertyEntry* uops = group->AddEntry(this, kUOPGroupId, PropertyKind("grp "), false);
  if (!uops) uops = group;
  for (int32_t n = 0; n < kOPGCUOPCount; ++n)
    if (n != 4) uops->AddEntry(this, kOPGCUOPFirstId + uint32_t(n), PropertyKind("enum"), false);

  CPropertyEntry* audio = group;
  CPropertyEntry* subpictures = group;
  const bool grouped = dmProjectDataFormat(GetDatabase()) >= kStreamGroupsFormat;
  if (grouped) {
    if (CPropertyEntry* inner = group->AddEntry(this, kAudioGroupId, PropertyKind("grp "), false))
      audio = inner;
  }
  for (int32_t n = 0; n < kOPGCAudioAttrCount; ++n)
    audio->AddEntry(GetAudioAttr(n), kOPGCAudioAttrFirstId + uint32_t(n), PropertyKind("obj "), false);
  if (grouped) {
    if (CPropertyEntry* inner = group->AddEntry(this, kSubpictureGroupId, PropertyKind("grp "), false))
      subpictures = inner;
  }
  for (int32_t n = 0; n < kOPGCSubpictureAttrCount; ++n)
    subpictures->AddEntry(GetSubpictureAttr(n), kOPGCSubpictureAttrFirstId + uint32_t(n),
                          PropertyKind("obj "), false);
}

bool OPGCAbstract::GetPropertyName(uint32_t id, MString& name) const {
  switch (id) {
    case kUOPGroupId:
      name = MString(u"UOP");
      return true;
    case kAudioGroupId:
      name = MString(u"Audio Attribute");
      return true;
    case kSubpictureGroupId:
      name = MString(u"Subpicture Attribute");
      return true;
    default:
      return OAction::GetPropertyName(id, name);
  }
}

bool OPGCAbstract::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (const int32_t n = UOPOfId(id); n >= 0) {
    *static_cast<int32_t*>(value) = GetUOP(uint16_t(n));
    return true;
  }
  switch (id) {
    case kOPGCMenuIDId:
      *static_cast<int32_t*>(value) = mMenuID;
      return true;
    case kOPGCPlaybackModeId:
      *static_cast<int32_t*>(value) = mPGPlaybackMode;
      return true;
    case kOPGCRepeatTimesId:
      *static_cast<uint16_t*>(value) = mRepeatTimes;
      return true;
    case kOPGCStillTimeId:
      *static_cast<uint16_t*>(value) = mPGCStillTime;
      return true;
    default:
      return OAction::GetPropertyValue(entry, id, value);
  }
}

// A typed value is checked; a pasted or imported one is stored as it
// stands, except the Menu ID, which only an import takes unchecked.
bool OPGCAbstract::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  if (const int32_t n = UOPOfId(id); n >= 0) return SetUOP(uint16_t(n), *static_cast<const int32_t*>(value));
  const bool checked = !(entry && entry->GetMovingIn());
  switch (id) {
    case kOPGCMenuIDId:
      return SetMenuID(*static_cast<const int32_t*>(value), !(entry && entry->GetImporting()));
    case kOPGCPlaybackModeId:
      return SetPGPlaybackMode(*static_cast<const int32_t*>(value), checked);
    case kOPGCRepeatTimesId:
      return SetRepeatTimes(*static_cast<const uint16_t*>(value), checked);
    case kOPGCStillTimeId:
      return SetPGCStillTime(*static_cast<const uint16_t*>(value), checked);
    default:
      return OAction::SetPropertyValue(entry, id, value);
  }
}

bool OPGCAbstract::CanModify(CPropertyEntry* entry, uint32_t id) {
  if (UOPOfId(id) >= 0) return true;
  switch (id) {
    case kOPGCMenuIDId:
    case kOPGCPlaybackModeId:
      return true;
    case kOPGCRepeatTimesId:
    case kOPGCStillTimeId:
      // Only random and shuffle playback repeat and hold.
      return mPGPlaybackMode != 0;
    default:
      return OAction::CanModify(entry, id);
  }
}

bool OPGCAbstract::CanShow(CPropertyEntry* entry, uint32_t id) {
  if (const int32_t n = AudioEntryOfId(id); n >= 0) return IsAudioAttrShown(n);
  if (const int32_t n = SubpictureEntryOfId(id); n >= 0) return IsSubpictureAttrShown(n);
  switch (id) {
    // The command editors edit the lists; the rows only carry them into
    // the script text.
    case kOPGCPreCommandId:
    case kOPGCPostCommandId:
    case kOPGCCellCommandId:
      return false;
    case kOPGCNextPGCId:
    case kOPGCPrevPGCId:
    case kOPGCGoUpPGCId:
      return true;
    case kOPGCPlaybackModeId:
      return IsTitlePGC();
    default:
      return OAction::CanShow(entry, id);
  }
}

// A title shows the audio entries it makes available, or as many as its
// streams; any other program chain its entry 0 while it has audio.
bool OPGCAbstract::IsAudioAttrShown(int32_t n) {
  auto* title = IsTitlePGC() ? dynamic_cast<OTitle*>(GetDomain()) : nullptr;
  if (!title) return n == 0 && GetAudioStreamCount() > 0;
  if (title->GetAudioAvailabilityFlagPolicy() != 0) return title->IsAudioStreamAvailable(n);
  return n < title->GetAudioStreamCount();
}

// A title with content shows the sub-picture entries it makes available,
// or as many as its streams (4:3) or its languages (the other shapes);
// any other program chain its entry 0 while it has sub-pictures.
bool OPGCAbstract::IsSubpictureAttrShown(int32_t n) {
  auto* title = IsTitlePGC() ? dynamic_cast<OTitle*>(GetDomain()) : nullptr;
  if (!title) return n == 0 && GetSubPicStreamCount() > 0;
  if (!HasContent()) return false;
  if (title->GetSubpictureAvailabilityFlagPolicy() != 0) return title->IsSubpictureStreamAvailable(n);
  OCellAbstract* cell = GetCellByNumber(1);
  auto* track = cell ? dynamic_cast<OTrack*>(cell->GetTrack()) : nullptr;
  if (!track || track->GetAspectRatio() == 0) return n < title->GetSubpictureStreamCount();
  return n < title->GetSubpictureLanguageCount();
}

void OPGCAbstract::AddEnum(CPropertyEntry* entry) {
  if (!entry) return;
  if (UOPOfId(entry->GetTag()) >= 0) {
    static constexpr dmEnumText kPermissions[] = {{0, u"Permitted"}, {1, u"Prohibited"}};
    dmAddEnumTexts(entry, kPermissions);
    return;
  }
  if (entry->GetTag() == kOPGCMenuIDId) {
    static constexpr dmEnumText kMenus[] = {{0, u"No Menu"},    {1, u"Title Entry"},     {2, u"Title Menu"},
                                            {3, u"Root Menu"},  {4, u"Subpicture Menu"}, {5, u"Audio Menu"},
                                            {6, u"Angle Menu"}, {7, u"PTT Menu"}};
    dmAddEnumTexts(entry, kMenus);
    return;
  }
  if (entry->GetTag() == kOPGCPlaybackModeId) {
    static constexpr dmEnumText kModes[] = {
        {0, u"Sequential Playback"}, {1, u"Random Playback"}, {2, u"Shuffle Playback"}};
    dmAddEnumTexts(entry, kModes);
    return;
  }
  OAction::AddEnum(entry);
}

// ---- descriptions and names -------------------------------------------------------------------------

MString OPGCAbstract::GetQuickDescription(int32_t kind) {
  switch (kind) {
    case 1:
      if (GetPreCommandCount() == 0) return MString(u"No pre commands.");
      return dmTripleAmpersands(dmCommandLines(GetPreCommandList()));
    case 2: {
      ooOrderedList* commands = GetPostCommandList();
      if (dmCount(commands) == 0) return MString(u"No post commands.");
      std::u16string line;
      for (int32_t i = 0, count = dmCount(commands); i < count; ++i) {
        line += dmCommandNumber(i + 1, false).view();
        if (auto* command = dmAt<OCommand>(commands, i)) line += command->GetQuickDescription(0).view();
        line += u".   ";
      }
      return MString(line);
    }
    case 3: {
      static constexpr const char16_t* kMenus[] = {u"Title Entry", u"Title Menu", u"Root Menu",
                                                   u"Subpic Menu", u"Audio Menu", u"Angle Menu",
                                                   u"PTT Menu"};
      return mMenuID >= 1 && mMenuID <= 7 ? MString(kMenus[mMenuID - 1]) : MString();
    }
    case 4: {
      const int16_t menus = CountMenus();
      if (menus == 0) return MString(u"No button command defined");
      if (menus > 1) return MString(u"Multiple button commands defined. Sell Buttons object.");
      auto* menu = dynamic_cast<OMenu*>(GetFirstMenu());
      return menu ? menu->GetQuickDescription(2) : MString(u"Button commands");
    }
    case 5:
      return LinkText(GetPrevPGC(), u"Previous PGC: %s", u"No Previous PGC defined.");
    case 6:
      return LinkText(GetNextPGC(), u"Next PGC: %s", u"No Next PGC defined.");
    case 7:
      return LinkText(GetGoUpPGC(), u"Resume PGC: %s", u"No Resume PGC defined.");
    default:
      return OAction::GetQuickDescription(kind);
  }
}

MString OPGCAbstract::GetQualifiedName(bool qualified) {
  MString text;
  text.Format(u"PGC:<%s>", NameOrEmpty(this));
  ODomain* domain = qualified ? GetDomain() : nullptr;
  if (!domain) return text;
  std::u16string withDomain(text.view());
  withDomain += u" (";
  withDomain += domain->GetQualifiedName().view();
  withDomain += u") ";
  return MString(withDomain);
}

// ---- context commands ---------------------------------------------------------------------------------

void OPGCAbstract::AddCommands(ooObjectCommands* commands) {
  OAction::AddCommands(commands);
  if (!commands) return;
  commands->AddCommand(kPreviousCommand.data(), true);
  commands->AddCommand(kNextCommand.data(), true);
  commands->AddCommand(kGoUpCommand.data(), true);
  if (IsMenuPGC()) commands->AddCommand(kResumeCommand.data(), true);
  commands->AddCommand(kRemovePreCommand.data(), true);
  commands->AddCommand(kRemoveCellCommand.data(), true);
  commands->AddCommand(kRemovePostCommand.data(), true);
}

// The link commands take the program chain that the user chose, passed as
// its object id (0: none).
bool OPGCAbstract::DoCommand(MString& text, int32_t number) {
  const std::u16string_view command = text.view();
  auto chosen = [&] {
    return dynamic_cast<OPGCAbstract*>(
        number ? ooObj::FindObjectDeep(GetDatabase(), kOPGCAbstractClassId, number, true) : nullptr);
  };
  if (command == kPreviousCommand) {
    SetPrevPGC(chosen());
  } else if (command == kNextCommand) {
    SetNextPGC(chosen());
  } else if (command == kGoUpCommand) {
    SetGoUpPGC(chosen());
  } else if (command == kResumeCommand) {
    SetGoUpPGC(OResumePGC::GetResumePGC(GetDatabase()));
  } else if (command == kRemovePreCommand || command == kRemoveCellCommand || command == kRemovePostCommand) {
    // Storing an empty list sends every command of the list to the trash.
    C_NVCommandList emptied;
    if (command == kRemovePreCommand)
      SetPreCommands(emptied, false);
    else if (command == kRemoveCellCommand)
      SetCellCommands(emptied, false);
    else
      SetPostCommands(emptied, false);
  } else {
    return OAction::DoCommand(text, number);
  }
  return true;
}

// ---- the program chain with programs ---------------------------------------------------------------------

// The programs travel in the script text as the chain's sub-objects; the
// scenario editor shows them, not the property list.
void OPGC::AddPropertyEntry(CPropertyEntry* group) {
  OPGCAbstract::AddPropertyEntry(group);
  if (group) group->AddEntry(GetProgramList(), kOPGCProgramListId, PropertyKind("list"), false);
}

bool OPGC::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id != kOPGCProgramListId && OPGCAbstract::CanShow(entry, id);
}

void OPGC::AddCommands(ooObjectCommands* commands) { OPGCAbstract::AddCommands(commands); }
// "Add Program..." (the scenario graph's "Program..." command) asks for the
// new program's name; a cancelled question leaves the command to the base.
bool OPGC::DoCommand(MString& text, int32_t number) {
  if (text.view() != kAddProgramCommand) return OPGCAbstract::DoCommand(text, number);
  MString name;
  if (!CAskUser::Prompt(MString(u"Add Program"), MString(u"Program Name:"), name))
    return OPGCAbstract::DoCommand(text, number);
  return AddVisibleProgram(name) != nullptr;
}
