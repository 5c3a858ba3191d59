// C_VmgInfoMgrTab: the management table that opens the video manager's IFO
// (VMGI_MAT), a 1024-byte record followed, when the disc has one, by the
// first-play program chain. Besides the record it carries the disc-wide
// copy-management values, the disc key and the adaptation value that the
// write step hands to the disc layout. The upload fills the record through
// the setters, the video manager's layout writes the addresses into the
// image, and Write writes record, first-play chain and padding and dumps
// the record to the layout log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "DvdGenFilesCommon.h"
#include "IfoTable.h"
#include "ScenarioView.h"

class CLayoutVideoAttr;
class C_VobSet;
class MFile;

class C_VmgInfoMgrTab : public CDvdGenFilesCommon {
 public:
  static constexpr int kRecordSize = 1024;
  // Byte offsets of the record's fields.
  enum : int {
    kVmgId = 0x000,
    kVmgEa = 0x00C,
    kVmgiEa = 0x01C,
    kVern = 0x020,
    kVmgCat = 0x022,
    kRegionMask = 0x023,
    kVolumes = 0x026,
    kVolumeNumber = 0x028,
    kSide = 0x02A,
    kAdpId = 0x02E,
    kVtsNs = 0x03E,
    kPvrId = 0x040,
    kPosCd = 0x060,
    kVmgiMatEa = 0x080,
    kFpPgciSa = 0x084,
    kVmgmVobsSa = 0x0C0,
    kTtSrptSa = 0x0C4,
    kVmgmPgciUtSa = 0x0C8,
    kPtlMaitSa = 0x0CC,
    kVtsAtrtSa = 0x0D0,
    kTxtdtMgSa = 0x0D4,
    kVmgmCAdtSa = 0x0D8,
    kVmgmVobuAdmapSa = 0x0DC,
    kVmgmVAtr = 0x100,
    kVmgmAstNs = 0x102,
    kVmgmAstAtr = 0x104,
    kVmgmSpstNs = 0x154,
    kVmgmSpstAtr = 0x156,
  };
  static constexpr int kPvrIdSize = 32;
  static constexpr int kPosCdSize = 8;

  // All zero but VMG_ID, VERN 0x0011, VTS_Ns 1, VMGI_MAT_EA 0x3FF and
  // VMGM_SPST_Ns 1; no first-play chain.
  C_VmgInfoMgrTab();
  ~C_VmgInfoMgrTab() override;

  // Fills the record from the project through the run's view: title set
  // count, copy management and disc key, disc information, adaptation
  // bits, the menu attributes (all 0 without a menu VOB set) and the
  // first-play chain. The television system goes into the record given.
  // 0 or a negative status after its message.
  int UploadFromDB(C_VobSet* menuVobSet, CLayoutVideoAttr* record);
  // CPM, CP_SEC and CGMS of the video manager and the disc key. 0.
  int UploadFromDB_CopyManagement(ScenarioView& view, VideoSpaceHandle vmg);
  // Region mask, volume fields, side, provider ID and POS code. 0.
  int UploadFromDB_DiscInfo(ScenarioView& view);
  // VMGM_V_ATR from the first menu track: 0 or a negative status.
  int UploadFromDB_VideoAttr(ScenarioView& view, VideoSpaceHandle vmg);
  // VMGM_AST_ATR from the first menu track's first audio: 0 or negative.
  int UploadFromDB_AudioAttr(ScenarioView& view, VideoSpaceHandle vmg);
  // The linear PCM bits; an unsupported value is reported and leaves its
  // bits. 0.
  int UploadFromDB_AiffAttr(const ScenarioView::SAudioData& audio);
  // The source resolution bits from the menu video's picture size: the
  // file's open status (an unknown size is reported and leaves 000).
  int SetResolution(const std::string& videoPath);
  // The aspect ratio bits from the menu video: 0 or a negative status.
  int SetAspectRatio(const std::string& videoPath);

  // Keeps the adaptation value (0 read-only disc, 1 recordable disc). 0.
  int SetAdaptation(int value);
  int GetAdaptation() const { return mAdaptation; }
  // ADP_ID's two bits from the adaptation value: 0 gives 00, 1 gives 01,
  // any other value leaves them 0.
  void ApplyAdaptation();
  // Region r (1..8) is barred when codes[r - 1] is 1 and allowed when it
  // is 0; any other value leaves its bit.
  void SetRegionCodes(const int (&codes)[8]);
  // Number of volumes, volume number and side (0, 1 or 2; others give 0).
  void SetVolumeInfo(int volumes, int volumeNumber, int side);
  void SetVtsCount(int count);
  // 8-bit texts copied with a bounded copy (32 and 8 characters).
  void SetProviderId(const std::string& text);
  void SetPosCode(const std::string& text);
  // Copy management of the video manager and the disc key: the key text's
  // first 12 characters as a signed decimal number, 0 when not a number.
  void SetCopyManagement(int32_t cpm, int32_t cpSec, int32_t cgms);
  void SetDiscKeyText(const std::string& text);
  void SetVideoAttrRecord(CLayoutVideoAttr* record) { mVideoAttr = record; }
  CLayoutVideoAttr* GetVideoAttrRecord() const { return mVideoAttr; }

  // The first-play program chain (owned); null removes it.
  void SetFirstPlay(std::unique_ptr<CIfoTable> chain);
  CIfoTable* GetFirstPlay() const { return mFirstPlay.get(); }

  // 1024, plus the first-play PGCI when there is one.
  int GetSize() const;
  // With a first-play chain: the chain's own layout, then VMGI_MAT_EA =
  // size - 1 and FP_PGCI_SA = 0x400. 0 or the chain's negative status.
  int SetFirstPlayAddress();
  // The record, the first-play PGCI and the padding to the next sector,
  // then the layout-log dump: the bytes written or a negative status.
  int Write(MFile& file);

  // Getters of the write step.
  unsigned char GetRegionMask() const { return mImage[kRegionMask]; }
  int32_t GetCpSec() const { return mCpSec; }
  int32_t GetCpm() const { return mCpm; }
  int32_t GetCgms() const { return mCgms; }
  const int64_t* GetDiscKey() const { return &mDiscKey; }

  // Fields of the record image (big-endian); offsets outside it are ignored.
  void SetField16(int offset, uint16_t value);
  void SetField32(int offset, uint32_t value);
  uint32_t GetField16(int offset) const;
  uint32_t GetField32(int offset) const;
  unsigned char* GetImage() { return mImage; }
  const unsigned char* GetImage() const { return mImage; }

 private:
  void Dump();

  unsigned char mImage[kRecordSize] = {};
  std::unique_ptr<CIfoTable> mFirstPlay;
  int32_t mCpSec = 0;
  int32_t mCpm = 0;
  int32_t mCgms = 0;
  int64_t mDiscKey = 0;
  int32_t mAdaptation = 0;
  CLayoutVideoAttr* mVideoAttr = nullptr;
};
