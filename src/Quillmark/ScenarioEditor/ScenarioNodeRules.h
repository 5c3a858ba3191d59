// The scenario graph's node rules, without windows: which display shows
// which navigation object and which children each display makes, the
// class pictures, labels and name colours of the displays, a node's icon
// rectangle and moves at either scale, the texts and colours of the tags of
// programs, cells, menus and program chains, the program chains' arrow
// colours and command-link choices, the menu language's text, whether a
// node's picture must first be made from the media, and when a menu node
// moves.
// The displays in ScenarioEditorUi draw from these answers.
#pragma once

#include <cstdint>
#include <vector>

#include "MString.h"

class CPropertyObject;
class OIcon;
class OPGCAbstract;
class ooObj;

// The node displays of the scenario graph.
enum class ENodeDisplay : int32_t {
  kNone = 0,
  kScenario,
  kVideoManager,
  kVTS,
  kLanguage,
  kTitle,
  kPGCBlock,
  kFirstPGC,
  kPGC,
  kProgram,
  kCellBlock,
  kCell,
  kMenu,
  kVTSList,
  kTitleList,
  kLanguageList,
};

// The display that shows the object as a graph's root (scenario, video
// manager, title set, menu language, title, PGC block, First PGC, PGC,
// program, cell block, cell, menu, tested in that order); none for other
// objects and null.
ENodeDisplay NodeDisplayOf(CPropertyObject* object);

// The display a node of the kind makes for a child object of its own
// object (`owner`, the list node's holder for the list nodes): a scenario
// its video manager, its First PGC and its title-set list; a title set its
// language list and title list; a video manager and a language list menu
// languages; a title-set list title sets; a title list titles; a menu
// language and a title PGC blocks and PGCs; a PGC block ordinary PGCs; a
// PGC (First PGC too) programs; a program cell blocks and cells; a cell
// block cells; a cell menus. None for anything else.
ENodeDisplay NodeChildDisplay(ENodeDisplay parent, CPropertyObject* owner, CPropertyObject* child);

// Whether the display takes its children from the object's members (its
// direct iterator) rather than from its child list: the scenario's and
// the title set's.
bool NodeUsesDirectChildren(ENodeDisplay display);

// What a display draws of itself: its class pictures (resource ids at
// full and half scale, 0 for none), the label over its picture and the
// colour of its name's background (an index of the 57-entry table).
struct SNodeStyle {
  uint32_t image = 0;
  uint32_t compactImage = 0;
  const char16_t* label = u"";
  int32_t nameColour = 18;
};
SNodeStyle NodeStyleOf(ENodeDisplay display);

// A node's icon rectangle from its object's Left Point and Top Point: 62 x
// 42 at full scale, (L / 2, T / 2) and 32 x 22 at half scale.
struct SNodeRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const SNodeRect&) const = default;
};
SNodeRect NodeIconRect(int32_t left, int32_t top, bool compact);
// A move on screen as a move of the stored position: doubled at half scale.
int32_t NodeStoredMove(int32_t delta, bool compact);

// Tag colours.
inline constexpr int32_t kNodeTagPlain = 18;    // white
inline constexpr int32_t kNodeTagInfo = 20;     // light grey
inline constexpr int32_t kNodeTagCommand = 35;  // yellow: a real command
inline constexpr int32_t kNodeLinkColour = 55;  // magenta: command arrows

// A program's part-of-title number as its tag ("%d"); empty when it is no
// part of a title (0 or less).
MString ProgramNumberTag(ooObj* program);
// "SM" when the cell plays seamlessly, else "NSM".
MString CellSeamlessTag(ooObj* cell);
// Yellow when the cell has a cell command that is neither none nor a
// no-operation, else white.
int32_t CellCommandTagColour(ooObj* cell);
// Yellow when one of the menu's button commands is neither none nor a
// no-operation, else white.
int32_t MenuButtonsTagColour(ooObj* menu);
// The button arrow's label: the button number, reference + 1.
MString ButtonLinkText(int32_t reference);

// A menu language node's text: its "Language Name", "Error" without one.
MString LanguageNodeText(ooObj* language);

// The target of the cell's cell command; null without one.
ooObj* CellCommandTarget(ooObj* cell);

// The icon whose picture a cell or a menu node shows, without making or
// drawing it (a cell's linked scene's, a menu's linked highlight's); null
// when there is none yet.
OIcon* NodeStoredIcon(ooObj* object);
// The icon's owner whose icon must first be made from the media: the
// linked scene of a cell while it has no icon, the linked highlight of a
// menu while its icon is 0 x 0; null when nothing is to be made.
ooObj* NodeIconToMake(ooObj* object);
// Makes the owner's icon on the engine thread (it changes the project):
// at once there, else posted and waited for; the caller must not hold the
// global lock.
void MakeNodeIcon(ooObj* owner);

// A menu node moves only while the graph's root is the menu's cell.
bool MenuNodeMoves(ooObj* menu, CPropertyObject* graphRoot);

// The object whose node shows a navigation command's arrow: the action
// that owns the command, or for a program chain's cell command the cell
// that uses it; null for anything else.
ooObj* CommandArrowOwner(ooObj* command);

// -- program chains --------------------------------------------------------------------

// The references a program chain's arrows start at: previous, next and
// go-up chain (the icon's left, right and top edge middles), the targets of
// the pre- and post-commands ("Pre" and "Post" tags) and of the only
// menu's button commands ("Btns" tag).
inline constexpr int32_t kPGCLinkPrev = 1;
inline constexpr int32_t kPGCLinkNext = 2;
inline constexpr int32_t kPGCLinkGoUp = 4;
inline constexpr int32_t kPGCLinkPre = 8;
inline constexpr int32_t kPGCLinkPost = 16;
inline constexpr int32_t kPGCLinkButtons = 32;
// The arrow colour of a reference: red 27, blue 51, green 43, magenta 55
// for the command targets, black 24 for any other.
int32_t PGCLinkColour(int32_t reference);

// The menu-kind tag of a chain by its "Menu ID" (1 "Entry" ... 7 "PTT");
// empty for 0, any other id and anything but a chain.
MString PGCMenuKindTag(ooObj* chain);
// The "Pre" (or with `post` the "Post") tag's colour: yellow while the
// chain has such a command, else white.
int32_t PGCCommandTagColour(ooObj* chain, bool post);
// The "Btns" tag's colour: with one menu that menu's buttons tag colour,
// silver (21) with several; 0 (no tag) without a menu.
int32_t PGCButtonsTagColour(ooObj* chain);
inline constexpr int32_t kNodeTagSeveral = 21;

// The chain a chain link to the object leads to: the object when it is a
// program chain, else its nearest ancestor that is one; null otherwise.
OPGCAbstract* PGCLinkTarget(CPropertyObject* object);

// The choices a command link of the kind offers (16 all four, 32 the
// post-command ones, 64 the pre-command ones; none for any other kind):
// the item's text and the place code the chain stores the command at.
struct SCommandLinkChoice {
  const char16_t* text;
  int32_t place;
};
std::vector<SCommandLinkChoice> CommandLinkChoices(int32_t kind);
inline constexpr const char16_t* kCommandLinkPrompt = u"What kind of command link do you want to create?";
