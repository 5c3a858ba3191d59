// The scenario editor's rules over the navigation objects, without windows:
// the navigation tree's icon of each class and its sibling order, the
// scenario object commands (each context command of a navigation object
// asks its argument first: a name, a menu language or a program chain),
// what the program-chain selector offers and chooses, and the track "Edit
// Track" opens.
#pragma once

#include <cstdint>
#include <vector>

#include "MString.h"
#include "ObjectCommands.h"

class CPropertyObject;
class CZuzDatabaseBase;
class OAction;
class OPGCAbstract;
class ooObj;

// The icon of an object in the navigation tree (strip 465): scenario 0,
// video manager 1, title set 2, menu language 3, title 4, program chain 5,
// First PGC 6, PGC block 7, program 8, cell 9, cell block 10, menu 11;
// anything else 13.
int32_t NavigationIconIndex(CPropertyObject* object);

// The navigation tree's order of two siblings: negative when the first
// comes before the second. The first one's parent action decides: under
// the scenario the First PGC, the video manager, then the title sets by
// their place in the VTS List; under a video space the menu languages by
// name (code units) before the titles by title number; under a domain,
// PGC block, program chain, program, cell block or cell its children by
// their place. Equal keys answer 1; anything not covered -1.
int32_t CompareNavigationSiblings(ooObj* first, ooObj* second);

// The program-chain selector's modes.
enum : int32_t {
  kPGCSelectNext = 0,
  kPGCSelectPrevious = 1,
  kPGCSelectGoUp = 2,
};

// The selector's entries and texts.
inline constexpr char16_t kNoPGCEntry[] = u"___ No PGC ___";
inline constexpr char16_t kResumePGCEntry[] = u"__Resume()__";

// Whether the chain lies in system space (a video-manager or title-set
// menu, or first play).
bool IsSystemSpacePGC(OPGCAbstract* chain);
// The selector's caption for the mode ("Next PGC Selection" ...).
MString PGCSelectorCaption(int32_t mode);
// The entries the selector offers for the chain: "___ No PGC ___" first;
// for "Next" of a menu chain the chain's own name only, else the names of
// the chains of its domain as the command editors list them; for "Go Up"
// of a menu chain "__Resume()__" last.
std::vector<MString> PGCSelectorEntries(OPGCAbstract* chain, int32_t mode);
// The entry naming the chain's present link of the mode ("___ No PGC ___"
// without one).
MString PGCSelectorCurrent(OPGCAbstract* chain, int32_t mode);
// The chain an entry chooses: none for "___ No PGC ___" (and an empty
// text), the scenario's resume chain (made when missing) for
// "__Resume()__", else the first chain of the database with that Name.
OPGCAbstract* PGCSelectorChoice(CZuzDatabaseBase* database, const MString& text);

// The arguments the scenario object commands ask for; the windows show
// dialogs, tests answer from a script. Each answers false for Cancel.
class IScenarioCommandDialogs {
 public:
  virtual ~IScenarioCommandDialogs();
  // A menu language's name from the language table.
  virtual bool ChooseLanguage(MString& name) = 0;
  // A program chain for the chain's link of the mode (null: no link).
  virtual bool ChoosePGC(OPGCAbstract* chain, int32_t mode, OPGCAbstract*& chosen) = 0;
};

// The default name "Add VTS...", "Add Title...", "Add PGC...", "Add
// Program..." and "Add Cell..." propose for the object ("PGC_4" for the
// fourth chain); false for other texts and objects that are no navigation
// objects.
bool DefaultChildName(const MString& text, CPropertyObject* object, MString& name);

// The scenario object commands handler of the navigation tree and the
// graph: "Add Language..." asks the language, "Previous PGC...", "Next
// PGC..." and "Go Up PGC..." the program chain (a system-space chain
// refuses "Previous PGC..." with an error), the adding commands a name
// ("Please enter the name:" through the ask-the-user service); then the
// object runs the command with that argument. Any other text runs without
// one. Answers the object's answer, or false when cancelled or refused.
class CScenarioObjectCommandsHandler : public ooObjectCommandsHandler {
 public:
  explicit CScenarioObjectCommandsHandler(IScenarioCommandDialogs* dialogs) : mDialogs(dialogs) {}
  bool DoCommand(MString& text, CPropertyObject* object) override;

 private:
  IScenarioCommandDialogs* mDialogs;  // not owned
};

// The track "Edit Track" opens for the object: the linked track of the
// first cell of a program chain's first program, of a program's first
// cell, or of a cell; null for anything else or without one.
ooObj* EditTrackOf(ooObj* object);
