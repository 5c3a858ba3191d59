// The object layer's services record: what the persistent objects reach in
// the parts of the program above them. The program's composition root
// fills it; each member's comment says who fills it there.
#pragma once

#include "Services.h"

class ooElementRenameMap;

struct SObjectLayerServices : CServiceRecord {
  SObjectLayerServices() : CServiceRecord("objectLayer") {}

  // The element-rename map that a paste or import fills while element
  // names change and that reference links look their element names up in
  // (the scenario editor's name entry). Empty: no name counts as renamed.
  TService<ooElementRenameMap*> elementRenameMap{this, "elementRenameMap"};
};

// The process's record.
SObjectLayerServices& ObjectLayerServices();
