// The object layer's services record.
#include "ObjectLayerServices.h"

SObjectLayerServices& ObjectLayerServices() {
  static SObjectLayerServices services;
  return services;
}
