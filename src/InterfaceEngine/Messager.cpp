// Messagers, prompters and selectors: their data, and their questions put
// to the ask-the-user service.
#include "Messager.h"

#include "AskUser.h"

CMessager::~CMessager() = default;

void CMessager::Execute() { CAskUser::Message(mMessage); }

void CMessager::Message(const MString& text) { CAskUser::Message(text); }

CPrompter::~CPrompter() = default;

bool CPrompter::Execute() { return CAskUser::Prompt(mTitle, mPrompt, mRespond); }

bool CPrompter::Prompt(const MString& prompt, MString& respond) {
  return CAskUser::Prompt(MString(u"Quillmark"), prompt, respond);
}

CSelector::~CSelector() = default;

bool CSelector::Execute() {
  if (IfApplyToAll()) return true;
  std::vector<MString> items;
  items.reserve(mItems.size());
  for (const auto& item : mItems) items.push_back(*item);
  bool applyToAll = false;
  if (!CAskUser::Choose(mPrompt, items, mRespond, mAskApplyToAll ? &applyToAll : nullptr)) return false;
  if (mAskApplyToAll) mApplyToAll = applyToAll;
  return true;
}

void CSelector::AddItem(const char16_t* text) {
  mItems.push_back(std::make_unique<MString>(text ? text : u""));
}

int32_t CSelector::GetItemNumber(const MString& text) const {
  for (size_t i = 0; i < mItems.size(); ++i)
    if (*mItems[i] == text) return static_cast<int32_t>(i + 1);
  return 0;
}
