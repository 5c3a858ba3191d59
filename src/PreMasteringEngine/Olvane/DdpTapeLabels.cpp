// The tape label records and the file mark.
#include "DdpTapeLabels.h"

#include <iterator>

CddpLabel::CddpLabel(const char* identifier) {
  m_data.fill(' ');
  MoveBytes(m_data.data(), identifier, 4);
  for (int i = 0; i < 4; ++i) {
    m_word[i] = static_cast<char16_t>(static_cast<unsigned char>(identifier[i]));
    m_title[i] = identifier[i];
  }
  MoveBytes(m_title + 4, "  : ", 4);
}

int32_t CddpLabel::WriteRecordFile(const MString& folder, int32_t number) {
  const int32_t written = WriteRecordBytes(folder, number, m_data.data(), kSize);
  return written < 0 ? -1 : written;
}

int32_t CddpLabel::ReadBack(const MString& folder, int32_t number) {
  return ReadBackRecordBytes(folder, number, m_data.data(), kSize);
}

int32_t CddpLabel::MakeListLine(char16_t* buffer, const MString& folder, int32_t number) {
  return MakeRecordListLine(buffer, m_word, folder, number, kSize);
}

int32_t CddpLabel::SetText(int32_t offset, int32_t width, const char* text, bool blankFirst) {
  if (blankFirst) BlankField(Field(offset), width);
  CopyField(Field(offset), width, text);
  return 0;
}

int32_t CddpLabel::SetNumber(int32_t offset, int32_t width, const char* format, int32_t value) {
  FormatField(Field(offset), width, format, value);
  return 0;
}

Cddp_vol1::Cddp_vol1() : CddpLabel("VOL1") {
  MoveBytes(Field(4), "NOTSET", 6);
  MoveBytes(Field(37), "UNKNOWN", 7);
  MoveBytes(Field(79), "4", 1);
}

int32_t Cddp_vol1::SetRID(const char* text) { return SetText(4, 6, text, true); }

void Cddp_vol1::Print() {
  static constexpr SFieldLabel kItems[] = {
      {"LID   : ", 0, 4},   {"RID   : ", 4, 6},   {"ACC   : ", 10, 1}, {"RSRV  : ", 11, 26},
      {"OID   : ", 37, 14}, {"RSRV  : ", 51, 28}, {"LSV   : ", 79, 1},
  };
  PrintRecord(Title(), m_data.data(), kItems, std::size(kItems));
}

void Cddp_vol1::PrintHex(std::FILE* stream) const {
  if (!stream) return;
  static constexpr SFieldLabel kItems[] = {
      {"               Label ID : ", 0, 4},  {"                Reel ID : ", 4, 6},
      {"          Accessibility : ", 10, 1}, {"               Owner Id : ", 37, 14},
      {" Label Standard Version : ", 79, 1},
  };
  std::fputs("***** VOL1 *****\n", stream);
  for (const SFieldLabel& item : kItems) {
    std::fputs(item.label, stream);
    for (int32_t i = 0; i < item.width; ++i)
      std::fprintf(stream, "%02x", static_cast<unsigned char>(m_data[static_cast<size_t>(item.offset + i)]));
    std::fputs("\n", stream);
  }
  std::fputs("****************\n", stream);
}

CddpFileLabel1::CddpFileLabel1(const char* identifier) : CddpLabel(identifier) {
  MoveBytes(Field(21), "DVD", 3);
  MoveBytes(Field(27), "000100010001", 12);
  MoveBytes(Field(39), "01", 2);
  MoveBytes(Field(54), "000000", 6);
}

int32_t CddpFileLabel1::SetCounted(int32_t offset, int32_t width, const char* text, int32_t length) {
  BlankField(Field(offset), width);
  if (length < 1) return 0;
  CopyField(Field(offset), length < width ? length : width, text);
  return 0;
}

int32_t CddpFileLabel1::SetFID(const char* text, int32_t length) { return SetCounted(4, 17, text, length); }

int32_t CddpFileLabel1::SetFSN(int32_t number) { return SetNumber(27, 4, "%04d", number); }

int32_t CddpFileLabel1::SetFSQN(int32_t number) { return SetNumber(31, 4, "%04d", number); }

int32_t CddpFileLabel1::SetGN(int32_t number) { return SetNumber(35, 4, "%04d", number); }

int32_t CddpFileLabel1::SetGVN(int32_t number) { return SetNumber(39, 2, "%02d", number); }

int32_t CddpFileLabel1::SetCD(const char* text, int32_t length) { return SetCounted(41, 6, text, length); }

int32_t CddpFileLabel1::SetED(const char* text, int32_t length) { return SetCounted(47, 6, text, length); }

void CddpFileLabel1::PrintFields(const char* lastLabel) {
  const SFieldLabel items[] = {
      {"LID   : ", 0, 4},  {"FID   : ", 4, 17}, {"FSID  : ", 21, 6}, {"FSN   : ", 27, 4},
      {"FSQN  : ", 31, 4}, {"GN    : ", 35, 4}, {"GVN   : ", 39, 2}, {"CD    : ", 41, 6},
      {"ED    : ", 47, 6}, {"ACC   : ", 53, 1}, {"BC    : ", 54, 6}, {"SC    : ", 60, 13},
      {lastLabel, 73, 7},
  };
  PrintRecord(Title(), m_data.data(), items, std::size(items));
}

Cddp_hdr1::Cddp_hdr1() : CddpFileLabel1("HDR1") {}

int32_t Cddp_hdr1::SetFSID(const char* text) { return SetText(21, 6, text, true); }

int32_t Cddp_hdr1::SetACC(const char* text) { return SetText(53, 1, text, true); }

int32_t Cddp_hdr1::SetBC(const char* text) { return SetText(54, 6, text, false); }

int32_t Cddp_hdr1::SetSC(const char* text) { return SetText(60, 13, text, false); }

void Cddp_hdr1::Print() { PrintFields("RSRV  : "); }

Cddp_eof1::Cddp_eof1() : CddpFileLabel1("EOF1") {}

int32_t Cddp_eof1::SetBC(int32_t count) { return SetNumber(54, 6, "%06d", count); }

void Cddp_eof1::Print() { PrintFields("RSERV : "); }

CddpFileLabel2::CddpFileLabel2(const char* identifier) : CddpLabel(identifier) {
  MoveBytes(Field(4), "F1638402048", 11);
  MoveBytes(Field(50), "00", 2);
}

int32_t CddpFileLabel2::SetBS(const char* text) { return SetText(5, 5, text, false); }

int32_t CddpFileLabel2::SetBS(int32_t length) { return SetNumber(5, 5, "%5.5d", length); }

int32_t CddpFileLabel2::SetRS(const char* text) { return SetText(10, 5, text, false); }

int32_t CddpFileLabel2::SetRS(int32_t length) {
  char text[32] = {};
  std::snprintf(text, sizeof text, "%05d", length);
  return SetRS(text);
}

void CddpFileLabel2::Print() {
  static constexpr SFieldLabel kItems[] = {
      {"LID   : ", 0, 4},   {"RF    : ", 4, 1},  {"BS    : ", 5, 5},   {"RS    : ", 10, 5},
      {"RSRV  : ", 15, 35}, {"BOL   : ", 50, 2}, {"RSRV  : ", 52, 28},
  };
  PrintRecord(Title(), m_data.data(), kItems, std::size(kItems));
}

Cddp_hdr2::Cddp_hdr2() : CddpFileLabel2("HDR2") {}

int32_t Cddp_hdr2::SetRF(const char* text) {
  if (!text || !*text) return 0;
  if (*text != 'F' && *text != 'D') {
    std::fprintf(stderr, "Error: DDP_HDR2: Record Format must be 'F'(0x46) or 'D'(0x44).  (0x%x)\n",
                 static_cast<unsigned>(static_cast<unsigned char>(*text)));
    return -1;
  }
  *Field(4) = *text;
  return 0;
}

int32_t Cddp_hdr2::SetBOL(const char* text) { return SetText(50, 2, text, false); }

Cddp_eof2::Cddp_eof2() : CddpFileLabel2("EOF2") {}

int32_t Cddp_fm::MakeListLine(char16_t* buffer, const MString&, int32_t) {
  return PutListLine(buffer, u"FM  0  \"-\"  0  0\n");
}
