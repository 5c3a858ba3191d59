// The dispatch base of the automation faces.
#include "ZuzDispatch.h"

#include <algorithm>

namespace {

char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; }

// The name ends at its NUL byte. Going through uint8_t keeps bytes above 127 from being
// sign-extended when widened. The closing size check refuses a longer wanted name: "Open" against
// "OpenAll" leaves the loop with i = 4 and 4 != 7.
bool SameName(const char* name, std::u16string_view wanted) {
  size_t i = 0;
  for (; name[i]; ++i) {
    if (i >= wanted.size() || FoldAscii(char16_t(uint8_t(name[i]))) != FoldAscii(wanted[i])) return false;
  }
  return i == wanted.size();
}

}  // namespace

// Searches this table before its bases, so an entry that repeats a base's dispatch id hides the
// base's entry. FindByName keeps the same order.
const SZuzDispatchEntry* SZuzDispatchTable::FindByID(int32_t dispID) const {
  for (const SZuzDispatchTable* table = this; table; table = table->base)
    for (const SZuzDispatchEntry& entry : table->entries)
      if (entry.dispID == dispID) return &entry;
  return nullptr;
}

const SZuzDispatchEntry* SZuzDispatchTable::FindByName(std::u16string_view name) const {
  for (const SZuzDispatchTable* table = this; table; table = table->base)
    for (const SZuzDispatchEntry& entry : table->entries)
      if (SameName(entry.name, name)) return &entry;
  return nullptr;
}

CZuzDispatch::~CZuzDispatch() = default;

uint32_t CZuzDispatch::AddRef() { return m_count.fetch_add(1) + 1; }

// Decides on the value its own fetch_sub gave, not on a second read of m_count, so just one caller
// sees 0 and deletes. The face is gone after that, hence the local count.
uint32_t CZuzDispatch::Release() {
  uint32_t count = m_count.fetch_sub(1) - 1;
  if (count == 0) delete this;
  return count;
}

// Assigning to out takes a reference for the caller and drops whatever out held before.
int32_t CZuzDispatch::QueryInterface(const SZuzInterfaceID& interfaceID, TZuzDispatchPtr<CZuzDispatch>& out) {
  std::span<const SZuzInterfaceID> own = GetInterfaceIDs();
  if (interfaceID == kZuzIIDUnknown || interfaceID == kZuzIIDDispatch ||
      interfaceID == kZuzIIDSupportErrorInfo || std::find(own.begin(), own.end(), interfaceID) != own.end()) {
    out = this;
    return kZuzOK;
  }
  out.Clear();
  return kZuzENoInterface;
}

int32_t CZuzDispatch::InterfaceSupportsErrorInfo(const SZuzInterfaceID& interfaceID) {
  std::span<const SZuzInterfaceID> own = GetInterfaceIDs();
  return std::find(own.begin(), own.end(), interfaceID) != own.end() ? kZuzOK : kZuzFalse;
}

int32_t CZuzDispatch::GetTypeInfoCount(uint32_t* count) {
  if (!count) return kZuzEPointer;
  *count = 0;
  return kZuzOK;
}

int32_t CZuzDispatch::GetIDsOfNames(std::span<const std::u16string_view> names, int32_t* dispIDs) {
  return TableIDsOfNames(names, dispIDs);
}

int32_t CZuzDispatch::Invoke(int32_t dispID, uint16_t kind, std::span<const CZuzVariant> arguments,
                             CZuzVariant* result) {
  return TableInvoke(dispID, kind, arguments, result);
}

int32_t CZuzDispatch::TableIDsOfNames(std::span<const std::u16string_view> names, int32_t* dispIDs) {
  if (!dispIDs) return kZuzEPointer;
  if (names.empty()) return kZuzEInvalidArg;
  // dispIDs needs room for names.size() ids. All are set to -1 first, so a failed look-up leaves
  // no stale id.
  std::fill(dispIDs, dispIDs + names.size(), -1);
  const SZuzDispatchEntry* entry = GetDispatchTable().FindByName(names[0]);
  if (!entry) return kZuzDispEUnknownName;
  dispIDs[0] = entry->dispID;
  // Two names whose first has id 5 give {5, -1} and the unknown-name code, so the method's id is
  // usable despite the error.
  return names.size() == 1 ? kZuzOK : kZuzDispEUnknownName;
}

int32_t CZuzDispatch::TableInvoke(int32_t dispID, uint16_t kind, std::span<const CZuzVariant> arguments,
                                  CZuzVariant* result) {
  const SZuzDispatchEntry* entry = GetDispatchTable().FindByID(dispID);
  if (!entry) return kZuzDispEMemberNotFound;
  const bool getter = entry->inCount == 0 && entry->hasOut;
  const bool setter = entry->inCount == 1 && !entry->hasOut;
  // One matching bit is enough. An entry with one argument and an out-parameter is neither getter
  // nor setter: kind 2 is refused, while kind 3 passes through its method bit.
  const bool answers = (kind & kZuzDispatchMethod) || ((kind & kZuzDispatchPropertyGet) && getter) ||
                       ((kind & kZuzDispatchPropertyPut) && setter);
  if (!answers) return kZuzDispEMemberNotFound;
  // A bound call stores a result only on success, so clearing here keeps a failed call from
  // leaving the caller's old value.
  if (result) result->Clear();
  return entry->call(*this, arguments, result);
}
