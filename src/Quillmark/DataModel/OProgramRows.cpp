// A program in the property window and the diagram: its Cell List scripted
// but hidden, a pasted program registered as a part of title, its chapter
// description and the "Add Cell..." command.
#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"

#include "ObjectCommands.h"
#include "ooList.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"

#include "AskUser.h"
#include "MString.h"

#include <string_view>

namespace {

constexpr const char16_t* kAddCellCommand = u"Add Cell...";

}  // namespace

void OProgram::AddPropertyEntry(CPropertyEntry* group) {
  OAction::AddPropertyEntry(group);
  if (group) group->AddEntry(GetCellList(), kOProgramCellListId, PropertyKind("list"), false);
}

bool OProgram::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id != kOProgramCellListId && OAction::CanShow(entry, id);
}

// A program pasted (not imported) into a program chain becomes a part of
// title by that chain's rule.
bool OProgram::CleanUp(CPropertyEntry* entry, message_action_t where) {
  if (!OAction::CleanUp(entry, where)) return false;
  auto* chain = dynamic_cast<OPGC*>(GetParentAction());
  if (entry && entry->GetPasting() && !entry->GetImporting() && chain) chain->RegisterPTT(this);
  return true;
}

MString OProgram::GetQuickDescription(int32_t kind) {
  if (kind != 1) return OAction::GetQuickDescription(kind);
  MString text;
  if (const int32_t chapter = GetPTTNumber(); chapter >= 1) text.Format(u"Chapter %d", chapter);
  return text;
}

void OProgram::AddCommands(ooObjectCommands* commands) {
  OAction::AddCommands(commands);
  if (commands) commands->AddCommand(kAddCellCommand, true);
}

// "Add Cell..." asks for the new cell's name; a cancelled question leaves
// the command to the base.
bool OProgram::DoCommand(MString& text, int32_t number) {
  if (text.view() != std::u16string_view(kAddCellCommand)) return OAction::DoCommand(text, number);
  MString name;
  if (!CAskUser::Prompt(MString(u"Add Cell"), MString(u"Cell Name:"), name))
    return OAction::DoCommand(text, number);
  AddVisibleCell(name);
  return true;
}

// Placed right of the program's subtree, one row below the program.
OCell* OProgram::AddVisibleCell(const MString& name) {
  const int32_t left = GetNextFreeLeft();
  auto* cell = dynamic_cast<OCell*>(AddNewEntry(kOCellClassId, &name));
  if (!cell) return nullptr;
  cell->SetVisible(true);
  cell->SetPosition(left, GetTopPoint() + kDiagramRowHeight);
  int32_t column = 0;
  cell->ArrangeChildren(column);
  return cell;
}
