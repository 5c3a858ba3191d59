// Titles: the menu ids of a title domain. A title knows only the title
// entry (1), held by its first program chain, and no menu (0); the title
// entry's first program is PTT 1. Also the title's qualified name.
#include "OTitle.h"

#include "OPGC.h"
#include "OPGCAbstract.h"
#include "OProgram.h"
#include "OVTS.h"
#include "dmListReads.h"

#include "MessageAction.h"
#include "MString.h"

#include <string>

namespace {

constexpr int32_t kTitleNoMenuID = 0;
constexpr int32_t kTitleEntryID = 1;

int32_t TitleChainMenuID(OAction* chain) {
  auto* abstract = dynamic_cast<OPGCAbstract*>(chain);
  return abstract ? abstract->GetMenuID() : kTitleNoMenuID;
}

}  // namespace

void OTitle::OnPGCAdded(OAction* pgc) {
  auto* chain = dynamic_cast<OPGCAbstract*>(pgc);
  if (chain && GetChildCount() == 1) chain->SetMenuID(kTitleEntryID, true);
}

// The id to store; a refused id is reported on the default page and the
// current one kept.
int32_t OTitle::ValidateMenuID(OAction* pgc, int32_t menuId) {
  if (menuId == kTitleEntryID) return menuId;
  const char16_t* refusal = u"Cannot set Root, Audio, Angle and Ptt Menu in Title Domain";
  if (menuId == kTitleNoMenuID) {
    if (GetChildAt(0) != pgc) return kTitleNoMenuID;
    refusal = u"Cannot set to No Menu";
  }
  CMessageAction::Error(this, refusal, kMessageTargetDefault);
  return TitleChainMenuID(pgc);
}

// A new title entry takes the former one's place at the front and makes
// its first program (when a part of title) PTT 1.
void OTitle::OnMenuIDChanged(OAction* pgc) {
  if (!pgc || TitleChainMenuID(pgc) != kTitleEntryID) return;
  auto* first = dynamic_cast<OPGCAbstract*>(GetChildAt(0));
  if (first && first != pgc) first->SetMenuID(kTitleNoMenuID, false);
  pgc->MoveToIndex(0);
  auto* chain = dynamic_cast<OPGC*>(pgc);
  OProgram* program = chain ? chain->GetProgramByNumber(1) : nullptr;
  if (program && GetPTTNumber(program) >= 1) SetPTTNumber(program, 1, false);
}

// While a program chain leaves (its programs already gone): with two
// program chains left, every program is a part of title again.
void OTitle::OnPGCRemoved(OAction* pgc) {
  const int32_t left = GetChildCount() - (pgc && IndexOfChild(pgc) >= 0 ? 1 : 0);
  if (left == 2) SetAllProgramsAsPTT();
}

OAction* OTitle::FindPGCByMenuID(int32_t menuId) {
  if (menuId != kTitleEntryID) return nullptr;
  for (int32_t i = 0, count = GetChildCount(); i < count; ++i)
    if (OAction* chain = GetChildAt(i); chain && TitleChainMenuID(chain) == kTitleEntryID) return chain;
  return nullptr;
}

MString OTitle::GetQualifiedName(bool withParent) {
  MString text;
  text.Format(u"Title:<%s>", dmNameOf(this).c_str());
  auto* set = withParent ? dynamic_cast<OVTS*>(GetParentAction()) : nullptr;
  if (!set) return text;
  std::u16string qualified(text.view());
  qualified += u' ';
  qualified += set->GetQualifiedName().view();
  return MString(qualified);
}
