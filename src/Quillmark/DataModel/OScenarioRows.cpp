// The scenario in the diagram and the property window: its navigation
// children (the title sets), the layout over the video manager, the
// first-play program chain and the title sets, the two views, the checks,
// the rows, the commands and the default contents of a new scenario.
#include "OScenario.h"

#include "OLanguage.h"
#include "OPGCAbstract.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "dmListReads.h"

#include "ooList.h"
#include "ooObjectCache.h"

#include "AskUser.h"
#include "MString.h"
#include "NVCommand.h"
#include "NVCommandList.h"
#include "ObjectCommands.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"
#include "ZuzDatabase.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr const char16_t* kAddVTSCommand = u"Add VTS...";
constexpr const char16_t* kAddFirstPGCCommand = u"Add First PGC";
constexpr const char16_t* kRemoveFirstPGCCommand = u"Remove First PGC";

OAction* AsAction(ooObj* object) { return dynamic_cast<OAction*>(object); }

void CommitOf(ooObj* object) {
  if (CZuzDatabaseBase* database = object->GetDatabase()) ooObj::CommitDatabase(database);
}

}  // namespace

// ---- navigation ---------------------------------------------------------------------------

ooList* OScenario::GetChildList() { return GetVTSList(); }

ooIterator* OScenario::NewChildIterator(ooKey* key, bool forward, int32_t start) {
  return NewVTSIterator(key, forward, start);
}

int32_t OScenario::GetChildCount() { return CountIn(GetVTSList()); }

// Each node one row below the scenario: the video manager (its languages
// below it), the first-play program chain, then the title sets, one
// column each.
void OScenario::ArrangeChildren(int32_t& column) {
  const int32_t top = GetTopPoint() + kDiagramRowHeight;
  if (OVideoMgr* manager = GetVideoManager()) {
    manager->SetPosition(GetLeftPoint() + column * kDiagramColumnWidth, top);
    manager->ArrangeChildren(column);
    ++column;
  }
  if (OAction* first = AsAction(GetFirstPGC())) {
    first->SetPosition(GetLeftPoint() + column * kDiagramColumnWidth, top);
    ++column;
  }
  OAction::ArrangeChildren(column);
}

int32_t OScenario::GetRightmostLeft() {
  int32_t rightmost = OAction::GetRightmostLeft();
  if (OVideoMgr* manager = GetVideoManager()) rightmost = std::max(rightmost, manager->GetRightmostLeft());
  if (OAction* first = AsAction(GetFirstPGC())) rightmost = std::max(rightmost, first->GetRightmostLeft());
  return rightmost;
}

// View 0: the video manager, the VTS List and the first-play program
// chain. View 1: the video manager's first menu language (a), the first
// title set's (b) and the first title set (c), the missing ones skipped.
ooObj* OScenario::GetViewChild(int32_t index, int32_t view) {
  if (view == 0) {
    switch (index) {
      case 0:
        return GetVideoManager();
      case 1:
        return GetVTSList();
      case 2:
        return GetFirstPGC();
      default:
        return OAction::GetViewChild(index, view);
    }
  }
  if (view != 1 || index < 0 || index > 2) return OAction::GetViewChild(index, view);
  OVideoMgr* manager = GetVideoManager();
  OVTS* first = GetVTS(1);
  ooObj* a = manager ? dmAt(manager->GetLanguageList(), 0) : nullptr;
  ooObj* b = first ? dmAt(first->GetLanguageList(), 0) : nullptr;
  ooObj* c = first;
  switch (index) {
    case 0:
      if (a) return a;
      if (b) return b;
      return c ? c : GetViewChild(1, view);
    case 1:
      if (a) return b ? b : c;
      return b ? c : nullptr;
    default:
      return a && b ? c : nullptr;
  }
}

// ---- checks -------------------------------------------------------------------------------

bool OScenario::CheckValidity(message_action_t target) {
  bool valid = OAction::CheckValidity(target);
  if (OVideoMgr* manager = GetVideoManager()) valid = manager->Validate(target) && valid;
  for (int32_t n = 1, count = CountVTS(); n <= count; ++n)
    if (OVTS* vts = GetVTS(n)) valid = vts->Validate(target) && valid;
  if (ooObj* first = GetFirstPGC()) valid = first->Validate(target) && valid;
  return valid;
}

bool OScenario::CheckTree(message_action_t target) {
  bool valid = OAction::CheckTree(target);
  if (OVideoMgr* manager = GetVideoManager()) valid = manager->CheckTree(target) && valid;
  for (int32_t n = 1, count = CountVTS(); n <= count; ++n)
    if (OVTS* vts = GetVTS(n)) valid = vts->CheckTree(target) && valid;
  if (ooObj* first = GetFirstPGC()) valid = first->CheckTree(target) && valid;
  return valid;
}

bool OScenario::CheckChildren(message_action_t target) {
  const bool valid = OAction::CheckChildren(target);
  return CheckVideoStandard(target) && valid;
}

// ---- removing and adding children -----------------------------------------------------------

// A title set that left the VTS List is discarded as a removed title is:
// it drops its references and goes to the trash, so that neither it nor
// its titles stay in the file once the trash is purged.
bool OScenario::DeleteChild(ooObj* child) {
  if (!child) return false;
  if (child->IsInstanceOf(kOVTSClassId)) {
    TZuzSwizzler<ooObj> held(child);
    if (!RemoveVTS(dynamic_cast<OVTS*>(child))) return false;
    child->DropReferences();
    child->MoveToTrash();
    return true;
  }
  if (child->IsInstanceOf(kOFirstPGCClassId)) {
    RemoveFirstPGC();
    return true;
  }
  return false;
}

bool OScenario::CanAddChild(ooObj* container, int32_t classId) {
  if (classId == kOVTSClassId) return CheckVTSAndTitleLimits();
  return OAction::CanAddChild(container, classId);
}

// ---- property rows ------------------------------------------------------------------------

bool OScenario::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return OAction::GetPropertyValue(entry, id, value);
}
bool OScenario::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  return OAction::SetPropertyValue(entry, id, value);
}
bool OScenario::CanModify(CPropertyEntry* entry, uint32_t id) { return OAction::CanModify(entry, id); }
void OScenario::AddEnum(CPropertyEntry* entry) { OAction::AddEnum(entry); }

// The program chains only when there are some or their rows move in; the
// Parental List and the resume program chain are scripted but not shown.
void OScenario::AddPropertyEntry(CPropertyEntry* group) {
  OAction::AddPropertyEntry(group);
  if (!group) return;
  if (ooObj* first = GetFirstPGC(); first || group->GetMovingIn())
    group->AddEntry(first, kOScenarioFirstPGCId, PropertyKind("obj "), false);
  if (ooObj* resume = GetResumePGC(); resume || group->GetMovingIn())
    group->AddEntry(resume, kOScenarioResumePGCId, PropertyKind("obj "), false);
  group->AddEntry(GetVideoManager(), kOScenarioVideoManagerId, PropertyKind("obj "), false);
  group->AddEntry(GetVTSList(), kOScenarioVTSListId, PropertyKind("list"), false);
  group->AddEntry(GetParentalList(), kOScenarioParentalListId, PropertyKind("list"), false);
}

bool OScenario::CanShow(CPropertyEntry* entry, uint32_t id) {
  return id != kOScenarioParentalListId && id != kOScenarioResumePGCId && OAction::CanShow(entry, id);
}

CPropertyObject* OScenario::CreateMaybeObject(uint32_t id) {
  switch (id) {
    case kOScenarioFirstPGCId: {
      ooObj* made = CreateFirstPGC();
      if (!made) return nullptr;
      MakeDirty(kOScenarioFirstPGCId);
      return dynamic_cast<CPropertyObject*>(made);
    }
    case kOScenarioResumePGCId:
      return dynamic_cast<CPropertyObject*>(CreateResumePGC());
    default:
      return OAction::CreateMaybeObject(id);
  }
}

// ---- commands -------------------------------------------------------------------------------

void OScenario::AddCommands(ooObjectCommands* commands) {
  OAction::AddCommands(commands);
  if (!commands) return;
  commands->AddCommand(GetFirstPGC() ? kRemoveFirstPGCCommand : kAddFirstPGCCommand, true);
  commands->AddCommand(kAddVTSCommand, true);
}

// "Add VTS..." asks for the new title set's name (a cancelled question
// leaves the command to the base); the title set comes with "Title_1",
// right of the whole scenario, one row below it. A refused title set is
// dropped.
bool OScenario::DoCommand(MString& text, int32_t number) {
  const std::u16string_view command = text.view();
  if (command == std::u16string_view(kAddVTSCommand)) {
    MString name;
    if (!CAskUser::Prompt(MString(u"Add VTS"), MString(u"VTS Name:"), name))
      return OAction::DoCommand(text, number);
    const int32_t left = GetRightmostLeft();
    TZuzSwizzler<OVTS> vts(dynamic_cast<OVTS*>(ooObj::CreateHeld(kOVTSClassId)));
    if (!vts) return false;
    vts->SetName(name.view(), true, true);
    if (!AddVTS(vts.Get())) return false;
    SetVisible(true);
    vts->AddTitle(MString(u"Title_1"));
    vts->SetPosition(left + kDiagramColumnWidth, GetTopPoint() + kDiagramRowHeight);
    int32_t column = 0;
    vts->ArrangeChildren(column);
    return true;
  }
  if (command == std::u16string_view(kAddFirstPGCCommand)) {
    SetVisible(true);
    const int32_t left = GetRightmostLeft();
    if (OAction* first = AsAction(CreateFirstPGC())) {
      first->SetPosition(left + kDiagramColumnWidth, GetTopPoint() + kDiagramRowHeight);
      int32_t column = 0;
      first->ArrangeChildren(column);
    }
    return true;
  }
  if (command == std::u16string_view(kRemoveFirstPGCCommand)) {
    SetVisible(true);
    RemoveFirstPGC();
    return true;
  }
  return OAction::DoCommand(text, number);
}

// ---- default contents -------------------------------------------------------------------------

// The first-play program chain jumps to the first title by its name.
void OScenario::InitDefaultScenario() {
  TZuzSwizzler<OPGCAbstract> first(dynamic_cast<OPGCAbstract*>(CreateFirstPGC()));
  if (first) first->SetPosition(0, 0);
  if (OVideoMgr* manager = GetVideoManager()) {
    manager->SetName(u"VideoManager", true, true);
    manager->SetPosition(100, 0);
  }
  CommitOf(this);
  if (CountVTS() != 0) return;
  TZuzSwizzler<OVTS> vts(dynamic_cast<OVTS*>(ooObj::CreateHeld(kOVTSClassId)));
  if (!vts) return;
  vts->SetName(u"VTS_1", true, true);
  vts->SetPosition(300, 0);
  if (!AddVTS(vts.Get())) return;
  CommitOf(this);
  TZuzSwizzler<OTitle> title(vts->AddTitle(MString(u"Title_1")));
  if (!title) return;
  title->SetPosition(300, 80);
  if (!first) return;
  C_NVCommand jump;
  jump.Set_CMD_JUMP(JUMP_TT, 0, 0, FP_DOM, MENUID_NONE);
  jump.SetObjName(dmNameOf(title.Get()).c_str());
  C_NVCommandList commands;
  commands.AddList(jump);
  first->SetPreCommands(commands, false);
}
