// A text language unit (see TextLUInfo.h).
#include "TextLUInfo.h"

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "TextDataInfo.h"
#include "TextElement.h"

// Builds one language's block of the text data and writes it out. UploadFromDB takes the names and
// the text tree from the language, SetAddresses turns the finished sizes into the header's 16-bit
// addresses, and Write puts out the header followed by the text. Write reads the addresses back
// from the header for its log, so SetAddresses has to run between the other two.
C_TextLUInfo::C_TextLUInfo() = default;

C_TextLUInfo::~C_TextLUInfo() = default;

int C_TextLUInfo::UploadFromDB(CTextLang& language) {
  mName = language.GetLangName();
  const int status = language.GetLangSymbol(mCode);
  if (status < 0) return status;
  mCharSet = language.GetCharSetCode();
  mText = std::make_unique<C_TextDataInfo>();
  mText->CopyCommon(*this);
  return mText->UploadFromTextLang(language);
}

int C_TextLUInfo::GetSize() const { return kHeaderSize + (mText ? mText->GetSize() : 0); }

int C_TextLUInfo::SetAddresses() {
  if (!mText) return -1;
  // The end address is the offset of the last byte. A unit of 65536 bytes gives 65535, which the
  // cast keeps as the bits 0xFFFF; Write casts back to uint16_t to show it unsigned.
  SetShort(mHeader + 2, static_cast<int16_t>(GetSize() - 1));
  SetShort(mHeader + 4, static_cast<int16_t>(mText->GetVolumeSrpAddress(kHeaderSize)));
  for (int n = 1; n <= kTitles; ++n) {
    const int address = mText->GetTitleSrpAddress(n, kHeaderSize);
    if (address < 0) return address;
    // Title n sits at byte 4 + 2n: title 1 at 6, behind the volume's address at 4, and title 99 at
    // 202, the last two header bytes.
    SetShort(mHeader + 4 + 2 * n, static_cast<int16_t>(address));
  }
  return mText->MakeSearchPointers();
}

int C_TextLUInfo::Write(MFile& file) {
  if (!mText) return -1;
  CLayoutLog* log = GetLayoutLog();
  const unsigned end = static_cast<uint16_t>(GetShort(mHeader + 2));
  WriteLayoutLog(log, GenFormat("  TXTDT_LUI: Lang<%s(%s)>, EndAddress<0x%04x(%d)>  \n", mName.c_str(),
                                mCode.c_str(), end, end));
  WriteLayoutLog(
      log, GenFormat("    IT_TXT_SRP_SA_VLM: <0x%04x> \n", static_cast<uint16_t>(GetShort(mHeader + 4))));
  std::string titles = "    IT_TXT_SRP_SA_TT: ";
  for (int n = 1; n <= kTitles; ++n) {
    if ((n - 1) % 9 == 0) titles += GenFormat("\n  %02d-%02d", n, n + 8 > kTitles ? kTitles : n + 8);
    titles += GenFormat("<0x%04x>", static_cast<uint16_t>(GetShort(mHeader + 4 + 2 * n)));
  }
  WriteLayoutLog(log, titles + "\n");
  // The three pieces, 4 + 2 + 198 bytes, cover the 204-byte header in order; the split lets an
  // error name the field that failed.
  const struct {
    int from, size;
    const char* name;
  } parts[] = {{0, 4, "TXTDT_LUI"}, {4, 2, "IT_TXT_SRP_SRP_VLM"}, {6, 2 * kTitles, "IT_TXT_SRP_SRP_TT"}};
  int total = 0;
  for (const auto& part : parts) {
    const int32_t status = file.FWrite(reinterpret_cast<const char*>(mHeader + part.from), part.size);
    if (status != part.size) {
      GenError(GenFormat("Write failed. (%s, st=%d)", part.name, status));
      // A short write gives a non-negative count, so it becomes -1 for callers that test for a
      // negative status.
      return status < 0 ? status : -1;
    }
    total += status;
  }
  const int written = mText->Write(file);
  if (written < 0) return written;
  return total + written;
}
