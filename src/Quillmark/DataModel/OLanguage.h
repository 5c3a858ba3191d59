// OLanguage (236): a menu language domain of a video space: the menus of
// one language, named by the DVD language list ("Not Specified" by
// default, the list's "zz"). The element's Name follows the Language
// Name, and the menu ids of its program chains follow the rules of the
// video manager's or a title set's menus.
#pragma once

#include "dmPersistentClass.h"

#include "ODomain.h"

#include "MString.h"

#include <cstdint>

inline constexpr int32_t kOLanguageClassId = 236;
inline constexpr uint32_t kOLanguageNameId = 0xB4C05C30;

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
  // Validated first when asked (a refused name keeps the current one);
  // true when the name changed, the element renamed after it when asked.
  bool SetLanguageName(const MString& name, bool validate, bool rename);
  // The name to store: the current one when another language of the video
  // space bears the name (reported on the default page).
  MString ValidateLanguageName(const MString& name);
  // The element's Name becomes the Language Name (made unique).
  void RenameFromLanguageName();
  // "Language:<%s>" with the Name; with the flag, a blank and the video
  // space's qualified name follow.
  MString GetQualifiedName(bool withParent);
  // The qualified name with the video space's.
  MString GetQualifiedName() override { return GetQualifiedName(true); }
  // The language's own check of its program chain count.
  virtual bool CheckPGCCount(message_action_t target);

  // ---- overrides ----------------------------------------------------------------------
  bool CheckValidity(message_action_t target) override;
  bool CheckSelf(message_action_t target) override;
  void NameChanged(const char16_t* oldName) override;
  // Tracks that make program chains and scenes may be dropped on one.
  bool AcceptsClass(int32_t classId) override;
  int32_t ValidateMenuID(OAction* pgc, int32_t menuId) override;
  void OnMenuIDChanged(OAction* pgc) override;
  OAction* FindPGCByMenuID(int32_t menuId) override;

 private:
  bool IsManagerMenu() { return GetDomainKind() == kDomainVMGMenu; }
  MString VideoSpaceName();

  char16_t mLanguageName[256] = {};
};
