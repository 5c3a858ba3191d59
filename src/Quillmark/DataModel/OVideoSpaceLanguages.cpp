// Video spaces: their menu languages as navigation children, the language
// of a name, adding languages (also by the context command "Add
// Language...") and the menu audio reference.
#include "OVideoSpace.h"

#include "OLanguage.h"
#include "OPGCAbstract.h"
#include "OTrackDataStream.h"
#include "dmListReads.h"

#include "ooEngineThread.h"
#include "ooIterator.h"
#include "ooKey.h"
#include "ooList.h"

#include "MessageAction.h"
#include "ObjectCommands.h"
#include "AskUser.h"
#include "ShortName.h"

#include <memory>

namespace {

constexpr char16_t kAddLanguageCommand[] = u"Add Language...";

}  // namespace

// ---- the languages as children --------------------------------------------------------------

ooIterator* OVideoSpace::NewChildIterator(ooKey*, bool, int32_t) {
  return NewLanguageIterator(nullptr, true, -1);
}

// Out of the child list (the Language List here); a deleted child goes to
// the trash.
bool OVideoSpace::RemoveChild(ooObj* child, bool deleteIt) {
  ooList* children = GetChildList();
  return children && child && children->Remove(child, deleteIt);
}

OAction* OVideoSpace::CreateNamedChild(const char* name) {
  MString text;
  text.ImportASCII(name ? name : "", -1);
  return CreateLanguage(text);
}

ooObj* OVideoSpace::CreateChild(int32_t classId) {
  if (classId != kOLanguageClassId) return nullptr;
  TZuzSwizzler<OLanguage> language(OLanguage::Create());
  return language && AddLanguage(language.Get()) ? language.Get() : nullptr;
}

// Without a name the question is whether a language without a Language
// Name is listed.
bool OVideoSpace::CanAddChild(ooObj* container, int32_t classId) {
  if (classId == kOLanguageClassId) return CanAddLanguage(MString());
  return OAction::CanAddChild(container, classId);
}

// ---- languages -------------------------------------------------------------------------

ooIterator* OVideoSpace::NewLanguageIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetLanguageList(), key, forward, start);
}

int32_t OVideoSpace::GetLanguageCount() { return dmCount(GetLanguageList()); }

// The string key decides what matches, as the database's searches do.
OLanguage* OVideoSpace::FindLanguage(const MString& name) {
  ooStringKey key(kOLanguageNameId, name.view());
  std::unique_ptr<ooIterator> walk(NewLanguageIterator(&key, true, -1));
  for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found; found = ooIterator::SafeNext(walk.get()))
    if (auto* language = dynamic_cast<OLanguage*>(found)) return language;
  return nullptr;
}

bool OVideoSpace::CanAddLanguage(const MString& name) {
  if (!FindLanguage(name)) return true;
  MString text;
  text.Format(u"Language(%s) already exist.", name);
  CMessageAction::Error(this, text.c_str(), kMessageTargetDefault);
  return false;
}

bool OVideoSpace::AddLanguage(OLanguage* language) {
  ooCheckEngineThread("AddLanguage");
  ooOrderedList* languages = GetLanguageList();
  if (!language || !languages || !CanAddLanguage(language->GetLanguageName())) return false;
  languages->Add(language, true);
  return true;
}

// The new language keeps the default Language Name: the caller sets it.
OLanguage* OVideoSpace::CreateLanguage(const MString& name) {
  ooCheckEngineThread("CreateLanguage");
  ooOrderedList* languages = GetLanguageList();
  if (!languages || !CanAddLanguage(name)) return nullptr;
  TZuzSwizzler<OLanguage> language(OLanguage::Create());
  if (!language) return nullptr;
  languages->Add(language.Get(), true);
  return language.Get();
}

// ---- the menu audio reference ---------------------------------------------------------------

OLanguage* OVideoSpace::GetReferenceLanguage(int32_t kind) {
  if (!dmIsStreamKind(kind)) return nullptr;
  return dmFirstWithMost<OLanguage>(
      GetLanguageList(), [kind](OLanguage* language) { return language->GetMaxStreamCount(kind); });
}

OAction* OVideoSpace::GetAudioReferencePGC() {
  OLanguage* language = GetAudioReferenceLanguage();
  return language ? language->GetAudioReferencePGC() : nullptr;
}

bool OVideoSpace::GetReferenceAudioStream(OAudioStream*& stream) {
  if (auto* reference = dynamic_cast<OPGCAbstract*>(GetAudioReferencePGC()))
    stream = dynamic_cast<OAudioStream*>(reference->GetAudioStream(0));
  return true;
}

bool OVideoSpace::GetMenuReferenceAudioData(ooObj*& data, bool) {
  data = nullptr;
  OAudioStream* stream = nullptr;
  GetReferenceAudioStream(stream);
  if (stream) data = stream->GetFirstAudioData();
  return true;
}

// ---- the context command ------------------------------------------------------------------------

void OVideoSpace::AddCommands(ooObjectCommands* commands) {
  OAction::AddCommands(commands);
  if (commands) commands->AddCommand(kAddLanguageCommand, true);
}

// "Add Language..." asks for the new language's name, as the other adding
// commands do; a cancelled question leaves the command to the base.
bool OVideoSpace::DoCommand(MString& text, int32_t number) {
  if (text.view() != std::u16string_view(kAddLanguageCommand)) return OAction::DoCommand(text, number);
  MString name;
  if (!CAskUser::Prompt(MString(u"Add Language"), MString(u"Language Name:"), name))
    return OAction::DoCommand(text, number);
  return AddLanguageNamed(name);
}

// The new language stands one row below, in the first free column right
// of the space's subtree, its own subtree laid out under it.
bool OVideoSpace::AddLanguageNamed(const MString& name) {
  const int32_t left = GetNextFreeLeft();
  TZuzSwizzler<OLanguage> language(OLanguage::Create());
  if (!language) return false;
  language->SetLanguageName(MString(CShortName(name.view()).view()), true, true);
  if (!AddLanguage(language.Get())) return false;
  SetVisible(true);
  language->SetPosition(left, GetTopPoint() + kDiagramRowHeight);
  int32_t column = 0;
  language->ArrangeChildren(column);
  return true;
}
