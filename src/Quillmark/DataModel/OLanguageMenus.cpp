// Menu languages: which menu ids their program chains may take, the
// uniqueness of those ids and the order of the menus in the language (the
// title or root menu first, the other menus after it, the program chains
// without a menu id last).
#include "OLanguage.h"

#include "OPGCAbstract.h"

#include "MessageAction.h"

namespace {

constexpr int32_t kNoMenu = 0;
constexpr int32_t kTitleMenu = 2;
constexpr int32_t kRootMenu = 3;
constexpr int32_t kFirstSubMenu = 4;
constexpr int32_t kLastSubMenu = 7;

bool IsSubMenu(int32_t id) { return id >= kFirstSubMenu && id <= kLastSubMenu; }

int32_t MenuIDOf(OAction* chain) {
  auto* abstract = dynamic_cast<OPGCAbstract*>(chain);
  return abstract ? abstract->GetMenuID() : kNoMenu;
}

}  // namespace

// The id to store; a refused id is reported on the default page and the
// current one kept.
int32_t OLanguage::ValidateMenuID(OAction* pgc, int32_t menuId) {
  const int32_t current = MenuIDOf(pgc);
  const char16_t* refusal = nullptr;
  if (menuId == kNoMenu) {
    if (GetChildAt(0) != pgc) return kNoMenu;
    refusal = u"Cannot set to No Menu";
  } else if (IsManagerMenu()) {
    if (menuId == kTitleMenu) return menuId;
    refusal = u"Cannot set to Root, Audio, Angle and Ptt Menu in Video Manager Domain";
  } else if (menuId == kRootMenu) {
    return menuId;
  } else if (IsSubMenu(menuId)) {
    OAction* holder = FindPGCByMenuID(menuId);
    if (!holder || holder == pgc) return menuId;
    refusal = u"The menu ID already exists in this domain.";
  } else {
    refusal = u"Cannot set to Title Menu and Title Entry in VTS Domain";
  }
  CMessageAction::Error(this, refusal, kMessageTargetDefault);
  return current;
}

void OLanguage::OnMenuIDChanged(OAction* pgc) {
  if (!pgc) return;
  const int32_t id = MenuIDOf(pgc);
  const int32_t index = IndexOfChild(pgc);
  if (id == (IsManagerMenu() ? kTitleMenu : kRootMenu)) {
    // The new title or root menu takes the place of the former one.
    auto* first = dynamic_cast<OPGCAbstract*>(GetChildAt(0));
    if (first && first != pgc) first->SetMenuID(kNoMenu, false);
    pgc->MoveToIndex(0);
  } else if (!IsManagerMenu() && IsSubMenu(id)) {
    // Before the first program chain without a menu id that precedes it.
    for (int32_t i = 1; i < index; ++i) {
      if (MenuIDOf(GetChildAt(i)) != kNoMenu) continue;
      pgc->MoveToIndex(i);
      break;
    }
  } else if (id == kNoMenu) {
    // Behind the menus that follow it.
    for (int32_t k = index + 1; k < GetChildCount() && MenuIDOf(GetChildAt(k)) != kNoMenu; ++k)
      pgc->MoveToIndex(k);
  }
}

OAction* OLanguage::FindPGCByMenuID(int32_t menuId) {
  const bool used = IsManagerMenu() ? menuId == kTitleMenu : (menuId == kRootMenu || IsSubMenu(menuId));
  if (!used) return nullptr;
  for (int32_t i = 0, count = GetChildCount(); i < count; ++i)
    if (OAction* chain = GetChildAt(i); chain && MenuIDOf(chain) == menuId) return chain;
  return nullptr;
}
