// A menu's button commands: kept in step with the buttons of its
// highlight play, read and stored as navigation command lists, connected
// to destinations; the highlight link's rule, removal and rows.
#include "OMenu.h"

#include "OCell.h"
#include "OCommand.h"
#include "OHighlightPlay.h"
#include "dmCommandLists.h"
#include "dmListReads.h"

#include "ooIterator.h"
#include "ooList.h"

#include "MString.h"
#include "MessageAction.h"
#include "NVCommand.h"
#include "NVCommandList.h"
#include "PropertyEntry.h"
#include "PropertyObject.h"
#include "ZuzSwizzler.h"

#include <memory>
#include <vector>

namespace {

constexpr char16_t kNoButtonCommand[] = u"Cannot found button command.";
constexpr char16_t kRemoveRefused[] =
    u"Cannot delete menu, please delete highlight information first(Track Editor)";

// The Forced Activated Button # that activates the selected button.
constexpr uint16_t kForcedSelected = 63;

// The objects of class `classId` that depend on `object`, held.
std::vector<TZuzSwizzler<ooObj>> DependentsOfClass(ooObj* object, int32_t classId) {
  // The walk over the dependents is finished before a caller starts its loop, so changes made in
  // that loop cannot disturb the iterator.
  std::vector<TZuzSwizzler<ooObj>> found;
  if (!object) return found;
  std::unique_ptr<ooIterator> walk(object->NewDependentsIterator(0, true, -1));
  for (ooObj* o = ooIterator::SafeCurrent(walk.get()); o; o = ooIterator::SafeNext(walk.get()))
    if (o->IsInstanceOf(classId)) found.emplace_back(o);
  return found;
}

// Whether the command of entry `index` counts under the forced value.
bool ForcedEntry(uint16_t forced, int32_t index) {
  // The forced number counts buttons from 1 and the index counts entries from 0: forced 3 matches
  // index 2 only. Forced 0 matches no entry, and kForcedSelected matches every entry, since
  // whichever button is selected may be the one activated.
  if (forced == kForcedSelected) return true;
  return forced != 0 && int32_t(forced) - 1 == index;
}

}  // namespace

// ---- the highlight link ------------------------------------------------------------------------

bool OMenu::CanLinkHighlight(ooObj* highlight) {
  // Clearing the link and linking the present highlight again are allowed without looking at other
  // menus.
  if (!highlight || highlight == GetLinkedHighlight()) return true;
  for (const auto& held : DependentsOfClass(highlight, kOMenuClassId)) {
    auto* other = dynamic_cast<OMenu*>(held.Get());
    if (!other || other == this) continue;
    // Two menus may share a highlight play as long as they differ in video space or in domain
    // kind. A menu that stands in no cell answers null and kDomainNone, so two such menus count as
    // being in the same place and the link is refused.
    if (other->GetVideoSpace() == GetVideoSpace() && other->GetDomainKind() == GetDomainKind()) return false;
  }
  return true;
}

void OMenu::ShareMenuList() {
  OHighlightPlay* highlight = GetLinkedHighlight();
  ooOrderedList* list = GetOwnerList();
  if (!highlight || !list) return;
  OAction* space = GetVideoSpace();
  const int32_t kind = GetDomainKind();
  for (const auto& held : DependentsOfClass(highlight->GetScene(), kOCellClassId)) {
    auto* cell = dynamic_cast<OCellAbstract*>(held.Get());
    // Only cells of the highlight's scene that have no Menu List yet receive this one; a list
    // already present is never replaced. Afterwards several cells can refer to the same list,
    // which is why GetCell settles for the first of them.
    if (!cell || cell->GetMenuList()) continue;
    // Space and kind must both match, the same pair that CanLinkHighlight compares, so a menu is
    // not spread to cells of another place that happen to play the same scene.
    if (cell->GetVideoSpace() == space && cell->GetDomainKind() == kind) cell->SetMenuList(list);
  }
}

// ---- commands -----------------------------------------------------------------------------------

bool OMenu::SetCommands(C_NVCommandList& commands, bool byNumber) {
  // The commands are stored before the notification, so a listener that reads the list back gets
  // the new ones.
  dmStoreCommands(this, GetCommandList(), commands, byNumber, dmNameOf(this));
  Notify(int32_t(kOMenuCommandListId), 0, 0);
  MakeDirty(kOMenuCommandListId);
  return true;
}

void OMenu::GetCommands(C_NVCommandList& commands) { dmReadCommands(GetCommandList(), commands); }

bool OMenu::GetCommandAt(int32_t i, C_NVCommand& command) {
  OCommand* object = GetCommandObjectAt(i);
  if (!object) return false;
  TZuzSwizzler<ooObj> held(object);
  object->GetCommand(command);
  return true;
}

void OMenu::AddButtonCommand() {
  ooOrderedList* list = GetCommandList();
  if (!list) return;
  TZuzSwizzler<ooObj> made(ooObj::CreateHeld(kOCommandClassId));
  auto* command = dynamic_cast<OCommand*>(made.Get());
  if (!command) return;
  MString name;
  // The count is taken before the command is added, so the first command gets number 1, and a list
  // of two names its next command with 3.
  name.Format(u"%s_cmd_%d", dmNameOf(this), int(list->GetCount() + 1));
  command->SetName(name.c_str(), true, false);
  list->Add(command, true);
  // A new command starts as a NOP: the entry exists for its button but leads nowhere until
  // ConnectTo or SetCommands gives it a destination.
  C_NVCommand nop;
  nop.Set_CMD_NOP();
  command->SetCommand(this, nop, false);
  Notify(kOMenuButtonCommandAdded, 0, 0);
}

void OMenu::RemoveButtonCommand(int32_t i) {
  ooOrderedList* list = GetCommandList();
  if (list && i >= 0 && i < list->GetCount()) list->Remove(list->GetObjectAt(i), true);
  // Listeners get the address of the parameter, not the index itself. It is valid only until this
  // method returns, so they must read it during the call.
  Notify(kOMenuButtonCommandRemoved, 0, reinterpret_cast<intptr_t>(&i));
}

void OMenu::SyncCommandsWithButtons() {
  OHighlightPlay* highlight = GetLinkedHighlight();
  if (!highlight) return;
  const int32_t buttons = highlight->GetButtonCount();
  C_NVCommandList commands;
  GetCommands(commands);
  // With equal counts nothing is stored, so no notification goes out and the menu is not marked
  // dirty.
  if (commands.GetCommandNum() == buttons) return;
  while (commands.GetCommandNum() > buttons) commands.DeleteTail();
  // Commands belong to buttons by position, so only the end of the list changes. With 5 commands
  // and 3 buttons the last two are dropped; with 2 commands and 3 buttons one NOP is added and the
  // first two stay as they were.
  while (commands.GetCommandNum() < buttons) {
    C_NVCommand nop;
    nop.Set_CMD_NOP();
    commands.AddList(nop);
  }
  // The adjusted copy is stored in one go, so listeners hear of one change however many entries
  // were added or dropped.
  SetCommands(commands, false);
}

bool OMenu::HasCommands() {
  ooOrderedList* list = GetCommandList();
  for (int32_t i = 0, count = dmCount(list); i < count; ++i) {
    auto* command = dmAt<OCommand>(list, i);
    // NOP entries do not count, so a menu whose commands were only filled up by
    // SyncCommandsWithButtons answers false.
    if (command && !command->IsNop()) return true;
  }
  return false;
}

bool OMenu::HasBranchCommand(bool withLinks, bool forcedOnly) {
  OHighlightPlay* highlight = forcedOnly ? GetLinkedHighlight() : nullptr;
  // Without a highlight there is no forced button, so no entry could count.
  if (forcedOnly && !highlight) return false;
  const uint16_t forced = highlight ? highlight->GetForcedActivatedButton() : 0;
  ooOrderedList* list = GetCommandList();
  for (int32_t i = 0, count = dmCount(list); i < count; ++i) {
    auto* command = dmAt<OCommand>(list, i);
    if (!command) continue;
    const bool counts = withLinks ? command->IsLinkJumpCall() : command->IsJumpCall();
    // With forcedOnly a branch counts only on the button that is activated by force: for forced
    // button 2 a jump at index 1 gives true, and one at index 0 does not.
    if (counts && (!forcedOnly || ForcedEntry(forced, i))) return true;
  }
  return false;
}

void OMenu::ConnectTo(OAction* target, int32_t placement) {
  C_NVCommand made;
  if (!MakeCommandTo(target, made)) {
    CMessageAction::Error(nullptr, kdmNoCommandLink);
    return;
  }
  C_NVCommandList commands;
  GetCommands(commands);
  // The placement is the button number counted from 1, so placement 3 is entry 2. A placement
  // below 1 has no entry and ends in the error message.
  C_NVCommand* present = placement >= 1 ? commands.GetAt(placement - 1) : nullptr;
  if (!present) {
    CMessageAction::Error(nullptr, kNoButtonCommand);
    return;
  }
  *present = made;
  // The entry was changed only in the local list, so the whole list has to be stored for the menu
  // to take the new command.
  SetCommands(commands, false);
}

// ---- removal, icon and rows ---------------------------------------------------------------------

bool OMenu::CanRemove() {
  // Refuses in every case and reports why. The menu goes when its highlight play does, through
  // OnDependencyTrashed.
  CMessageAction::Error(this, kRemoveRefused);
  return false;
}

void OMenu::OnDependencyTrashed(ooObj* object) {
  if (!object || !object->IsInstanceOf(kOHighlightPlayClassId)) return;
  // Holds the menu while the cell removes it, so that the object outlasts the call that is running
  // on it. A menu without a cell is left alone.
  TZuzSwizzler<ooObj> keep(this);
  if (OCellAbstract* cell = GetCell()) cell->RemoveChild(this, true);
}

OIcon* OMenu::GetIcon() {
  OHighlightPlay* highlight = GetLinkedHighlight();
  return highlight ? highlight->GetIcon() : nullptr;
}

void OMenu::AddPropertyEntry(CPropertyEntry* group) {
  OAction::AddPropertyEntry(group);
  if (!group) return;
  group->AddEntry(GetLinkedHighlight(), kOMenuLinkedHighlightId, PropertyKind("ref "), false);
  group->AddEntry(GetCommandList(), kOMenuCommandListId, PropertyKind("list"), false);
}

bool OMenu::CanShow(CPropertyEntry* entry, uint32_t id) {
  // The rows made by AddPropertyEntry exist as entries but are hidden here; other ids are left to
  // the base.
  if (id == kOMenuCommandListId || id == kOMenuLinkedHighlightId) return false;
  return OAction::CanShow(entry, id);
}
