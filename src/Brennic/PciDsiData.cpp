// Navigation pack images and their template files (see PciDsiData.h).
#include "PciDsiData.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "AppBits.h"
#include "File.h"
#include "FileSpec.h"

namespace {

void Report(const char* what, const MString& path) {
  std::printf("%s(%s)\n", what, path.ToUtf8().c_str());
  std::fflush(stdout);
}

template <typename T>
void WriteImage(const T& structure, uint8_t* image) {
  CAppBits bits(image, T::kBytes);
  structure.WriteBits(bits);
}

}  // namespace

PciDsiData::PciDsiData() : mPciImage{}, mDsiImage{} {}

PciDsiData::~PciDsiData() { DestroyObj(); }

void PciDsiData::DestroyObj() {
  mPciSide = Side();
  mPci.reset();
  mDsiSide = Side();
  mDsi.reset();
}

int PciDsiData::Init() {
  mPci.reset(new (std::nothrow) Pci());
  mDsi.reset(new (std::nothrow) Dsi());
  return mPci && mDsi ? 0 : -1;
}

int PciDsiData::SetSide(Side& side, const char16_t* path) {
  side = Side();
  if (!path) return -1;
  side.path = path;
  side.hasPath = true;
  side.file.reset(new (std::nothrow) MFileUniv());
  return side.file ? 0 : -1;
}

int PciDsiData::SetFiles(const char16_t* pciPath, const char16_t* dsiPath) {
  if (SetSide(mPciSide, pciPath) != 0) return -1;
  return SetSide(mDsiSide, dsiPath);
}

// Reads exactly one image of `size` bytes; a file with fewer or more bytes
// is refused and leaves the image as it was.
int PciDsiData::ReadSide(Side& side, uint8_t* image, int size) {
  MFileSpecWin spec(side.path);
  if (side.file->FOpen(spec, MFile::kReadBinary) != 0) {
    Report("fail to open", side.path);
    return -1;
  }
  static_assert(Dsi::kBytes >= Pci::kBytes);
  uint8_t data[Dsi::kBytes + 1];
  int32_t total = 0;
  for (;;) {  // one byte more than an image, to see a longer file
    const int32_t n = side.file->FRead(reinterpret_cast<char*>(data) + total, size + 1 - total);
    if (n <= 0) break;
    total += n;
    if (total == size + 1) break;
  }
  side.file->FClose();
  if (total != size) {
    Report("fail to read", side.path);
    return -1;
  }
  std::memcpy(image, data, static_cast<size_t>(size));
  return 0;
}

int PciDsiData::ReadFiles() {
  if (mPciSide.file && mPciSide.hasPath && mPci) {
    if (ReadSide(mPciSide, mPciImage, Pci::kBytes) != 0) return -1;
    mPci->ReadBuf(mPciImage);
  }
  if (mDsiSide.file && mDsiSide.hasPath && mDsi) {
    if (ReadSide(mDsiSide, mDsiImage, Dsi::kBytes) != 0) return -1;
    mDsi->ReadBuf(mDsiImage);
  }
  return 0;
}

// Writes the image to "<path>.partial" and renames that over the template
// file, so a failed write never leaves a damaged template behind.
int PciDsiData::WriteSide(Side& side, const uint8_t* image, int size) {
  MString partial = side.path;
  partial += u".partial";
  const std::string from = partial.ToUtf8();
  const std::string to = side.path.ToUtf8();
  if (side.file->FOpen(MFileSpecWin(partial), MFile::kCreateBinaryToo) != 0) return -1;
  const int32_t written = side.file->FWrite(reinterpret_cast<const char*>(image), size);
  side.file->FClose();
  if (written != size || std::rename(from.c_str(), to.c_str()) != 0) {
    std::remove(from.c_str());
    return -1;
  }
  return 0;
}

int PciDsiData::WriteFiles() {
  if (mPciSide.file && mPciSide.hasPath && mPci) {
    if (WriteSide(mPciSide, PciInfoToBuf(), Pci::kBytes) != 0) return -1;
  }
  if (mDsiSide.file && mDsiSide.hasPath && mDsi) {
    if (WriteSide(mDsiSide, DsiInfoToBuf(), Dsi::kBytes) != 0) return -1;
  }
  return 0;
}

uint8_t* PciDsiData::PciInfoToBuf() {
  if (mPci) WriteImage(*mPci, mPciImage);
  return mPciImage;
}

uint8_t* PciDsiData::DsiInfoToBuf() {
  if (mDsi) WriteImage(*mDsi, mDsiImage);
  return mDsiImage;
}

Pci* PciDsiData::PciBufToInfo(const uint8_t* buf) {
  if (mPci && buf) {
    std::memmove(mPciImage, buf, Pci::kBytes);  // buf may be the image itself
    mPci->ReadBuf(mPciImage);
  }
  return mPci.get();
}

Dsi* PciDsiData::DsiBufToInfo(const uint8_t* buf) {
  if (mDsi && buf) {
    std::memmove(mDsiImage, buf, Dsi::kBytes);
    mDsi->ReadBuf(mDsiImage);
  }
  return mDsi.get();
}
