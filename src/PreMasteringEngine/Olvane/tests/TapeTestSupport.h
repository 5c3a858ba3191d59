// Helpers of the tape tests: the tape files of a medium in the SIMH
// tape-image layout (each record a 4-byte little-endian length, the data,
// the length again; a zero length word a file mark), read from that
// description alone; the device record of the emulated DLT drive; a whole
// set sent through the tape output to a fresh emulated drive; and the
// judge of a written medium, which rebuilds each tape file from the dump
// list with dd, truncate and cat and compares it with cmp.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DumpList.h"
#include "FileTestSupport.h"
#include "MString.h"
#include "MessageAction.h"
#include "OlvaneApp.h"
#include "PremasterArgs.h"
#include "ScsiDeviceInfo.h"
#include "ScsiEmulatedTape.h"
#include "ScsiEmulation.h"

namespace tapetest {

// Each entry is the data of one tape file, its records joined.
inline std::vector<std::string> TapeFiles(const std::string& image) {
  std::vector<std::string> files(1);
  size_t at = 0;
  while (at + 4 <= image.size()) {
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
      length = (length << 8) | static_cast<uint8_t>(image[at + static_cast<size_t>(i)]);
    if (length == 0) {
      files.emplace_back();
      at += 4;
    } else {
      files.back() += image.substr(at + 4, length);
      at += length + 8;
    }
  }
  return files;
}

// The record of the drive MakeInquiry(1, "QUANTUM", "DLT7000", "2560")
// describes, at 0:5:0.
inline SScsiDeviceInfo DltDevice() {
  SScsiDeviceInfo device;
  const uint8_t address[3] = {0, 5, 0};
  device.SetAddress(address);
  const std::string inquiry = std::string(8, ' ') + "QUANTUM DLT7000         2560";
  device.SetVendor(inquiry.data() + 8);
  device.SetProduct(inquiry.data() + 16);
  device.SetRevision(inquiry.data() + 32);
  return device;
}

// A fresh emulated DLT drive at 0:5:0 with its medium in folder, installed
// as the SCSI interface for the rig's lifetime, and the MOlvaneArg of a
// tape premaster on it.
struct TapeOutputRig {
  TapeOutputRig(const std::string& folder, int32_t premasterType, const char16_t* dumpList,
                const char16_t* discInfo)
      : medium(folder + "/medium.tap"), device(DltDevice()) {
    tape = static_cast<CScsiEmulatedTape*>(&set.AddDevice(
        {0, 5, 0},
        std::make_unique<CScsiEmulatedTape>(MakeInquiry(1, "QUANTUM", "DLT7000", "2560"), medium)));
    previous = CScsiInterface::Install(&set);
    arg.SetStopFlagPtr(&stop);
    arg.SetDevice(&device);
    arg.SetDeviceKind(0);
    arg.SetPremasterType(premasterType);
    arg.SetDumpListPath(dumpList);
    arg.SetDiscInfoPath(discInfo);
  }
  ~TapeOutputRig() { CScsiInterface::Install(previous); }
  TapeOutputRig(const TapeOutputRig&) = delete;
  TapeOutputRig& operator=(const TapeOutputRig&) = delete;

  std::string medium;
  CScsiEmulation set;
  CScsiEmulatedTape* tape = nullptr;
  CScsiInterface* previous = nullptr;
  SScsiDeviceInfo device;
  std::atomic<bool> stop{false};
  MOlvaneArg arg;
};

// Judges the medium against the dump list: each batch's files cut to their
// sector ranges with dd (the image at imageSectorSize, other files at
// 2048), the image's headers cleared when clearHeaders, padded with zeros
// to whole blocks with truncate, joined with cat, and compared with the
// tape file by cmp. Returns the number of file marks the list holds.
inline int JudgeMedium(const std::string& listPath, const std::string& medium, const std::string& work,
                       int32_t imageSectorSize, bool clearHeaders) {
  CDumpList list;
  EXPECT_TRUE(list.Read(MString::FromUtf8(listPath)));
  std::vector<std::vector<std::string>> batches(1);
  int part = 0, fileMarks = 0;
  for (CDumpListEntry* e = list.GetFirst(); e; e = e->GetNext()) {
    const std::string word = MString(e->GetType()).ToUtf8();
    if (word == "FM") {
      batches.emplace_back();
      ++fileMarks;
      continue;
    }
    if (word == "FLUSH") continue;
    const std::string out = work + "/part" + std::to_string(part++);
    const int32_t sectorSize = word == "DISC1" ? imageSectorSize : 2048;
    std::vector<std::string> dd = {"/usr/bin/dd", "if=" + MString(e->GetPath()).ToUtf8(), "of=" + out,
                                   "bs=" + std::to_string(sectorSize), "status=none"};
    if (e->GetStartSector() > 0) dd.push_back("skip=" + std::to_string(e->GetStartSector()));
    if (e->GetEndSector() > 0)
      dd.push_back("count=" + std::to_string(e->GetEndSector() - e->GetStartSector()));
    filetest::RunAndCapture(dd);
    if (word == "DISC1" && clearHeaders && imageSectorSize == 2054) {
      std::string bytes = filetest::ReadAll(out);
      for (size_t at = 0; at + 2054 <= bytes.size(); at += 2054) {
        bytes[at] = static_cast<char>(bytes[at] & 0xF0);
        bytes.replace(at + 1, 5, std::string(5, '\0'));
      }
      filetest::WriteAll(out, bytes);
    }
    const int64_t size = filetest::SizeOf(out);
    const int64_t block = e->GetBlockSize();
    filetest::RunAndCapture(
        {"/usr/bin/truncate", "-s", std::to_string((size + block - 1) / block * block), out});
    batches.back().push_back(out);
  }
  const std::vector<std::string> tapeFiles = TapeFiles(filetest::ReadAll(medium));
  EXPECT_EQ(tapeFiles.size(), batches.size());
  for (size_t k = 0; k < batches.size() && k < tapeFiles.size(); ++k) {
    SCOPED_TRACE("tape file " + std::to_string(k));
    const std::string expectedFile = work + "/expected" + std::to_string(k);
    if (batches[k].empty()) {
      filetest::WriteAll(expectedFile, "");
    } else {
      std::vector<std::string> cat = {"/usr/bin/cat"};
      cat.insert(cat.end(), batches[k].begin(), batches[k].end());
      filetest::WriteAll(expectedFile, filetest::RunAndCapture(cat));
    }
    const std::string tapeFile = work + "/tape" + std::to_string(k);
    filetest::WriteAll(tapeFile, tapeFiles[k]);
    int status = -1;
    filetest::RunAndCapture({"/usr/bin/cmp", expectedFile, tapeFile}, &status);
    EXPECT_EQ(status, 0);
  }
  return fileMarks;
}

// Whether any message holds text.
inline bool Said(const filetest::MessageLog& log, const std::string& text) {
  for (const std::string& m : log.messages)
    if (m.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace tapetest
