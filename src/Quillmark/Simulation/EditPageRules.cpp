// The object edit page's rules. See EditPageRules.h.
#include "EditPageRules.h"

#include "QuillmarkProfile.h"

namespace {
// Cuts tab texts, keeps one in the profile for each kind of tabs, and finds and steps through
// items by index. The text is cut on reading as well as on writing, so an overlong profile entry
// is also limited.
constexpr char16_t kEditPageSection[] = u"Edit Page";
const char16_t* EditPageKey(bool editTabs) { return editTabs ? u"Edit" : u"Simulation"; }
}  // namespace

MString LimitEditTabText(const MString& text) {
  return text.GetLength() > kEditPageTabTextLimit ? MString(text.c_str(), kEditPageTabTextLimit) : text;
}

MString RecallEditPageTab(bool editTabs) {
  return LimitEditTabText(CQuillmarkProfile::GetProfileStringW(kEditPageSection, EditPageKey(editTabs), u""));
}

void RememberEditPageTab(bool editTabs, const MString& text) {
  CQuillmarkProfile::WriteProfileStringW(kEditPageSection, EditPageKey(editTabs),
                                         LimitEditTabText(text).c_str());
}

int32_t FindItemByPrefix(const std::vector<MString>& items, const MString& prefix) {
  const int length = prefix.GetLength();
  for (size_t i = 0; i < items.size(); ++i) {
    const MString& item = items[i];
    if (item.GetLength() < length) continue;
    // An empty prefix takes the first item, whatever its text.
    if (length == 0 || MString(item.c_str(), length).CaseCmp(prefix) == 1) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t PreviousItem(int32_t index, int32_t count) {
  if (count <= 0) return -1;
  // An index out of range also gives the last item: of 3 items, 0, -1 and 3 give 2.
  return index <= 0 || index >= count ? count - 1 : index - 1;
}

int32_t NextItem(int32_t index, int32_t count) {
  if (count <= 0) return -1;
  // Of 3 items, 1 gives 2, while 2 and -1 give 0.
  return index < 0 || index >= count - 1 ? 0 : index + 1;
}
