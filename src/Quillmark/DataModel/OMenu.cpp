// Menus: member table, the Command List and the highlight link.
#include "OMenu.h"

#include "OCommand.h"
#include "OHighlightPlay.h"
#include "dmLink.h"
#include "dmListReads.h"
#include "dmMemberChain.h"
#include "dmOwnedLists.h"
#include "dmReach.h"

#include "ooList.h"

#include "MString.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

// Registers the menu class with its member table and gives access to the two references a menu
// stores: its list of commands and its link to a highlight play. InitNew prepares the list for a
// new menu, and the other methods reach it through GetCommandList. SetLinkedHighlight tests the
// new highlight, stores the link, brings the commands into step and then tells the listeners.
ooClassRegistration OMenu::sClass(kOMenuClassId, kOActionClassId, "OMenu", "Menu", OMenu::New);

DM_DEFINE_PERSISTENT(OMenu, OAction, kOMenuClassId)

CZuzRecordMember* OMenu::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  own.Handle(ZUZ_FIELD_OFFSET(OMenu, mCommandList), kOMenuCommandListId, "Command List",
             kooOrderedListClassId)
      .Reference(ZUZ_FIELD_OFFSET(OMenu, mLinkedHighlight), kOMenuLinkedHighlightId, "Linked Highlight",
                 kOHighlightPlayClassId);
  return dmFinishMetaClass<OAction>(sClass, own.Take(), members, classId);
}

void OMenu::InitNew() {
  OAction::InitNew();
  dmPrepareList(this, mCommandList, kooOrderedListClassId, kOCommandClassId, true);
}

ooOrderedList* OMenu::GetCommandList() { return dmReachUnsortedList(this, mCommandList, kOCommandClassId); }

OCommand* OMenu::GetCommandObjectAt(int32_t i) { return dmAt<OCommand>(GetCommandList(), i); }

OHighlightPlay* OMenu::GetLinkedHighlight() {
  return dynamic_cast<OHighlightPlay*>(dmLinkedObject(mLinkedHighlight, kOHighlightPlayClassId));
}

bool OMenu::SetLinkedHighlight(ooObj* highlight, bool check) {
  if (check && !CanLinkHighlight(highlight)) return false;
  if (highlight && !highlight->IsInstanceOf(kOHighlightPlayClassId)) return false;
  // False from dmLink ends the call with true, but without a sync or a notification; a false
  // answer is kept for a refused highlight.
  if (!dmLink(this, mLinkedHighlight, kOHighlightPlayClassId, highlight, kOMenuLinkedHighlightId))
    return true;
  // Needs the link stored first, because it reads the button count through GetLinkedHighlight, and
  // runs before Notify so that listeners find matching commands. Clearing the link leaves the
  // commands as they are.
  if (check) SyncCommandsWithButtons();
  Notify(int32_t(kOMenuLinkedHighlightId), 0, 0);
  return true;
}

ooOrderedList* OMenu::GetOwnerList() { return dynamic_cast<ooOrderedList*>(GetParent()); }

bool OMenu::DoCommand(MString& text, int32_t number) { return OAction::DoCommand(text, number); }
