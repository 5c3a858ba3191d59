// PciDsiData: the two halves of one navigation pack, a Pci with its 979-byte
// packet image and a Dsi with its 1017-byte packet image, converted into
// each other, and the pair of template files that hold the two images.
//
// The images are the packet data bytes of the pack (the PCI's start at byte
// 45 of the 2048-byte pack, the DSI's at byte 1031, each after its packet
// header and sub-stream number). A PCI template file holds exactly the 979
// bytes of a PCI image and a DSI template file exactly the 1017 bytes of a
// DSI image, with no header, trailer or padding.
//
// The track module fills the structures and writes the template files of a
// cell; the multiplexer, the interleaver and the VOB makers read them back,
// patch the fields that depend on the final stream and serialise them again;
// the simulator parses the images of each pack it plays. A holder belongs to
// one thread at a time and is not copied.
#pragma once

#include <cstdint>
#include <memory>

#include "Dsi.h"
#include "MString.h"
#include "Pci.h"

class MFileUniv;

class PciDsiData {
 public:
  PciDsiData();
  PciDsiData(const PciDsiData&) = delete;
  PciDsiData& operator=(const PciDsiData&) = delete;
  ~PciDsiData();

  // Replaces the structures by new, cleared ones; 0, or -1 when either
  // cannot be created.
  int Init();
  // Points the holder at two template files (nothing is opened yet); both
  // paths must be given. 0, or -1.
  int SetFiles(const char16_t* pciPath, const char16_t* dsiPath);
  // Reads and parses both template files. A side without its path or
  // structure is skipped. -1, with "fail to open(<path>)" or "fail to
  // read(<path>)" on the standard output, when a file cannot be opened or
  // does not hold exactly one image; the side that failed keeps its
  // structure and image as they were.
  int ReadFiles();
  // Serialises both structures and writes both template files, each through
  // a temporary file beside it that then replaces it. 0, or -1.
  int WriteFiles();

  Pci* GetPci() { return mPci.get(); }
  Dsi* GetDsi() { return mDsi.get(); }
  uint8_t* GetPciBuf() { return mPciImage; }
  uint8_t* GetDsiBuf() { return mDsiImage; }

  // Writes the structure (when there is one) into its image; returns the
  // image either way.
  uint8_t* PciInfoToBuf();
  uint8_t* DsiInfoToBuf();
  // Copies one image from buf into the holder and parses it into the
  // structure; nothing when buf is null or there is no structure. Returns
  // the structure (null when there is none). buf is never changed.
  Pci* PciBufToInfo(const uint8_t* buf);
  Dsi* DsiBufToInfo(const uint8_t* buf);

 private:
  // One side: its template file's path, file object and image.
  struct Side {
    bool hasPath = false;
    MString path;
    std::unique_ptr<MFileUniv> file;
  };
  static int SetSide(Side& side, const char16_t* path);
  static int ReadSide(Side& side, uint8_t* image, int size);
  static int WriteSide(Side& side, const uint8_t* image, int size);
  void DestroyObj();

  Side mPciSide;
  std::unique_ptr<Pci> mPci;
  uint8_t mPciImage[Pci::kBytes];
  Side mDsiSide;
  std::unique_ptr<Dsi> mDsi;
  uint8_t mDsiImage[Dsi::kBytes];
};
