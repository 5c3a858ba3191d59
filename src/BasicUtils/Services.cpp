// Services records, their members and the guard that puts them back.
#include "Services.h"

#include <algorithm>

namespace {

// The records of the process. Never destroyed: records made as function
// statics leave it when the process ends, after any other static.
std::vector<CServiceRecord*>& Records() {
  static auto* const records = new std::vector<CServiceRecord*>();
  return *records;
}

}  // namespace

CServiceSlot::CServiceSlot(CServiceRecord* record, const char* name) : mName(name) {
  record->mSlots.push_back(this);
}

CServiceRecord::CServiceRecord(const char* name) : mName(name) { Records().push_back(this); }

CServiceRecord::~CServiceRecord() {
  std::vector<CServiceRecord*>& records = Records();
  records.erase(std::remove(records.begin(), records.end(), this), records.end());
}

const std::vector<CServiceRecord*>& CServiceRecord::All() { return Records(); }

StServices::StServices() : mRecords(Records().size()) {
  for (CServiceRecord* record : Records())
    for (CServiceSlot* slot : record->GetSlots()) mRestore.push_back(slot->Save());
}

StServices::~StServices() {
  for (auto restore = mRestore.rbegin(); restore != mRestore.rend(); ++restore) (*restore)();
  const std::vector<CServiceRecord*>& records = Records();
  for (size_t i = mRecords; i < records.size(); ++i)
    for (CServiceSlot* slot : records[i]->GetSlots()) slot->Reset();
}

std::vector<std::string> MissingServices() {
  std::vector<std::string> missing;
  for (const CServiceRecord* record : Records())
    for (const CServiceSlot* slot : record->GetSlots())
      if (!slot->IsSet()) missing.push_back(std::string(record->GetName()) + "." + slot->GetName());
  return missing;
}
