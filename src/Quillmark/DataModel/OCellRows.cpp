// The face of a cell in the property sheet: its rows (which also make its
// script text, so a Menu List shared by several cells travels once, with
// the first of them), their values and the checks a value passes on its
// way in, which rows may change and show, their choices, what is tidied
// after a paste or an import, and the cell's qualified name in messages.
#include "OCell.h"

#include "OMenu.h"
#include "OPGCAbstract.h"
#include "dmAudioKinds.h"
#include "dmListReads.h"

#include "NVCommand.h"
#include "NVCommandList.h"
#include "ooIterator.h"
#include "ooList.h"

#include "MString.h"
#include "PropertyEntry.h"

#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr std::u16string_view kEditCommand = u"Edit ";

// Whether a cell other than `self` links the list.
bool LinkedByAnotherCell(ooOrderedList* list, OCellAbstract* self) {
  std::unique_ptr<ooIterator> walk(list->NewDependentsIterator(0, true, -1));
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object; object = ooIterator::SafeNext(walk.get()))
    if (object != self && dynamic_cast<OCellAbstract*>(object)) return true;
  return false;
}

}  // namespace

// ---- rows -----------------------------------------------------------------------------------------

void OCellAbstract::AddPropertyEntry(CPropertyEntry* group) {
  OAction::AddPropertyEntry(group);
  if (!group) return;
  const bool moving = group->GetMovingIn() || group->GetMovingOut();
  group->AddEntry(GetLinkedScene(), kOCellLinkedSceneId, PropertyKind("ref "), false);
  if (group->GetExporting() || group->GetCopying()) {
    // A list that several cells share goes out with the first of them.
    ooOrderedList* list = GetMenuList();
    auto* first = dmAt<OMenu>(list, 0);
    if (first && first->GetCell() == this)
      group->AddEntry(list, kOCellMenuListId, PropertyKind("list"), false);
  }
  if (group->GetImporting() || group->GetPasting())
    group->AddEntry(GetOrCreateMenuList(), kOCellMenuListId, PropertyKind("list"), false);
  group->AddEntry(this, kOCellSeamlessFlagId, PropertyKind(moving ? "slng" : "enum"), false);
  group->AddEntry(this, kOCellAccessRestrictionFlagId, PropertyKind("enum"), false);
  group->AddEntry(this, kOCellTypeId, PropertyKind("enum"), false);
  group->AddEntry(this, kOCellStillTimeId, PropertyKind("ssht"), false);
  group->AddEntry(this, kOCellCommandId, PropertyKind(moving ? "ssht" : "enum"), false);
}

bool OCellAbstract::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOCellSeamlessFlagId:
      *static_cast<int32_t*>(value) = mSeamlessFlag;
      return true;
    case kOCellAccessRestrictionFlagId:
      *static_cast<int32_t*>(value) = mAccessRestrictionFlag;
      return true;
    case kOCellTypeId:
      *static_cast<int32_t*>(value) = mCellType;
      return true;
    case kOCellStillTimeId:
      *static_cast<uint16_t*>(value) = mCellStillTime;
      return true;
    case kOCellCommandId:
      // The script carries the number as a short; the window's choice
      // reads a whole int.
      if (entry && entry->GetMovingOut())
        *static_cast<uint16_t*>(value) = mCellCommand;
      else
        *static_cast<int32_t*>(value) = int32_t(mCellCommand);
      return true;
    default:
      return OAction::GetPropertyValue(entry, id, value);
  }
}

// A typed value passes every check. An imported one skips the checks of
// the place it lands in; a pasted one skips only the cell command's (the
// number means a command of the chain it came from).
bool OCellAbstract::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  const bool importing = entry && entry->GetImporting();
  const bool movingIn = entry && entry->GetMovingIn();
  switch (id) {
    case kOCellSeamlessFlagId:
      return SetSeamlessFlag(*static_cast<const int32_t*>(value), !importing);
    case kOCellAccessRestrictionFlagId:
      return SetAccessRestrictionFlag(*static_cast<const int32_t*>(value));
    case kOCellTypeId:
      return SetCellType(*static_cast<const int32_t*>(value), !importing);
    case kOCellStillTimeId:
      return SetCellStillTime(*static_cast<const uint16_t*>(value), !importing);
    case kOCellCommandId:
      return SetCellCommand(*static_cast<const uint16_t*>(value), !movingIn);
    default:
      return OAction::SetPropertyValue(entry, id, value);
  }
}

bool OCellAbstract::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOCellSeamlessFlagId:
    case kOCellAccessRestrictionFlagId:
    case kOCellStillTimeId:
    case kOCellCommandId:
      return true;
    case kOCellTypeId:
      return IsKaraokeCell();
    default:
      return OAction::CanModify(entry, id);
  }
}

bool OCellAbstract::CanShow(CPropertyEntry* entry, uint32_t id) {
  if (id == kOCellLinkedSceneId || id == kOCellMenuListId) return true;
  return OAction::CanShow(entry, id);
}

bool OCellAbstract::GetPropertyName(uint32_t id, MString& name) const {
  if (id != kOCellMenuListId) return OAction::GetPropertyName(id, name);
  name = MString(u"Menu List");
  return true;
}

void OCellAbstract::AddEnum(CPropertyEntry* entry) {
  if (!entry) return;
  switch (entry->GetTag()) {
    case kOCellSeamlessFlagId: {
      static constexpr dmEnumText kJoins[] = {
          {0, u"Seamlessly(default)"}, {1, u"Seamlessly"}, {2, u"Not Seamlessly"}};
      dmAddEnumTexts(entry, kJoins);
      return;
    }
    case kOCellAccessRestrictionFlagId: {
      static constexpr dmEnumText kAccess[] = {{0, u"Permitted"}, {1, u"Prohibited"}};
      dmAddEnumTexts(entry, kAccess);
      return;
    }
    case kOCellTypeId: {
      static constexpr dmEnumText kTypes[] = {{0, u"Not specified"},
                                              {1, u"Title picture"},
                                              {2, u"Introduction"},
                                              {3, u"Song(except for climax)"},
                                              {4, u"Song(climax 1)"},
                                              {5, u"Song(climax 2)"},
                                              {6, u"Song(male vocal)"},
                                              {7, u"Song(female vocal)"},
                                              {8, u"Song(male and female vocal)"},
                                              {9, u"Interlude(instrumental break)"},
                                              {10, u"Interlude for fade in"},
                                              {11, u"Interlude for fade out"},
                                              {12, u"Ending 1"},
                                              {13, u"Ending 2"}};
      dmAddEnumTexts(entry, kTypes);
      return;
    }
    case kOCellCommandId: {
      auto* chain = dynamic_cast<OPGCAbstract*>(GetPGC());
      if (!chain) return;
      entry->AddEnum(0, u"0. No Command");
      C_NVCommandList commands;
      chain->GetCellCommands(commands);
      for (int32_t i = 0, count = commands.GetCount(); i < count; ++i) {
        const C_NVCommand* command = commands.GetAt(i);
        MString row;
        row.Format(u"%d. %s", i + 1, command ? command->ConvertToStr() : MString());
        entry->AddEnum(i + 1, row.c_str());
      }
      return;
    }
    default:
      OAction::AddEnum(entry);
  }
}

// ---- after a paste or an import, commands, names -----------------------------------------------------

// The Menu List made for the incoming cell goes when nothing came into it.
// An empty list that another cell still links stays with that cell: this
// cell only lets go of it.
bool OCellAbstract::CleanUp(CPropertyEntry* entry, message_action_t where) {
  if (!OAction::CleanUp(entry, where)) return false;
  ooOrderedList* list = GetMenuList();
  if (list && dmCount(list) == 0) {
    if (!LinkedByAnotherCell(list, this)) list->MoveToTrash();
    SetMenuList(nullptr);
  }
  return true;
}

// "Edit <scene>" is answered here (the editors open the scene).
bool OCellAbstract::DoCommand(MString& text, int32_t number) {
  std::u16string edit(kEditCommand);
  edit += dmNameOrEmpty(GetLinkedScene()).view();
  if (text.view() == std::u16string_view(edit)) return true;
  return OAction::DoCommand(text, number);
}

// Without a program chain the parents add nothing.
MString OCellAbstract::GetQualifiedName(bool withParents) {
  MString text;
  text.Format(u"Cell:\"%s\"", dmNameOf(this));
  auto* chain = withParents ? dynamic_cast<OPGCAbstract*>(GetPGC()) : nullptr;
  if (!chain) return text;
  std::u16string joined(text.view());
  joined += chain->GetQualifiedName(true).view();
  return MString(joined);
}
