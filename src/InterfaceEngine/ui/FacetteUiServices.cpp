// The interface engine's window part's services record.
#include "FacetteUiServices.h"

SFacetteUiServices& FacetteUiServices() {
  static SFacetteUiServices services;
  return services;
}
