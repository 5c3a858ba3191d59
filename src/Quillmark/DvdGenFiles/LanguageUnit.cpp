// One language unit of a menu PGCI unit table (see LanguageUnit.h).
#include "LanguageUnit.h"

#include "GenFormat.h"
#include "LayoutLog.h"
#include "PgcInfoTab.h"

C_LanguageUnit::C_LanguageUnit() : mPgcTable(new C_PgcInfoTab) {}

C_LanguageUnit::~C_LanguageUnit() { delete mPgcTable; }

int C_LanguageUnit::GetSize() const { return mPgcTable->GetSize(); }

int C_LanguageUnit::Write(MFile& file) {
  WriteLayoutLog(GetLayoutLog(),
                 GenFormat("LanguageUnit #%d (%s:%c%c, exst<0x%02x>)\n", mUnitNumber, mLanguageName.c_str(),
                           mSearchPointer[0], mSearchPointer[1], mSearchPointer[3]));
  return mPgcTable->Write(file);
}

void C_LanguageUnit::SetLanguageCode(const std::string& code) {
  mSearchPointer[0] = code.size() > 0 ? static_cast<unsigned char>(code[0]) : 0;
  mSearchPointer[1] = code.size() > 1 ? static_cast<unsigned char>(code[1]) : 0;
}

void C_LanguageUnit::SetNames(const std::string& languageName, const std::string& elementName,
                              const std::string& spaceName) {
  mLanguageName = languageName;
  mElementName = elementName;
  mSpaceName = spaceName;
}
