// The project's data format, as its modifier version record tells it: the
// rows of a property sheet group differently from one format to the next.
#pragma once

#include "OVersion.h"

#include <cstdint>

class CZuzDatabaseBase;

// 0 without a database or a version record.
inline int16_t dmProjectDataFormat(CZuzDatabaseBase* database) {
  OVersion* record = database ? OVersion::UpdateModifierVersion(database, false) : nullptr;
  return record ? record->GetDataFormatVersion() : 0;
}
