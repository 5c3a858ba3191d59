// The fuzz target over the disc information reader: the input is a
// "discinfo.ifo" file. A record that reads is asked every capacity and
// layer question, written, and what it wrote must read again.
#include "FuzzSupport.h"

#include "DiscInfo.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string path = qmfuzz::Wide(qmfuzz::Put("discinfo.ifo", data, size));
  DiscInfo info;
  info.SetMessageFunction([](const char*) {});
  if (info.ReadFrom(MString(path)) != 0) return 0;
  const int64_t total = info.GetTotalSectors();
  info.GetLayerOfSector(total);
  info.GetLayerEndSector(0);
  info.GetLayerEndSector(1);
  for (int layer = 0; layer < 2; ++layer) {
    info.GetFirstPhysicalSector(layer);
    info.GetLayerDataEnd(layer);
  }
  info.HasLeadinArea();
  info.CheckOppositeLayerSizes();
  info.FindTrack(total / 2);
  DiscInfo copy;
  copy.CopyFrom(info);
  copy.SetMessageFunction([](const char*) {});
  copy.SelectLayer(1);
  copy.CheckCapacity(total, true);
  copy.ChooseParallelPath(true);
  const std::u16string written = qmfuzz::Wide(qmfuzz::Folder() + "/written.ifo");
  if (info.WriteTo(MString(written)) != 0) return 0;
  DiscInfo again;
  again.SetMessageFunction([](const char*) {});
  if (again.ReadFrom(MString(written)) != 0) abort();
  return 0;
}
