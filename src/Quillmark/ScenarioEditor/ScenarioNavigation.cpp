// The scenario editor's rules over the navigation objects.
#include "ScenarioNavigation.h"

#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "AskUser.h"
#include "MStringList.h"
#include "MessageAction.h"
#include "OCell.h"
#include "OCommandTargets.h"
#include "ODomain.h"
#include "OElement.h"
#include "OLanguage.h"
#include "OPGC.h"
#include "OPGCAbstract.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OScene.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoSpace.h"
#include "ooIterator.h"
#include "ooObj.h"

namespace {

constexpr std::u16string_view kAddLanguageText = u"Add Language...";
constexpr std::u16string_view kPreviousPGCText = u"Previous PGC...";
constexpr std::u16string_view kNextPGCText = u"Next PGC...";
constexpr std::u16string_view kGoUpPGCText = u"Go Up PGC...";

// The adding commands and the pattern of the name each proposes.
struct SAddingCommand {
  std::u16string_view text;
  const char16_t* pattern;
};
// DefaultChildName compares the whole text, dots included, and puts the new child's number in
// place of %d.
constexpr std::array<SAddingCommand, 5> kAddingCommands = {{
    {u"Add VTS...", u"VTS_%d"},
    {u"Add Title...", u"Title_%d"},
    {u"Add PGC...", u"PGC_%d"},
    {u"Add Program...", u"Program_%d"},
    {u"Add Cell...", u"Cell_%d"},
}};

// Tested in this order: a First PGC is a program chain too.
constexpr std::array<std::pair<int32_t, int32_t>, 12> kIconOfClass = {{
    {kOScenarioClassId, 0},
    {kOVideoMgrClassId, 1},
    {kOVTSClassId, 2},
    {kOLanguageClassId, 3},
    {kOTitleClassId, 4},
    {kOPGCClassId, 5},
    {kOFirstPGCClassId, 6},
    {kOPGCBlockClassId, 7},
    {kOProgramClassId, 8},
    {kOCellClassId, 9},
    {kOCellBlockClassId, 10},
    {kOMenuClassId, 11},
}};
constexpr int32_t kOtherIcon = 13;

MString NameOfElement(ooObj* object) {
  auto* element = dynamic_cast<OElement*>(object);
  if (!element) return MString();
  char16_t name[256] = {};
  element->GetName(name);
  return MString(name);
}

// Narrower than IsSystemSpacePGC: first play is not counted, so a First PGC is offered no resume
// entry and no menu treatment in the selector.
bool IsMenuPGC(OPGCAbstract* chain) {
  const int32_t kind = chain->GetDomainKind();
  return kind == kDomainVMGMenu || kind == kDomainVTSMenu;
}

// Ascending keys; equal keys answer 1.
int32_t CompareKeys(int32_t first, int32_t second) { return first < second ? -1 : 1; }

// The order of the tests is the ranking: the First PGC is settled before the video manager, and
// both before title sets, whose indexes are compared only when both siblings are title sets.
int32_t CompareUnderScenario(OAction* first, OAction* second) {
  if (first->IsInstanceOf(kOFirstPGCClassId)) return -1;
  if (second->IsInstanceOf(kOFirstPGCClassId)) return 1;
  if (first->IsInstanceOf(kOVideoMgrClassId)) return -1;
  if (second->IsInstanceOf(kOVideoMgrClassId)) return 1;
  auto* firstSet = dynamic_cast<OVTS*>(first);
  auto* secondSet = dynamic_cast<OVTS*>(second);
  if (firstSet && secondSet) return CompareKeys(firstSet->GetVTSIndex(), secondSet->GetVTSIndex());
  return -1;
}

int32_t CompareUnderVideoSpace(OAction* first, OAction* second) {
  auto* firstLanguage = dynamic_cast<OLanguage*>(first);
  auto* secondLanguage = dynamic_cast<OLanguage*>(second);
  if (firstLanguage && secondLanguage) {
    const MString a = firstLanguage->GetLanguageName();
    const MString b = secondLanguage->GetLanguageName();
    // Compares code units, not by locale: "Zulu" comes before "english", because capital letters
    // have the lower codes.
    return a.view() < b.view() ? -1 : 1;
  }
  auto* firstTitle = dynamic_cast<OTitle*>(first);
  auto* secondTitle = dynamic_cast<OTitle*>(second);
  // Reached only for pairs that are not both languages, so these two tests settle the mixed pairs
  // and put languages ahead of titles.
  if (firstLanguage && secondTitle) return -1;
  if (firstTitle && secondLanguage) return 1;
  if (firstTitle && secondTitle)
    return CompareKeys(firstTitle->GetTitleNumber(), secondTitle->GetTitleNumber());
  return -1;
}

// The class both children must have under a parent ordered by position;
// 0 for a parent that is not.
int32_t PositionalChildClass(OAction* parent) {
  if (parent->IsInstanceOf(kOPGCBlockClassId)) return kOPGCClassId;
  if (parent->IsInstanceOf(kODomainClassId)) return kOPGCAbstractClassId;
  if (parent->IsInstanceOf(kOPGCClassId)) return kOProgramClassId;
  if (parent->IsInstanceOf(kOProgramClassId)) return kOCellAbstractClassId;
  if (parent->IsInstanceOf(kOCellBlockClassId)) return kOCellClassId;
  if (parent->IsInstanceOf(kOCellClassId)) return kOMenuClassId;
  return 0;
}

// Answers the next prompt with the given text, in place of the user,
// while it lives; any other question goes to the answerer it replaced.
// The navigation objects ask their new child's name themselves: this
// hands them the name the command asked for already.
class CGivenPromptAnswer : public IAskUserAnswerer {
 public:
  // Installs itself and keeps the answerer it displaced, which the destructor puts back. Instances
  // must therefore end in the reverse order of their making, as locals do.
  explicit CGivenPromptAnswer(MString answer)
      : mAnswer(std::move(answer)), mPrevious(CAskUser::SetAnswerer(this)) {}
  ~CGivenPromptAnswer() override { CAskUser::SetAnswerer(mPrevious); }
  // A copy would put the previous answerer back a second time when it ended, so copying is ruled
  // out.
  CGivenPromptAnswer(const CGivenPromptAnswer&) = delete;
  CGivenPromptAnswer& operator=(const CGivenPromptAnswer&) = delete;

  bool Answer(SAskUserQuestion& question) override {
    // Only the first prompt gets the name. A second prompt, or a question of another kind asked
    // during the same command, still reaches the user through the previous answerer, or gets the
    // default answer when there was none.
    if (question.kind == kAskPrompt && !mUsed) {
      mUsed = true;
      question.answer = mAnswer;
      return true;
    }
    if (mPrevious) return mPrevious->Answer(question);
    return CAskUser::DefaultAnswer(question);
  }

 private:
  MString mAnswer;
  IAskUserAnswerer* mPrevious;
  bool mUsed = false;
};

bool RunWithName(OAction* action, MString& text, const MString& name) {
  // Must live until DoCommand returns, since the object asks for its child's name inside that
  // call. The previous answerer is back as soon as this function ends.
  const CGivenPromptAnswer given(name);
  return action->DoCommand(text, 0);
}

}  // namespace

int32_t NavigationIconIndex(CPropertyObject* object) {
  if (!object) return kOtherIcon;
  for (const auto& [classId, icon] : kIconOfClass)
    if (object->IsInstanceOf(classId)) return icon;
  return kOtherIcon;
}

int32_t CompareNavigationSiblings(ooObj* first, ooObj* second) {
  auto* a = dynamic_cast<OAction*>(first);
  auto* b = dynamic_cast<OAction*>(second);
  if (!a || !b) return -1;
  // Only the first object's parent is looked up; the second is taken to be its sibling, as the
  // name of the function requires.
  OAction* parent = a->GetParentAction();
  if (!parent) return -1;
  if (parent->IsInstanceOf(kOScenarioClassId)) return CompareUnderScenario(a, b);
  if (parent->IsInstanceOf(kOVideoSpaceClassId)) return CompareUnderVideoSpace(a, b);
  const int32_t childClass = PositionalChildClass(parent);
  if (childClass == 0 || !a->IsInstanceOf(childClass) || !b->IsInstanceOf(childClass)) return -1;
  // Positions come from the parent's own child order, so the third child sorts before the fifth
  // whatever their names are.
  return CompareKeys(parent->IndexOfChild(a), parent->IndexOfChild(b));
}

bool IsSystemSpacePGC(OPGCAbstract* chain) {
  if (!chain) return false;
  const int32_t kind = chain->GetDomainKind();
  return kind == kDomainVMGMenu || kind == kDomainVTSMenu || kind == kDomainFirstPlay;
}

MString PGCSelectorCaption(int32_t mode) {
  switch (mode) {
    case kPGCSelectNext:
      return MString(u"Next PGC Selection");
    case kPGCSelectPrevious:
      return MString(u"Prev PGC Selection");
    default:
      return MString(u"Go Up PGC Selection");
  }
}

std::vector<MString> PGCSelectorEntries(OPGCAbstract* chain, int32_t mode) {
  std::vector<MString> entries{MString(kNoPGCEntry)};
  if (!chain) return entries;
  const bool menu = IsMenuPGC(chain);
  // This case replaces the list of chains; it does not add to it. The selector then holds two
  // entries: no chain, and the menu chain itself.
  if (mode == kPGCSelectNext && menu) {
    entries.push_back(NameOfElement(chain));
  } else {
    // The chain is the source from which the target list works out the names, the same list that
    // the command editors use.
    CommandTargetList targets;
    targets.SetSource(chain);
    MStringList names;
    targets.FillNames(kTargetNamesPGCs, MString(), names);
    for (int i = 0; i < names.GetSize(); ++i)
      if (MString* name = names.GetAt(i)) entries.push_back(*name);
  }
  if (mode == kPGCSelectGoUp && menu) entries.emplace_back(kResumePGCEntry);
  return entries;
}

MString PGCSelectorCurrent(OPGCAbstract* chain, int32_t mode) {
  OPGCAbstract* link = nullptr;
  if (chain) {
    if (mode == kPGCSelectNext)
      link = chain->GetNextPGC();
    else if (mode == kPGCSelectPrevious)
      link = chain->GetPrevPGC();
    else
      link = chain->GetGoUpPGC();
  }
  // A missing chain and a missing link both show as the "no PGC" entry, so the answer matches the
  // first text of PGCSelectorEntries.
  return link ? NameOfElement(link) : MString(kNoPGCEntry);
}

OPGCAbstract* PGCSelectorChoice(CZuzDatabaseBase* database, const MString& text) {
  const std::u16string_view wanted = text.view();
  // Null stands for a chosen "no PGC" as well as for a name that is not found below; callers
  // cannot tell the two apart from the answer.
  if (!database || wanted.empty() || wanted == std::u16string_view(kNoPGCEntry)) return nullptr;
  // Tested before the walk over names, so this text selects the resume chain even if an ordinary
  // chain bears the same name.
  if (wanted == std::u16string_view(kResumePGCEntry)) {
    OScenario* scenario = OScenario::GetScenario(database, false);
    return scenario ? dynamic_cast<OPGCAbstract*>(scenario->CreateResumePGC()) : nullptr;
  }
  // The iterator is owned here and freed on each way out, including the early return at the first
  // match. With duplicate names the first chain in the iterator's order wins.
  std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database, kOPGCAbstractClassId, nullptr, true));
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object; object = ooIterator::SafeNext(walk.get()))
    if (NameOfElement(object).view() == wanted) return dynamic_cast<OPGCAbstract*>(object);
  return nullptr;
}

IScenarioCommandDialogs::~IScenarioCommandDialogs() = default;

bool DefaultChildName(const MString& text, CPropertyObject* object, MString& name) {
  auto* action = dynamic_cast<OAction*>(object);
  if (!action) return false;
  for (const SAddingCommand& command : kAddingCommands) {
    if (text.view() != command.text) continue;
    // The number is the count of children plus one and is not read from their names: an object
    // with two children proposes 3.
    name.Format(command.pattern, action->GetChildCount() + 1);
    return true;
  }
  return false;
}

// Three kinds of command collect an argument before the object runs them: a language, a chain or a
// name. Cancelling any of these answers false before the object's DoCommand is called, so nothing
// has changed by then.
bool CScenarioObjectCommandsHandler::DoCommand(MString& text, CPropertyObject* object) {
  auto* action = dynamic_cast<OAction*>(object);
  // Objects outside the navigation classes run the text directly, without any question; null
  // answers false.
  if (!action) return object ? object->DoCommand(text, 0) : false;
  const std::u16string_view command = text.view();
  if (command == kAddLanguageText) {
    MString language;
    if (!mDialogs || !mDialogs->ChooseLanguage(language)) return false;
    // The language travels the same way as a child's name, as the answer to the prompt the object
    // raises.
    return RunWithName(action, text, language);
  }
  if (command == kPreviousPGCText || command == kNextPGCText || command == kGoUpPGCText) {
    auto* chain = dynamic_cast<OPGCAbstract*>(action);
    if (!chain) return false;
    // Refused before the dialog opens, so the user is not asked for a choice that could not be
    // used. The other two links stay open to system-space chains.
    if (command == kPreviousPGCText && IsSystemSpacePGC(chain)) {
      CMessageAction::Error(this, u"Cannot set \"prev PGC\" in the System-space PGC.");
      return false;
    }
    const int32_t mode = command == kNextPGCText       ? kPGCSelectNext
                         : command == kPreviousPGCText ? kPGCSelectPrevious
                                                       : kPGCSelectGoUp;
    OPGCAbstract* chosen = nullptr;
    if (!mDialogs || !mDialogs->ChoosePGC(chain, mode, chosen)) return false;
    // The chain is passed by its object ID, and 0 carries the choice of no link.
    return action->DoCommand(text, chosen ? chosen->GetObjectID() : 0);
  }
  MString name;
  if (DefaultChildName(text, action, name)) {
    // name goes in as the proposed default and comes back as the user's text.
    if (!CAskUser::Prompt(MString(u"Quillmark"), MString(u"Please enter the name:"), name)) return false;
    // The object would ask for the name itself; handing it over here keeps the user from being
    // asked twice.
    return RunWithName(action, text, name);
  }
  return action->DoCommand(text, 0);
}

// Follows chain, first program, first cell, linked scene and track, entering at the step that fits
// the object. Any missing step gives null, as for a program without cells.
ooObj* EditTrackOf(ooObj* object) {
  OCell* cell = nullptr;
  if (auto* chain = dynamic_cast<OPGC*>(object)) {
    // Programs are numbered from 1, so this is the chain's first.
    OProgram* program = chain->GetProgramByNumber(1);
    cell = program ? program->GetFirstCell() : nullptr;
  } else if (auto* program = dynamic_cast<OProgram*>(object)) {
    cell = program->GetFirstCell();
  } else {
    cell = dynamic_cast<OCell*>(object);
  }
  OSceneAbstract* scene = cell ? cell->GetLinkedScene() : nullptr;
  return scene ? scene->GetTrack() : nullptr;
}
