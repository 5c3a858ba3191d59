// The video manager's management table (see VmgInfoMgrTab.h).
#include "VmgInfoMgrTab.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "LayoutPad.h"

namespace {

constexpr char kVmgIdText[] = "DVDVIDEO-VMG";

// Copies at most n characters of text and zero-fills the rest of the field.
void BoundedCopy(unsigned char* field, int n, const std::string& text) {
  std::memset(field, 0, static_cast<size_t>(n));
  std::memcpy(field, text.data(), std::min(text.size(), static_cast<size_t>(n)));
}

// A field of n bytes as text, stopping at the first zero byte.
std::string FieldText(const unsigned char* field, int n) {
  std::string text(reinterpret_cast<const char*>(field), static_cast<size_t>(n));
  const size_t zero = text.find('\0');
  return zero == std::string::npos ? text : text.substr(0, zero);
}

}  // namespace

C_VmgInfoMgrTab::C_VmgInfoMgrTab() {
  std::memcpy(mImage + kVmgId, kVmgIdText, 12);
  SetShort(mImage + kVern, 0x0011);
  SetShort(mImage + kVtsNs, 1);
  SetLong(mImage + kVmgiMatEa, 0x3FF);
  SetShort(mImage + kVmgmSpstNs, 1);
}

C_VmgInfoMgrTab::~C_VmgInfoMgrTab() = default;

int C_VmgInfoMgrTab::SetAdaptation(int value) {
  mAdaptation = value;
  return 0;
}

void C_VmgInfoMgrTab::ApplyAdaptation() {
  unsigned char& bits = mImage[kAdpId + 1];
  bits &= static_cast<unsigned char>(~0x03);
  if (mAdaptation == 1) bits |= 0x01;
}

void C_VmgInfoMgrTab::SetRegionCodes(const int (&codes)[8]) {
  unsigned char& mask = mImage[kRegionMask];
  for (int r = 0; r < 8; ++r) {
    if (codes[r] == 1) mask |= static_cast<unsigned char>(1u << r);
    if (codes[r] == 0) mask &= static_cast<unsigned char>(~(1u << r));
  }
}

void C_VmgInfoMgrTab::SetVolumeInfo(int volumes, int volumeNumber, int side) {
  SetShort(mImage + kVolumes, static_cast<int16_t>(volumes));
  SetShort(mImage + kVolumeNumber, static_cast<int16_t>(volumeNumber));
  mImage[kSide] = side >= 0 && side <= 2 ? static_cast<unsigned char>(side) : 0;
}

void C_VmgInfoMgrTab::SetVtsCount(int count) { SetShort(mImage + kVtsNs, static_cast<int16_t>(count)); }

void C_VmgInfoMgrTab::SetProviderId(const std::string& text) {
  BoundedCopy(mImage + kPvrId, kPvrIdSize, text);
}

void C_VmgInfoMgrTab::SetPosCode(const std::string& text) { BoundedCopy(mImage + kPosCd, kPosCdSize, text); }

void C_VmgInfoMgrTab::SetCopyManagement(int32_t cpm, int32_t cpSec, int32_t cgms) {
  mCpm = cpm;
  mCpSec = cpSec;
  mCgms = cgms;
}

void C_VmgInfoMgrTab::SetDiscKeyText(const std::string& text) {
  const std::string digits = text.substr(0, 12);
  int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  mDiscKey = error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

void C_VmgInfoMgrTab::SetFirstPlay(std::unique_ptr<CIfoTable> chain) { mFirstPlay = std::move(chain); }

int C_VmgInfoMgrTab::GetSize() const { return kRecordSize + (mFirstPlay ? mFirstPlay->GetSize() : 0); }

int C_VmgInfoMgrTab::SetFirstPlayAddress() {
  if (mFirstPlay) {
    const int status = mFirstPlay->SetAddress();
    if (status < 0) return status;
    SetLong(mImage + kVmgiMatEa, GetSize() - 1);
    SetLong(mImage + kFpPgciSa, 0x400);
  }
  return 0;
}

void C_VmgInfoMgrTab::SetField16(int offset, uint16_t value) {
  if (offset >= 0 && offset + 2 <= kRecordSize) SetShort(mImage + offset, static_cast<int16_t>(value));
}

void C_VmgInfoMgrTab::SetField32(int offset, uint32_t value) {
  if (offset >= 0 && offset + 4 <= kRecordSize) SetLong(mImage + offset, static_cast<int32_t>(value));
}

uint32_t C_VmgInfoMgrTab::GetField16(int offset) const {
  if (offset < 0 || offset + 2 > kRecordSize) return 0;
  return static_cast<uint16_t>(GetShort(mImage + offset));
}

uint32_t C_VmgInfoMgrTab::GetField32(int offset) const {
  if (offset < 0 || offset + 4 > kRecordSize) return 0;
  return static_cast<uint32_t>(GetLong(mImage + offset));
}

int C_VmgInfoMgrTab::Write(MFile& file) {
  const int size = GetSize();
  WriteLayoutLog(GetLayoutLog(), GenFormat("Video Manager Information Management Table: size=%d\n", size));
  int32_t status = file.FWrite(reinterpret_cast<const char*>(mImage), kRecordSize);
  if (status != kRecordSize) {
    GenError(GenFormat("Write failed. (VMGI_MAT, st=%d)\n", status));
    return status < 0 ? status : -1;
  }
  int total = status;
  if (mFirstPlay) {
    status = mFirstPlay->Write(file);
    if (status < 0) {
      GenError(GenFormat("Write failed. (VMGI_MAT:FP_PGCI, st=%d)\n", status));
      return status;
    }
    total += status;
  }
  const int pad = LayoutPutPad(file, size);
  if (pad < 0) return pad;
  Dump();
  return total + pad;
}

void C_VmgInfoMgrTab::Dump() {
  CLayoutLog* log = GetLayoutLog();
  if (!log) return;
  for (const auto& [name, offset] : {std::pair{"VMG_EA", kVmgEa}, std::pair{"VMGI_EA", kVmgiEa}}) {
    WriteLayoutLog(log, GenFormat("    %s: %u (0x%08x)\n", name, GetField32(offset), GetField32(offset)));
  }
  const std::pair<const char*, int> addresses[] = {
      {"VMGI_MAT_EA", kVmgiMatEa},        {"FP_PGCI_SA", kFpPgciSa},
      {"VMGM_VOBS_SA", kVmgmVobsSa},      {"TT_SRPT_SA", kTtSrptSa},
      {"VMGM_PGCI_UT_SA", kVmgmPgciUtSa}, {"PTL_MAIT_SA", kPtlMaitSa},
      {"VTS_ATRT_SA", kVtsAtrtSa},        {"TXTDT_MG_SA", kTxtdtMgSa},
      {"VMGM_C_ADT_SA", kVmgmCAdtSa},     {"VMGM_VOBU_ADMAP_SA", kVmgmVobuAdmapSa},
  };
  for (const auto& [name, offset] : addresses)
    WriteLayoutLog(log, GenFormat("    %s: %u\n", name, GetField32(offset)));
  WriteLayoutLog(log, GenFormat("\tVMG_ID: %s\n", FieldText(mImage + kVmgId, 12).c_str()));
  WriteLayoutLog(log, GenFormat("\tVERN: 0x%04x\n", GetField16(kVern)));
  WriteLayoutLog(log, GenFormat("\tVMG_CAT: 0x%08x\n", GetField32(kVmgCat)));
  WriteLayoutLog(log,
                 GenFormat("\tVLMS_ID: 0x%08x 0x%08x\n", GetField32(kVolumes), GetField32(kVolumes + 4)));
  WriteLayoutLog(log, GenFormat("\tADP_ID: 0x%04x\n", GetField16(kAdpId)));
  WriteLayoutLog(log, GenFormat("\tVTS_Ns: %u\n", GetField16(kVtsNs)));
  WriteLayoutLog(log, GenFormat("\tPVR_ID: %s\n", FieldText(mImage + kPvrId, kPvrIdSize).c_str()));
  WriteLayoutLog(log, GenFormat("\tPOS_CD: %s\n", FieldText(mImage + kPosCd, kPosCdSize).c_str()));
  WriteLayoutLog(log, GenFormat("\tVMGM_V_ATR: 0x%04x\n", GetField16(kVmgmVAtr)));
  WriteLayoutLog(log, GenFormat("\tVMGM_AST_Ns: %u, VMGM_AST_ATR: %s\n", GetField16(kVmgmAstNs),
                                GenHexBytes(mImage + kVmgmAstAtr, 8).c_str()));
  WriteLayoutLog(
      log, GenFormat("\tVMGM_SPST_Ns: %u, VMGM_SPST_ATR: %04x %04x %04x\n", GetField16(kVmgmSpstNs),
                     GetField16(kVmgmSpstAtr), GetField16(kVmgmSpstAtr + 2), GetField16(kVmgmSpstAtr + 4)));
}
