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

  // The two-letter code of the Language Name; empty when not in the list.
  MString GetLanguageSymbol();
  bool SetLanguageName(const MString& name, bool validate, bool rename);
  MString ValidateLanguageName(const MString& name);
  // The element's Name becomes the Language Name (made unique).
  void RenameFromLanguageName();
  // The language's own check of its program chain count.
  virtual bool CheckPGCCount(message_action_t target);

  // ---- overrides ----------------------------------------------------------------------
  bool CheckSelf(message_action_t target) override;
  void NameChanged(const char16_t* oldName) override;
  int32_t ValidateMenuID(OAction* pgc, int32_t menuId) override;
  void OnMenuIDChanged(OAction* pgc) override;
  OAction* FindPGCByMenuID(int32_t menuId) override;

 private:
  char16_t mLanguageName[256] = {};
};
