// Helpers of the SCSI layer's tests: a command from its CDB bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "ScsiInterface.h"

namespace scsitest {

inline SScsiCommand Cdb(std::vector<uint8_t> bytes, EScsiDirection direction = EScsiDirection::kNone,
                        void* buffer = nullptr, int32_t length = 0) {
  SScsiCommand command;
  std::memcpy(command.cdb, bytes.data(), bytes.size());
  command.cdbLength = static_cast<int32_t>(bytes.size());
  command.direction = direction;
  command.buffer = buffer;
  command.length = length;
  return command;
}

}  // namespace scsitest
