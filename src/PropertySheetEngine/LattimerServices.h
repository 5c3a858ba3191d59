// The property sheet engine's services record: what its headless part
// reaches in the program above it. The program's composition root fills
// it; each member's comment says who fills it there.
#pragma once

#include "Services.h"

class CPasteRootEntry;
class CPropertyObject;

struct SLattimerServices : CServiceRecord {
  SLattimerServices() : CServiceRecord("lattimer") {}

  // Makes the program's paste root over the object (null: the selection),
  // importing or pasting, for the object clipboard and the script import
  // (the scenario editor's script paste entry). Empty: nothing is pasted.
  using PasteRootMaker = CPasteRootEntry* (*)(CPropertyObject* object, bool importing);
  TService<PasteRootMaker> makePasteRoot{this, "makePasteRoot"};
};

// The process's record.
SLattimerServices& LattimerServices();
