// The simulation front end's headless part's services record and the
// working default of its player threads.
#include "SimulationServices.h"

#include "NewObjectDesigner.h"

SSimulationServices::SSimulationServices()
    : CServiceRecord("simulation"), playerThreads(this, "playerThreads", &EnginePlayerThreadFactory()) {}

SSimulationServices& SimulationServices() {
  static SSimulationServices services;
  return services;
}
