// Copy, cut and paste of objects as property script text.
#include "ooObjectClipboard.h"

#include "MClipboard.h"
#include "StReferenceBuffer.h"
#include "ooObj.h"
#include "ooObjectSelect.h"

#include "MString.h"
#include "PasteRoot.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"

#include <cstdlib>
#include <memory>

namespace {

// One object's script text through an 'obj ' entry marked copying.
std::u16string ScriptOf(ooObj* object) {
  std::unique_ptr<CPropertyEntry> entry(
      CPropertyEntryMetaList::GetMetaList().CreatePropertyEntry(PropertyKind("obj ")));
  if (!entry) return {};
  entry->SetObject(object);
  entry->SetCopying(true);
  entry->SetTag(kPropertySelf);
  entry->ExpandAll();
  std::u16string text(entry->GetScriptLength() + 1, u'\0');
  char16_t* end = entry->CopyScript(text.data(), text.size(), kMessageTargetDefault);
  text.resize(end ? size_t(end - text.data()) : 0);
  return text;
}

}  // namespace

std::vector<ooObj*> ooSelectedObjects() {
  std::vector<ooObj*> objects;
  if (ooObjectSelect* selection = ooObjectSelect::Get())
    for (int32_t i = 0, count = selection->GetCount(); i < count; ++i)
      if (ooObj* object = selection->GetObjectAt(i)) objects.push_back(object);
  return objects;
}

std::u16string ooObjectsAsScript(const std::vector<ooObj*>& objects) {
  std::u16string text;
  for (ooObj* object : objects)
    if (object) text += ScriptOf(object);
  return text;
}

void ooCopyObjectsAsScript(MClipboard& clipboard, const std::vector<ooObj*>& objects) {
  const MString wide(ooObjectsAsScript(objects).c_str());
  // Windows-1252 never needs more bytes than the text has units.
  const int size = int(wide.GetLength()) * 2 + 1;
  std::string bytes(size_t(size) + 1, '\0');
  const int written = wide.ExportASCII(bytes.data(), size, kWindowsCharacterSet);
  clipboard.Put(kClipboardText, written + 1, bytes.data());
}

bool ooPasteScriptFromClipboard(MClipboard& clipboard) {
  void* bytes = nullptr;
  clipboard.GetAlloc(kClipboardText, &bytes);
  // The scope runs even without text: its end empties the rename map.
  StReferenceBuffer scope(true, kMessageTargetDefault);
  if (!bytes) return false;
  MString text;
  text.ImportASCII(static_cast<const char*>(bytes), -1);
  std::free(bytes);
  std::unique_ptr<CPasteRootEntry> root(CPasteRootEntry::MakePasteRoot(nullptr, false));
  if (!root) return false;
  std::u16string script(text.c_str());
  root->PasteScript(script.data(), kMessageTargetDefault);
  return true;
}

void ooCopySelection(MClipboard& clipboard) { ooCopyObjectsAsScript(clipboard, ooSelectedObjects()); }

void ooCutSelection(MClipboard& clipboard) {
  ooCopySelection(clipboard);
  ooObj::RemoveSelected();
}

void ooCopySpecialSelection(MClipboard& clipboard) {
  const std::vector<ooObj*> objects = ooSelectedObjects();
  if (objects.size() == 1) ooCopyObjectsAsScript(clipboard, objects);
}

std::u16string ooCopySpecialMenuText() {
  const std::vector<ooObj*> objects = ooSelectedObjects();
  if (objects.size() != 1) return {};
  const MString special = objects.front()->GetCopySpecialText();
  if (special.IsEmpty()) return {};
  return u"   " + std::u16string(special.c_str());
}

void ooPasteSelection(MClipboard& clipboard) {
  ooPasteScriptFromClipboard(clipboard);
  const std::vector<ooObj*> objects = ooSelectedObjects();
  if (!objects.empty()) ooObj::CommitDatabase(objects.front()->GetDatabase());
}
