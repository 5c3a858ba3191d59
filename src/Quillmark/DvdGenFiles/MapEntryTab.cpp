// Time-map nodes and entries (see MapEntryTab.h).
#include "MapEntryTab.h"

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "VobUnit.h"

// Turns a time-map entry's link to a VOB unit into its 4 stored bytes and writes them out.
// UploadFromDB fills the image from the entry's node, and Write then logs and writes whatever the
// image holds. The discontinuity flag is judged against the following entry, so the chain must be
// linked and its nodes set before entries are uploaded.
int C_TMapVobUnitList::GetFrameCount() const { return mRecord ? mRecord->frame : 0; }

uint32_t C_MapEntryTab::GetValue() const { return static_cast<uint32_t>(GetLong(mImage)); }

void C_MapEntryTab::SetSector(uint32_t sector) {
  // A sector above 31 bits loses its top bit here instead of spilling into the flag.
  SetLong(mImage, static_cast<int32_t>((GetValue() & 0x80000000u) | (sector & 0x7FFFFFFFu)));
}

void C_MapEntryTab::SetDiscontinuity(int flag) {
  const uint32_t value = (flag & 1) ? GetValue() | 0x80000000u : GetValue() & 0x7FFFFFFFu;
  SetLong(mImage, static_cast<int32_t>(value));
}

int C_MapEntryTab::UploadSector() {
  // Needs a node with a record; UploadFromDB checks both before calling.
  SetSector(static_cast<uint32_t>(mNode->GetVobUnit()->firstSector));
  return 0;
}

// The last entry, an entry before a change of scene, and an entry whose
// unit does not end before the next entry's unit starts (two entries on
// one unit) are discontinuous.
int C_MapEntryTab::UploadDiscontinuity() {
  const C_MapEntryTab* next = Next();
  const SVobUnitRecord* u = mNode->GetVobUnit();
  const SVobUnitRecord* v = next && next->mNode ? next->mNode->GetVobUnit() : nullptr;
  int flag = 1;
  // A unit in sectors 100-149 followed by one starting at 150 in the same scene gives 0; a second
  // entry on the same unit gives 1, as 149 > 100.
  if (v) flag = (u->sceneName != v->sceneName || u->lastSector > v->firstSector) ? 1 : 0;
  SetDiscontinuity(flag);
  return 0;
}

int C_MapEntryTab::UploadFromDB() {
  if (!mNode || !mNode->GetVobUnit()) return -1;
  UploadSector();
  UploadDiscontinuity();
  return 0;
}

int C_MapEntryTab::Write(MFile& file, std::string* logLines) {
  const uint32_t value = GetValue();
  const uint32_t sector = value & 0x7FFFFFFFu;
  const SVobUnitRecord* unit = mNode ? mNode->GetVobUnit() : nullptr;
  const std::string line = GenFormat("    %db     %10u(0x%08x)      [ %s ] \n", value >> 31, sector, sector,
                                     unit ? unit->sceneName.c_str() : "");
  if (logLines) {
    *logLines += line;
  } else {
    WriteLayoutLog(GetLayoutLog(), line);
  }
  const int32_t status = file.FWrite(reinterpret_cast<const char*>(mImage), kSize);
  if (status != kSize) {
    GenError("Write failed. (MAP_ENT)\n");
    // A short write becomes -1, so callers need only test for a negative result.
    return status < 0 ? status : -1;
  }
  return kSize;
}
