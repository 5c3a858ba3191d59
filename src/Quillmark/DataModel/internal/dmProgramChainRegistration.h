// The registration step of the program chains, programs, cells, menus and
// navigation commands, called by RegisterDataModelClasses after the
// project and scenario classes and withdrawn before them.
#pragma once

void dmRegisterProgramChainClasses();
void dmWithdrawProgramChainClasses();
