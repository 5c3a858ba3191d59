// The DDP identifier record.
#include "DdpIdRecord.h"

#include <cstring>
#include <iterator>

#include "PremasterArgs.h"

namespace {

bool IsEmpty(const char* text) { return !text || !*text; }

}  // namespace

Cddp_ddpid::Cddp_ddpid(const MDDPFormatArg& arg) : Cddp_ddpid(arg.GetPremasterType()) {}

Cddp_ddpid::Cddp_ddpid(int32_t ddpType) : m_ddpType(ddpType) {
  m_data.fill(' ');
  const bool later = m_ddpType == 1 || m_ddpType == 2;
  const char* level = m_ddpType == 1 ? "DDP 2.10" : m_ddpType == 2 ? "DDV 1.00" : "DDP 2.00";
  MoveBytes(&m_data[0], level, 8);
  MoveBytes(&m_data[87], "DV1010IB00", 10);
  if (later) MoveBytes(&m_data[98], "00", 2);
}

void Cddp_ddpid::Blank(int32_t offset, int32_t width) {
  BlankField(&m_data[static_cast<size_t>(offset)], width);
}

int32_t Cddp_ddpid::Copy(int32_t offset, int32_t width, const char* text) {
  CopyField(&m_data[static_cast<size_t>(offset)], width, text);
  return 0;
}

int32_t Cddp_ddpid::BlankAndCopy(int32_t offset, int32_t width, const char* text) {
  Blank(offset, width);
  return Copy(offset, width, text);
}

int32_t Cddp_ddpid::SetUPC(const char* text) { return BlankAndCopy(8, 13, text); }

int32_t Cddp_ddpid::SetMSS(const char* text) {
  Blank(21, 8);
  if (m_ddpType != 1 && m_ddpType != 2) Copy(21, 8, text);
  return 0;
}

int32_t Cddp_ddpid::SetMSL(const char* text) { return BlankAndCopy(29, 8, text); }

int32_t Cddp_ddpid::SetMED(const char* text) { return BlankAndCopy(37, 1, text); }

int32_t Cddp_ddpid::SetMID(const char* text) { return BlankAndCopy(38, 48, text); }

int32_t Cddp_ddpid::SetBK(const char* text) { return BlankAndCopy(86, 1, text); }

int32_t Cddp_ddpid::SetTYPE(const char* text) { return Copy(87, 2, text); }

int32_t Cddp_ddpid::SetNSIDE(const char* text) { return Copy(89, 1, text); }

int32_t Cddp_ddpid::SetSIDE(const char* text) { return Copy(90, 1, text); }

int32_t Cddp_ddpid::SetNLAYER(const char* text) { return Copy(91, 1, text); }

int32_t Cddp_ddpid::SetLAYER(const char* text) { return Copy(92, 1, text); }

int32_t Cddp_ddpid::SetDIR(const char* text) { return Copy(93, 1, text); }

int32_t Cddp_ddpid::SetDSIZE(const char* text) { return Copy(94, 1, text); }

int32_t Cddp_ddpid::SetSSCRST(const char* text) { return Copy(95, 1, text); }

int32_t Cddp_ddpid::SetSSCRMD(const char* text) { return Copy(96, 1, text); }

int32_t Cddp_ddpid::SetSIZ(const char* text) { return Copy(97, 2, text); }

int32_t Cddp_ddpid::SetSectorMark(const char* text) { return Copy(97, 1, text); }

int32_t Cddp_ddpid::SetScrambleFlag(const char* text) { return Copy(98, 2, text); }

int32_t Cddp_ddpid::SetRegionCode(const char* text) { return Copy(100, 2, text); }

int32_t Cddp_ddpid::SetTXT(const char* text) {
  if (IsEmpty(text)) return 0;
  if (m_ddpType == 1 || m_ddpType == 2)
    Blank(102, 26);
  else
    Copy(99, 29, text);
  return 0;
}

void Cddp_ddpid::Print() {
  static constexpr SFieldLabel kItems[] = {
      {"DDPID : ", 0, 8},  {"UPC   : ", 8, 13},  {"MSS   : ", 21, 8}, {"MSL   : ", 29, 8},
      {"MED   : ", 37, 1}, {"MID   : ", 38, 48}, {"BK    : ", 86, 1}, {"TYPE  : ", 87, 2},
      {"NSIDE : ", 89, 1}, {"SIDE  : ", 90, 1},  {"NLAYER: ", 91, 1}, {"LAYER : ", 92, 1},
      {"DIR   : ", 93, 1}, {"DSIZE : ", 94, 1},  {"SSCRST: ", 95, 1}, {"SSCRMD: ", 96, 1},
      {"SIZ   : ", 97, 2}, {"TXT   : ", 99, 29},
  };
  PrintRecord("DDPID : ", m_data.data(), kItems, std::size(kItems));
}

int32_t Cddp_ddpid::WriteRecordFile(const MString& folder, int32_t number) {
  return WriteRecordBytes(folder, number, m_data.data(), kSize);
}

int32_t Cddp_ddpid::ReadBack(const MString& folder, int32_t number) {
  return ReadBackRecordBytes(folder, number, m_data.data(), kSize);
}

int32_t Cddp_ddpid::MakeListLine(char16_t* buffer, const MString& folder, int32_t number) {
  return MakeRecordListLine(buffer, u"DDPID", folder, number, kSize);
}
