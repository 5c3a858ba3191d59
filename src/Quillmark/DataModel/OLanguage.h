// OLanguage (236): a menu language domain of a video space: the menus of
// one language, named by the DVD language list ("Not Specified" by
// default, the list's "zz").
#pragma once

#include "dmPersistentClass.h"

#include "ODomain.h"

#include "MString.h"

#include <cstdint>

inline constexpr int32_t kOLanguageClassId = 236;

class OLanguage : public ODomain {
  DM_PERSISTENT_CLASS(OLanguage);
  DM_PROPERTY_INTERFACE();

 public:
  // Language Name and element Name "Not Specified".
  OLanguage();
  MString GetLanguageName() const;
  // 1 under the video manager, 2 under a title set, 0 without a parent.
  int32_t GetDomainKind() override;

 private:
  char16_t mLanguageName[256] = {};
};
