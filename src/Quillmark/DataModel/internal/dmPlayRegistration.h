// The registration step of the plays, scenes, buttons and assets, called
// by RegisterDataModelClasses after the project and scenario classes and
// withdrawn before them.
#pragma once

void dmRegisterPlayAndAssetClasses();
void dmWithdrawPlayAndAssetClasses();
