// CdvdLeadin: the lead-in control data of a DVD premaster ("leadin.dvd"):
// the physical format information from the disc information's medium and
// layers, the disc manufacturing information (zero) and the fourteen
// copyright management blocks, two of which carry the encrypted disc key
// and the title keys of a protected disc. The plant reads the keys as they
// are, so the file holding them is created with mode 0600.
#pragma once

#include <cstdint>
#include <memory>

#include "MString.h"

class DiscInfo;
class MMkLeadinArg;

class CdvdLeadin {
 public:
  static constexpr int kBlockSize = 2048;
  static constexpr int kBlockCount = 16;
  static constexpr int kHeaderSize = 6;

  CdvdLeadin();
  ~CdvdLeadin();
  CdvdLeadin(const CdvdLeadin&) = delete;
  CdvdLeadin& operator=(const CdvdLeadin&) = delete;

  // The whole step: 0, or a non-zero status. A premaster that carries no
  // lead-in (or whose layer sizes do not hold) succeeds without a file.
  int Run(const MMkLeadinArg& arg);
  // Reads the disc information and takes the record's settings: 0 or -1.
  int Init(const MMkLeadinArg& arg);
  // Fills the physical format information: 0 or a negative status.
  int SetValues();
  // Writes the lead-in file: 0 or a negative status.
  int Write();
  // Fills one copyright management block with the title keys of the key
  // files beside the lead-in file: 0 or -1.
  int MakeTitleKeyBlock(uint8_t* block);

  int SettingValue_DiscSize();
  int SettingValue_NumberofLayers();
  int SettingValue_TrackPath();
  int SettingValue_LinearDensity();

  const uint8_t* GetBuffer() const { return m_buffer; }
  DiscInfo& GetDiscInfo() { return *m_discInfo; }

 private:
  uint8_t* Block(int index) { return m_buffer + index * kBlockSize; }
  void SetSector24(int offset, uint32_t value);
  // Writes count bytes; false after a failure or a short write.
  bool WriteBytes(int fd, const uint8_t* bytes, size_t count);
  int WriteFailed(int fd, const char16_t* format);
  // The encrypted disc key file's 2048 bytes into block: 0 or -1.
  int ReadDiscKey(uint8_t* block);

  uint8_t m_buffer[kBlockSize * kBlockCount] = {};
  MString m_path;
  int32_t m_premasterType = -1;
  uint8_t m_leadinOption = 0;
  std::unique_ptr<DiscInfo> m_discInfo;
};
