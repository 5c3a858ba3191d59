// The fuzz target over the navigation-pack and command-text readers. The
// first byte of an input, taken modulo 4, chooses what the rest is:
//   0: a PCI packet image (979 bytes, zero-filled when shorter), read into
//      its fields, written back and read again;
//   1: a DSI packet image (1017 bytes) the same way;
//   2: navigation commands of 8 bytes each, read, written as text and the
//      text read back;
//   3: command text (Latin-1), one command a line, read as commands and as
//      a command list.
#include "FuzzSupport.h"

#include "MStringList.h"
#include "NVCommand.h"
#include "NVCommandList.h"
#include "PciDsiData.h"

#include <algorithm>
#include <vector>

namespace {

void ReadPacket(const uint8_t* data, size_t size, bool pci) {
  PciDsiData pack;
  if (pack.Init() != 0) return;
  std::vector<uint8_t> image(pci ? Pci::kBytes : Dsi::kBytes, 0);
  std::copy(data, data + std::min(size, image.size()), image.begin());
  if (pci) {
    pack.PciBufToInfo(image.data());
    if (const uint8_t* again = pack.PciInfoToBuf()) pack.PciBufToInfo(again);
  } else {
    pack.DsiBufToInfo(image.data());
    if (const uint8_t* again = pack.DsiInfoToBuf()) pack.DsiBufToInfo(again);
  }
}

void ReadCommandBytes(const uint8_t* data, size_t size) {
  for (size_t at = 0; at + 8 <= size && at < 8 * 256; at += 8) {
    C_NVCommand command;
    command.ConvertFromDVD(data + at);
    const MString text = command.ConvertToStr();
    C_NVCommand again;
    again.ConvertFromStr(text.c_str());
    MString debug;
    command.GetDebugString(&debug);
  }
}

void ReadCommandText(const uint8_t* data, size_t size) {
  MStringList lines;
  std::u16string line;
  auto flush = [&] {
    C_NVCommand command;
    command.ConvertFromStr(line.c_str());
    lines.Add(line.c_str());
    line.clear();
  };
  for (size_t i = 0; i < size && i < 65536; ++i) {
    if (data[i] == '\n')
      flush();
    else if (data[i] != 0)
      line += char16_t(data[i]);
  }
  flush();
  C_NVCommandList list;
  list.ConvertFromStr(&lines);
  list.GotoCheck();
  MStringList written;
  list.ConvertToStr(&written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  switch (data[0] % 4) {
    case 0:
      ReadPacket(data + 1, size - 1, true);
      break;
    case 1:
      ReadPacket(data + 1, size - 1, false);
      break;
    case 2:
      ReadCommandBytes(data + 1, size - 1);
      break;
    default:
      ReadCommandText(data + 1, size - 1);
      break;
  }
  return 0;
}
