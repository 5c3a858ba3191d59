// The VOB location table of a DDP 2.10 or DDV 1.00 premaster set: for
// every file of the disc image that carries copy-management data, the
// sectors of the layer it lies on (as physical sector numbers), its title
// set and its copy-management byte.
//
// Table (integers big-endian): "VOBLT", "1.0", eight zero bytes, then one
// 16-byte entry per file: 1, the title set (0 video manager, n title set
// n, 100 jacket pictures, 255 any other file), the copy-management byte,
// five zero bytes, the first and the last physical sector. The record
// file holds the table and zero bytes up to the next multiple of 1024.
//
// Every count, size, build, write and list line reads the disc
// information file and the copy-management list again. A table needing
// more than kMaxEntries entries is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "DdpRecord.h"

class DiscInfo;
class FsList;
class FsListEntry;
class MDDPFormatArg;

class Cddv_vobtbl : public CddpType {
 public:
  static constexpr int32_t kMaxEntries = 1197;
  static constexpr int32_t kEntrySize = 16;
  static constexpr int32_t kTableCapacity = kEntrySize * (kMaxEntries + 1);  // 19168

  explicit Cddv_vobtbl(const MDDPFormatArg& arg);
  ~Cddv_vobtbl() override;

  // Loads the copy-management list in its own form (8-bit lines through
  // UploadCGMSInfo200, UTF-16 lines through UploadCGMSInfo300): 0, or a
  // negative status. Both skip lines that begin with "#"; a line holding
  // no field discards its entry, ends the reading and gives -1; an open
  // failure gives "CAppPMID::UploadCGMSInfo200: Open failed. (File: %s)"
  // (or ...300) as an error and -1.
  int32_t UploadCGMSInfo(const MString& path);
  int32_t UploadCGMSInfo200(const MString& path);
  int32_t UploadCGMSInfo300(const MString& path);

  // The number of qualifying entries, or -1 when the disc information or
  // the list cannot be read.
  int32_t CountEntries();
  // (CountEntries + 1) x 16, or -1 (also above kMaxEntries entries).
  int32_t GetTableSize();
  // Fills the entries: 0, or -1.
  int32_t MakeTable();

  // The table and its zero padding: the bytes written, or -1 (nothing
  // written when the table's size cannot be taken).
  int32_t WriteRecordFile(const MString& folder, int32_t number) override;
  int32_t ReadBack(const MString& folder, int32_t number) override;
  // "VOBTBL  0  \"<record file>\"  <size rounded to 1024>  1024\n", or -1.
  int32_t MakeListLine(char16_t* buffer, const MString& folder, int32_t number) override;

  const uint8_t* GetTable() const { return m_table.data(); }

 private:
  int32_t ReadSources();
  int32_t ReadCgmsLines(const MString& path, const char16_t* openFailure);
  bool Qualifies(const FsListEntry& entry) const;

  MString m_cgmsPath;
  MString m_discInfoPath;
  std::unique_ptr<DiscInfo> m_discInfo;
  std::unique_ptr<FsList> m_cgmsList;
  std::vector<uint8_t> m_table;
  int64_t m_start = 0;
  int64_t m_end = 0;
  uint32_t m_base = 0;
};
