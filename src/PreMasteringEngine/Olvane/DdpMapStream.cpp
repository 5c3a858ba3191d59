// The DDP map stream entry.
#include "DdpMapStream.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "PremasterArgs.h"

Cddp_ddpms::Cddp_ddpms(const MDDPFormatArg& arg) : Cddp_ddpms(arg.GetPremasterType()) {}

Cddp_ddpms::Cddp_ddpms(int32_t ddpType) : m_ddpType(ddpType) {
  m_data.fill(' ');
  MoveBytes(&m_data[0], "VVVMD2", 6);
  MoveBytes(&m_data[20], "16", 2);
  MoveBytes(&m_data[71], "017LEADIN", 9);
}

int32_t Cddp_ddpms::Copy(int32_t offset, int32_t width, const char* text) {
  CopyField(&m_data[static_cast<size_t>(offset)], width, text);
  return 0;
}

int32_t Cddp_ddpms::SetSectorCount(int32_t offset, int32_t value) {
  const bool later = m_ddpType == 1 || m_ddpType == 2;
  FormatField(&m_data[static_cast<size_t>(offset)], 8, later ? "%8.8d" : "%8d", value);
  return 0;
}

int32_t Cddp_ddpms::SetDST(const char* text) { return Copy(4, 2, text); }

int32_t Cddp_ddpms::SetDSL(int32_t length) { return SetSectorCount(14, length); }

int32_t Cddp_ddpms::SetDSS(int32_t start) { return SetSectorCount(22, start); }

int32_t Cddp_ddpms::SetCDM(const char* text) { return Copy(38, 2, text); }

int32_t Cddp_ddpms::SetSSM(int32_t mode) {
  FormatField(&m_data[40], 1, "%1d", mode);
  return 0;
}

int32_t Cddp_ddpms::SetSSM(const char* text) { return Copy(40, 1, text); }

int32_t Cddp_ddpms::SetSCR(int32_t scrambling) {
  FormatField(&m_data[41], 1, "%1d", scrambling);
  return 0;
}

int32_t Cddp_ddpms::SetSCR(const char* text) { return Copy(41, 1, text); }

int32_t Cddp_ddpms::SetDSI(const char* name) {
  BlankField(&m_data[74], 17);
  return Copy(74, 17, name);
}

void Cddp_ddpms::Print() {
  static constexpr SFieldLabel kItems[] = {
      {"MPV   : ", 0, 4},    {"DST   : ", 4, 2},   {"DSP   : ", 6, 8},    {"DSL   : ", 14, 8},
      {"DSS   : ", 22, 8},   {"SUB   : ", 30, 8},  {"CDM   : ", 38, 2},   {"SSM   : ", 40, 1},
      {"SCR   : ", 41, 1},   {"PRE1  : ", 42, 4},  {"PRE2  : ", 46, 4},   {"PST   : ", 50, 4},
      {"MED   : ", 54, 1},   {"TRK   : ", 55, 2},  {"IDX   : ", 57, 2},   {"ISRC  : ", 59, 12},
      {"SIZ   : ", 71, 3},   {"DSI   : ", 74, 17}, {"NEW   : ", 91, 1},   {"PRE1NXT: ", 92, 4},
      {"PAUSEADD: ", 96, 8}, {"OFS   : ", 104, 9}, {"PAD   : ", 113, 15},
  };
  PrintRecord("DDPMS : ", m_data.data(), kItems, std::size(kItems));
}

int32_t Cddp_ddpms::WriteRecordFile(const MString& folder, int32_t number) {
  const int32_t written = WriteRecordBytes(folder, number, m_data.data(), kSize);
  return written < 0 ? -1 : written;
}

int32_t Cddp_ddpms::ReadBack(const MString& folder, int32_t number) {
  return ReadBackRecordBytes(folder, number, m_data.data(), kSize);
}

int32_t Cddp_ddpms::MakeListLine(char16_t* buffer, const MString& folder, int32_t number) {
  return MakeRecordListLine(buffer, u"DDPMS", folder, number, kSize);
}
