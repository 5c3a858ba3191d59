// A domain in the property window and the diagram: its PGC List scripted
// but hidden, and the "Add PGC..." command.
#include "ODomain.h"
#include "OPGC.h"

#include "ObjectCommands.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"
#include "ooList.h"

#include "AskUser.h"
#include "MString.h"

#include <string_view>

namespace {

constexpr const char16_t* kAddPGCCommand = u"Add PGC...";

}  // namespace

bool ODomain::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return OAction::GetPropertyValue(entry, id, value);
}
bool ODomain::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return OAction::SetPropertyValue(entry, id, value);
}
void ODomain::AddEnum(CPropertyEntry* entry) { OAction::AddEnum(entry); }

void ODomain::AddPropertyEntry(CPropertyEntry* group) {
  OAction::AddPropertyEntry(group);
  if (group) group->AddEntry(GetPGCList(), kODomainPGCListId, PropertyKind("list"), false);
}

bool ODomain::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id != kODomainPGCListId && OAction::CanShow(entry, id);
}

bool ODomain::CanModify(CPropertyEntry* entry, uint32_t id) { return OAction::CanModify(entry, id); }

void ODomain::AddCommands(ooObjectCommands* commands) {
  OAction::AddCommands(commands);
  if (commands) commands->AddCommand(kAddPGCCommand, true);
}

// "Add PGC..." asks for the new program chain's name; a cancelled
// question leaves the command to the base.
bool ODomain::DoCommand(MString& text, int32_t number) {
  if (text.view() != std::u16string_view(kAddPGCCommand)) return OAction::DoCommand(text, number);
  MString name;
  if (!CAskUser::Prompt(MString(u"Add PGC"), MString(u"PGC Name:"), name))
    return OAction::DoCommand(text, number);
  return AddVisiblePGC(name) != nullptr;
}

// Placed right of the domain's subtree (at the domain's own x without
// program chains), one row below the domain, its subtree laid out.
OPGC* ODomain::AddVisiblePGC(const MString& name) {
  const int32_t left = GetNextFreeLeft();
  OPGC* chain = AddNewPGC(name);
  if (!chain) return nullptr;
  SetVisible(true);
  chain->SetPosition(left, GetTopPoint() + kDiagramRowHeight);
  int32_t column = 0;
  chain->ArrangeChildren(column);
  return chain;
}
