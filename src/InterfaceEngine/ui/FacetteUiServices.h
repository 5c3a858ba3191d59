// The interface engine's window part's services record: what its bars
// reach in the program above them. The program's composition root fills
// it; each member's comment says who fills it there.
#pragma once

#include <cstdint>

#include "Services.h"

class QString;

struct SFacetteUiServices : CServiceRecord {
  SFacetteUiServices() : CServiceRecord("facetteUi") {}

  // The program's strings by id that text buttons of the tool bars show
  // (an empty text when missing): the navigation buttons' texts (the
  // simulation front end's window part). Empty: every label is empty.
  using StringSource = QString (*)(uint32_t id);
  TService<StringSource> toolBarText{this, "toolBarText"};
};

// The process's record.
SFacetteUiServices& FacetteUiServices();
