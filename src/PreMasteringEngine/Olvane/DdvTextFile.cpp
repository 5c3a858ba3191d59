// The DDV text file record.
#include "DdvTextFile.h"

#include <cstdio>
#include <cstring>

// Fills the text record in memory and passes it to the record file helpers. The constructor blanks
// it all, so a field no setter touches goes out as blanks. Setters use fixed offsets and may run
// in any order; WriteRecordFile stores what the record holds at that moment, and ReadBack reads
// into the same buffer.
Cddv_t5txt::Cddv_t5txt() { m_data.fill(' '); }

int32_t Cddv_t5txt::SetFitting(int32_t offset, int32_t width, const char* text) {
  char* field = &m_data[static_cast<size_t>(offset)];
  BlankField(field, width);
  // Looking one character past the width is enough to tell a fitting text from a longer one: at
  // width 8, eight characters are copied, while nine or more count as 9 and are refused whole, not
  // cut.
  if (text && strnlen(text, static_cast<size_t>(width) + 1) <= static_cast<size_t>(width))
    CopyField(field, width, text);
  return 0;
}

void Cddv_t5txt::SetRightAligned(int32_t offset, int32_t width, int32_t value) {
  char text[32] = {};
  // Zero-filling first gives the loop a full field to strip: 12 in width 8 becomes 00000012, then
  // six blanks and 12.
  std::snprintf(text, sizeof text, "%*.*d", static_cast<int>(width), static_cast<int>(width), value);
  // Leading zeros (not the last digit) become blanks.
  for (int32_t i = 0; i + 1 < width && text[i] == '0'; ++i) text[i] = ' ';
  char* field = &m_data[static_cast<size_t>(offset)];
  BlankField(field, width);
  CopyField(field, width, text);
}

int32_t Cddv_t5txt::SetDiscType(const char* text) { return SetFitting(0, 8, text); }

int32_t Cddv_t5txt::SetDiscID(const char* text) { return SetFitting(8, 48, text); }

int32_t Cddv_t5txt::SetTitleName(const char* text) { return SetFitting(56, 64, text); }

int32_t Cddv_t5txt::SetCustomerName(const char* text) { return SetFitting(120, 64, text); }

int32_t Cddv_t5txt::SetAuthoringStudio(const char* text) { return SetFitting(184, 64, text); }

int32_t Cddv_t5txt::SetMedium(const char* text) { return SetFitting(408, 16, text); }

int32_t Cddv_t5txt::SetDate(int32_t year, int32_t month, int32_t day) {
  char text[64] = {};
  std::snprintf(text, sizeof text, "%d/%2.2d/%2.2d", year, month, day);
  BlankField(&m_data[248], 16);
  CopyField(&m_data[248], 16, text);
  return 0;
}

int32_t Cddv_t5txt::SetVolumeCount(int32_t number) {
  SetRightAligned(392, 8, number);
  return 0;
}

int32_t Cddv_t5txt::SetVolumeNumber(int32_t number) {
  SetRightAligned(400, 8, number);
  return 0;
}

int32_t Cddv_t5txt::SetText(const char* text) {
  BlankField(&m_data[556], 468);
  if (!text) return 0;
  const size_t length = std::strlen(text);
  if (length <= 468) CopyField(&m_data[556], 468, text);
  // Four characters hold at most 9999, hence the cap; a 500-character text leaves the free text
  // blank but records 500.
  SetRightAligned(552, 4, static_cast<int32_t>(length > 9999 ? 9999 : length));
  return 0;
}

int32_t Cddv_t5txt::WriteRecordFile(const MString& folder, int32_t number) {
  const int32_t written = WriteRecordBytes(folder, number, m_data.data(), kSize);
  return written < 0 ? -1 : written;
}

int32_t Cddv_t5txt::ReadBack(const MString& folder, int32_t number) {
  return ReadBackRecordBytes(folder, number, m_data.data(), kSize);
}

int32_t Cddv_t5txt::MakeListLine(char16_t* buffer, const MString& folder, int32_t number) {
  return MakeRecordListLine(buffer, u"T5TXT", folder, number, kSize);
}
