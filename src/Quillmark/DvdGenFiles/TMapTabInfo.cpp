// The time map table (see TMapTabInfo.h).
#include "TMapTabInfo.h"

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "LayoutPad.h"
#include "OwnedChain.h"
#include "TMap.h"

// Gathers the time maps of a title set and writes them as one table: a header, one start offset
// per map, then the maps themselves. UploadFromDB makes a map for each program chain and hands it
// to Add, which links it into the chain this table owns. SetAddress then fixes the sizes and
// offsets, and Write puts them out. SetAddress must therefore run after the last map is added and
// before Write.
C_TMAPTabInfo::C_TMAPTabInfo() = default;

C_TMAPTabInfo::~C_TMAPTabInfo() { DeleteChain(mHead); }

// Takes ownership of the map, which the destructor deletes with the chain. Null is ignored and not
// counted.
int C_TMAPTabInfo::Add(C_TMAP* map) {
  if (!map) return 0;
  AppendToChain(mHead, mTail, map);
  ++mCount;
  return 0;
}

int C_TMAPTabInfo::GetSize() const {
  int size = 8 + 4 * mCount;
  for (C_TMAP* map = mHead; map; map = map->Next()) size += map->GetSize();
  return size;
}

int C_TMAPTabInfo::SetAddress() {
  SetShort(mInfo, static_cast<int16_t>(mCount));
  // The end address is that of the last byte, counted from 0 and without the padding: maps of 44
  // and 4 bytes give 8 + 8 + 44 + 4 = 64, so 63.
  SetLong(mInfo + 4, GetSize() - 1);
  // Offsets count from the start of the table, and the first map follows the header and all
  // pointers. With those two maps they are 16 and 60.
  int offset = 8 + 4 * mCount;
  for (C_TMAP* map = mHead; map; map = map->Next()) {
    map->SetHeader(offset);
    offset += map->GetSize();
  }
  return 0;
}

int C_TMAPTabInfo::Write(MFile& file) {
  CLayoutLog* log = GetLayoutLog();
  const int size = GetSize();
  WriteLayoutLog(log, GenFormat("Time Map Table: size=%d \n", size));
  const unsigned ea = static_cast<uint32_t>(GetLong(mInfo + 4));
  WriteLayoutLog(log, GenFormat("    VTS_TMAP_Ns=%d, VTS_TMAPT_EA=%u(0x%x) \n",
                                static_cast<uint16_t>(GetShort(mInfo)), ea, ea));
  int32_t status = file.FWrite(reinterpret_cast<const char*>(mInfo), sizeof mInfo);
  if (status != static_cast<int32_t>(sizeof mInfo)) {
    GenError("Write Failed. (VTS_TMAPTI)");
    return status < 0 ? status : -1;
  }
  WriteLayoutLog(log, "      VTS_TMAP_SA \n");
  // A pass of its own, since all pointers come before the first map.
  for (C_TMAP* map = mHead; map; map = map->Next()) {
    const int offset = map->GetStartOffset();
    unsigned char pointer[4];
    SetLong(pointer, offset);
    WriteLayoutLog(log, GenFormat("        %d(0x%x) \n", offset, static_cast<unsigned>(offset)));
    status = file.FWrite(reinterpret_cast<const char*>(pointer), sizeof pointer);
    if (status != static_cast<int32_t>(sizeof pointer)) {
      GenError("Write Failed. (VTS_TMAP_SRP)");
      return status < 0 ? status : -1;
    }
  }
  int total = 8;
  for (C_TMAP* map = mHead; map; map = map->Next()) {
    const int written = map->Write(file);
    if (written < 0) return written;
    total += written;
  }
  const int pad = LayoutPutPad(file, size);
  if (pad < 0) return pad;
  return total + pad;
}

int C_TMAPTabInfo::UploadFromDB(VideoSpaceHandle vts, C_VobSet* vobSet, CLayoutVideoAttr* tvSystem) {
  ScenarioView* view = GetView();
  if (!view) return -1;
  for (TitleHandle title : view->GetTitles(vts)) {
    // Chains of other titles still get a map, left empty, so that each chain has its place in the
    // table.
    const bool filled = view->IsOneSequentialPgc(title);
    for (size_t i = 0, count = view->GetPgcs(title).size(); i < count; ++i) {
      auto* map = new C_TMAP;
      map->CopyCommon(*this);
      if (filled) {
        const int status = map->UploadFromDB(title, vobSet, tvSystem);
        if (status < 0) {
          // The map is not in the chain yet, so it must be deleted here; maps added earlier stay
          // with the table.
          delete map;
          return status;
        }
      }
      Add(map);
    }
  }
  return 0;
}
