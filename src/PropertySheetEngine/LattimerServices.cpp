// The property sheet engine's services record.
#include "LattimerServices.h"

SLattimerServices& LattimerServices() {
  static SLattimerServices services;
  return services;
}
