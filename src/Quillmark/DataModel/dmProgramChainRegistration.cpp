// The registration step of the program chains: bases before their
// subclasses, withdrawn in the opposite order.
#include "dmProgramChainRegistration.h"

#include "OCell.h"
#include "OCommand.h"
#include "ODualScene.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OPGCAbstract.h"
#include "OPGCAttr.h"
#include "OProgram.h"

// Registers the program chain, cell, menu and command classes and withdraws them again. Both
// functions are flat lists, the second being the first read backwards, so a class added or moved
// in one must be added or moved in the other.
void dmRegisterProgramChainClasses() {
  OPGCAudioAttr::Register();
  OPGCSPAttr::Register();
  ODualScene::Register();
  OPGCAbstract::Register();
  OFirstPGC::Register();
  OPGCBlock::Register();
  OPGC::Register();
  OResumePGC::Register();
  OProgram::Register();
  OCellAbstract::Register();
  OCellBlock::Register();
  OCell::Register();
  OMenu::Register();
  OCommand::Register();
}

// OCommand, registered last, goes first; OPGCAudioAttr, registered first, goes last.
void dmWithdrawProgramChainClasses() {
  OCommand::Withdraw();
  OMenu::Withdraw();
  OCell::Withdraw();
  OCellBlock::Withdraw();
  OCellAbstract::Withdraw();
  OProgram::Withdraw();
  OResumePGC::Withdraw();
  OPGC::Withdraw();
  OPGCBlock::Withdraw();
  OFirstPGC::Withdraw();
  OPGCAbstract::Withdraw();
  ODualScene::Withdraw();
  OPGCSPAttr::Withdraw();
  OPGCAudioAttr::Withdraw();
}
