// The DDV text file of a DDP 2.10 or DDV 1.00 premaster set ("T5TXT.DAT"):
// one 1024-byte record of descriptive texts about the disc (disc type and
// identifier, title, customer, studio, date, volumes, medium and a free
// text), 8-bit, blank-filled and unterminated.
#pragma once

#include <array>
#include <cstdint>

#include "DdpRecord.h"

class Cddv_t5txt : public CddpType {
 public:
  static constexpr int32_t kSize = 1024;

  Cddv_t5txt();

  // Each blanks its field, then copies a text that fits it; a null text or
  // one longer than the field leaves the field blank.
  int32_t SetDiscType(const char* text);
  int32_t SetDiscID(const char* text);
  int32_t SetTitleName(const char* text);
  int32_t SetCustomerName(const char* text);
  int32_t SetAuthoringStudio(const char* text);
  int32_t SetMedium(const char* text);
  // "%d/%2.2d/%2.2d" at the start of the blanked date field.
  int32_t SetDate(int32_t year, int32_t month, int32_t day);
  // The number right-aligned in 8 characters, blanks in front.
  int32_t SetVolumeCount(int32_t number);
  int32_t SetVolumeNumber(int32_t number);
  // Blanks the free text; a text of at most 468 characters is copied. The
  // length field receives the text's length right-aligned in 4 characters
  // also when the text was too long (not for a null text).
  int32_t SetText(const char* text);

  // 1024, or -1 when the record file cannot be made or written.
  int32_t WriteRecordFile(const MString& folder, int32_t number) override;
  int32_t ReadBack(const MString& folder, int32_t number) override;
  // "T5TXT  0  \"<record file>\"  1024  1024\n".
  int32_t MakeListLine(char16_t* buffer, const MString& folder, int32_t number) override;

  const char* GetData() const { return m_data.data(); }

 private:
  int32_t SetFitting(int32_t offset, int32_t width, const char* text);
  // value in width characters, right-aligned, leading zeros as blanks.
  void SetRightAligned(int32_t offset, int32_t width, int32_t value);

  std::array<char, kSize> m_data{};
};
