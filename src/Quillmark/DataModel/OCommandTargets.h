// Where navigation commands can lead: MakeNavigationCommand builds the
// command that leads from a program chain or a menu to a target object
// (title, program chain, program, cell, first play), and
// CommandTargetList gives the command editors the names a command may
// name from one program chain's point of view.
#pragma once

#include "OPGCAbstract.h"

#include "ZuzSwizzler.h"

#include <cstdint>

class C_NVCommand;
class MString;
class MStringList;
class OAction;
class ooObj;

// The command from the source (a program chain or a menu) to the target;
// false (the command left a NOP) when no command can lead there.
bool MakeNavigationCommand(OAction* source, OAction* target, C_NVCommand& command);

// The kinds of names FillNames gives.
enum : int32_t {
  kTargetNamesPGCs = 0,         // the program chains of the source's domain
  kTargetNamesPrograms = 1,     // the source's programs
  kTargetNamesCells = 2,        // the source's cells
  kTargetNamesAllTitles = 3,    // every title of the project
  kTargetNamesParts = 4,        // the parts of title of the source's title
  kTargetNamesManagerPGCs = 5,  // the video manager's menu program chains
  kTargetNamesFirstPlay = 6,    // "first pgc"
  kTargetNamesTitleSets = 7,    // every title set
  kTargetNamesSetTitles = 8,    // the titles of a title set
  kTargetNamesSetParts = 9,     // "program@title" of the source's title set
};

class CommandTargetList {
 public:
  CommandTargetList() = default;

  // A program chain becomes the source (the menu flag set); a menu makes
  // its program chain the source, the flag set only when the menu has no
  // linked highlight; anything else changes nothing.
  void SetSource(ooObj* object);
  OPGCAbstract* GetSource() { return mSource.Get(); }
  bool GetMenuFlag() const { return mMenuFlag; }
  // Whether the source may play (CallSS is offered): true without a source
  // and for every source but a title program chain without content.
  bool IsSourcePlayable();
  // The names of a kind; the list is emptied first. `text` names the
  // title set for kind 8 (empty: the source's). Nothing without a source.
  void FillNames(int32_t kind, const MString& text, MStringList& names);
  // The number of the named program chain (kind 0) or cell (kind 1) as
  // the source sees it; -1 when not found. Nothing without a source.
  void GetNumberOfName(int32_t kind, const MString& name, int32_t& number);

 private:
  TZuzSwizzler<OPGCAbstract> mSource;
  bool mMenuFlag = true;
};
