// The chapters editor's rules.
#include "ChapterEditorRules.h"

#include "MessageAction.h"
#include "OAction.h"
#include "OLanguage.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"
#include "ooObj.h"

// A null parent search falls through in order: the title set is tried first, so the scenario is
// reached only by a language that lies in no title set. The result is null when neither is found,
// so callers must be ready for that.
ooObj* ChapterEditorTarget(ooObj* object) {
  if (!object) return nullptr;
  const bool language =
      object->IsInstanceOf(kOLanguageClassId) || object->FindParentOfClass(kOLanguageClassId) != nullptr;
  if (!language) return object;
  if (ooObj* set = object->FindParentOfClass(kOVTSClassId)) return set;
  return object->FindParentOfClass(kOScenarioClassId);
}

bool IsChapterProgram(ooObj* object) { return object && object->IsInstanceOf(kOProgramClassId); }

OTitle* ChapterTitleOf(ooObj* object) {
  if (!object) return nullptr;
  if (auto* title = dynamic_cast<OTitle*>(object)) return title;
  return dynamic_cast<OTitle*>(object->FindParentOfClass(kOTitleClassId));
}

ooObj* ChapterAnnouncedObject(ooObj* object, bool fromNavigation) {
  if (!object) return nullptr;
  // Navigation widens the test to program chains; from the chapters list a chain would announce
  // itself.
  const bool titled =
      IsChapterProgram(object) || (fromNavigation && object->IsInstanceOf(kOPGCAbstractClassId));
  // A program or chain that lies in no title is announced as itself.
  if (titled)
    if (OTitle* title = ChapterTitleOf(object)) return title;
  return object;
}

// The result is never 0. Numbers 3 and 5 give -1, 5 and 3 give 1, and 4 and 4 give 1 in either
// order.
int32_t CompareChapterOrder(ooObj* first, ooObj* second) {
  auto* a = dynamic_cast<OProgram*>(first);
  auto* b = dynamic_cast<OProgram*>(second);
  if (!a || !b) return -1;
  const int32_t na = a->GetPTTNumber();
  const int32_t nb = b->GetPTTNumber();
  if (na < 1 || nb < 1) return -1;
  return na >= nb ? 1 : -1;
}

bool AddChapterFromSelection(ooObj* program, ooObj* selectedChapter) {
  if (!IsChapterProgram(program)) {
    CMessageAction::Error(nullptr, u"Please select a Program to add to the chapter list.");
    return false;
  }
  OTitle* title = ChapterTitleOf(program);
  if (!title) return false;
  // The selection counts as an insertion point only while it is a listed chapter of this same
  // title; null, a program of another title or an unlisted program leads to appending.
  if (IsChapterProgram(selectedChapter) && ChapterTitleOf(selectedChapter) == title &&
      title->GetPTTNumber(selectedChapter) > 0)
    return title->PlacePTTAt(program, selectedChapter);
  return title->AddPTT(program, true);
}

bool RemoveChapterOfSelection(ooObj* program) {
  if (!IsChapterProgram(program)) {
    CMessageAction::Error(nullptr, u"Please select a Program to remove from the chapter list.");
    return false;
  }
  OTitle* title = ChapterTitleOf(program);
  return title && title->RemovePTT(program, true);
}

bool DropOnChapterList(ooObj* dropped, ooObj* target) {
  if (!IsChapterProgram(dropped)) return false;
  OTitle* title = ChapterTitleOf(dropped);
  if (!title) return false;
  if (IsChapterProgram(target) && ChapterTitleOf(target) == title && title->GetPTTNumber(target) > 0) {
    // The title's answer is dropped here, unlike in AddChapterFromSelection: true means the drop
    // was handled, not that the list changed.
    title->PlacePTTAt(dropped, target);
    return true;
  }
  // Onto its own title, or anywhere else: the title's last chapter (the
  // title refuses a chapter it has already, with its own message).
  title->AddPTT(dropped, true);
  return true;
}

bool DropOnChapterNavigation(ooObj* dropped, ooObj* target) {
  auto* program = dynamic_cast<OAction*>(dropped);
  // MoveBefore belongs to OAction, so both programs are needed as that type as well as passing the
  // class test.
  if (!program || !IsChapterProgram(dropped) || !target) return false;
  if (target->IsInstanceOf(kOPGCAbstractClassId)) return dropped->IsDescendantOf(target);
  auto* sibling = dynamic_cast<OAction*>(target);
  if (!sibling || !IsChapterProgram(target)) return false;
  program->MoveBefore(sibling);
  return true;
}
