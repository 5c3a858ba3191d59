// The registrations of the program chains, programs, cells, menus,
// navigation commands, stream control entries and the dual-layer scene
// link, in the order of their golden dump (each base before its
// subclasses).
#pragma once

#include "OCell.h"
#include "OCommand.h"
#include "ODualScene.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OPGCAbstract.h"
#include "OPGCAttr.h"
#include "OProgram.h"

#include "ooClassRegistration.h"

#include <vector>

inline std::vector<const ooClassRegistration*> dmProgramChainClasses() {
  return {&OPGCAudioAttr::sClass, &OPGCSPAttr::sClass,    &ODualScene::sClass, &OPGCAbstract::sClass,
          &OFirstPGC::sClass,     &OPGCBlock::sClass,     &OPGC::sClass,       &OResumePGC::sClass,
          &OProgram::sClass,      &OCellAbstract::sClass, &OCellBlock::sClass, &OCell::sClass,
          &OMenu::sClass,         &OCommand::sClass};
}
