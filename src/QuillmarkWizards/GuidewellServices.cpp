// The wizards library's services record.
#include "GuidewellServices.h"

SGuidewellServices& GuidewellServices() {
  static SGuidewellServices services;
  return services;
}
