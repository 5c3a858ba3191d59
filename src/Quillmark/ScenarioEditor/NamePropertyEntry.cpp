// The name row and the element-rename map it fills.
#include "NamePropertyEntry.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include "AppEntryKind.h"
#include "ooElementRenameMap.h"

namespace {

// Names a script gave elements, mapped to the names they took.
class CElementRenameMap final : public ooElementRenameMap {
 public:
  bool Lookup(std::u16string_view name, std::u16string& renamed) override {
    const auto found = mRenames.find(std::u16string(name));
    if (found == mRenames.end()) return false;
    // On a miss renamed is left as it was, so callers must go by the answer and not by the text.
    renamed = found->second;
    return true;
  }
  void Empty() override { mRenames.clear(); }
  void Set(std::u16string_view requested, std::u16string_view taken) {
    mRenames[std::u16string(requested)] = std::u16string(taken);
  }

 private:
  std::unordered_map<std::u16string, std::u16string> mRenames;
};

CElementRenameMap& RenameMap() {
  // Built on first use and shared by each entry in the process, so a rename noted by one name row
  // is found by lookups made elsewhere.
  static CElementRenameMap map;
  return map;
}

}  // namespace

QM_DEFINE_APP_ENTRY_KIND(CNamePropertyEntry)

bool CNamePropertyEntry::SetValue(void* value) {
  if (!value) return false;
  // A copy, because mValue is overwritten next and the requested name is still needed for the
  // comparison with the name read back.
  const MString requested = *static_cast<const MString*>(value);
  mValue = requested;
  const bool accepted = mObject && mObject->SetPropertyValue(this, mId, &mValue);
  // Runs whatever SetPropertyValue answered. If "Cell_1" was asked for and "Cell_2" is read back,
  // the map gets Cell_1 -> Cell_2; an unchanged name adds nothing.
  if (const auto* taken = static_cast<const MString*>(GetValue()); taken && *taken != requested)
    RenameMap().Set(requested.view(), taken->view());
  return accepted;
}

bool CNamePropertyEntry::FindRename(const char16_t* pasted, MString& renamed) {
  std::u16string taken;
  // Null is tested first, since a string view cannot be built from a null pointer.
  if (!pasted || !RenameMap().Lookup(pasted, taken)) return false;
  renamed = taken.c_str();
  return true;
}

void CNamePropertyEntry::ClearRenames() { RenameMap().Empty(); }

ooElementRenameMap& CNamePropertyEntry::GetRenameMap() { return RenameMap(); }
