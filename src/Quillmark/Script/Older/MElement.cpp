// The element base of the older script's objects.
#include "MElement.h"

#include <algorithm>
#include <string_view>

#include "OElement.h"
#include "SGIConversionContext.h"
#include "SGIScriptFile.h"
#include "UStringUtils.h"

namespace {

// The scope code a parent qualifier gives, or 0 for none.
int32_t SGIScopeOfParent(int32_t parentKind, bool action) {
  switch (parentKind) {
    case kSGIParentVideoManager:
      return action ? 2 : 1;
    case kSGIParentTitle:
      return action ? 4 : 3;
    case kSGIParentMenu:
      return action ? 6 : 5;
    default:
      // 0 is no scope code. ReadBlock takes it as "no qualifier" and leaves both the scope and the
      // parent name alone.
      return 0;
  }
}

// The longest name a project element takes.
constexpr size_t kSGIMaxProjectName = 255;

}  // namespace

MElement::MElement(int32_t elementKind) : mElementKind(elementKind) {}

int32_t MElement::ReadBlock(CSGIScriptFile& file) {
  int32_t parentKind = kSGIParentNone;
  MString parentName;
  // A bad header is reported here and ends the block before any member is read.
  if (file.ReadBlockHeader(mName, parentKind, parentName) != 1) {
    file.PrintSyntaxError(u"syntax error");
    return 0;
  }
  // Elements of the video manager share an empty parent name, so whatever the header gave can't
  // get into their lookup keys.
  if (parentKind == kSGIParentVideoManager) parentName = MString();
  if (const int32_t scope = SGIScopeOfParent(parentKind, IsAction())) SetScope(scope, &parentName);
  return ReadSGIScriptMembers(file, *this);
}

int32_t MElement::ReadNestedBlock(CSGIScriptFile& file, int32_t scope, const MString& parentName) {
  int32_t parentKind = kSGIParentNone;
  MString ignored;
  // The parent kind and name are taken only because the header reader needs somewhere to put them;
  // the caller's scope and parent are stored instead.
  if (file.ReadBlockHeader(mName, parentKind, ignored) != 1) {
    file.PrintSyntaxError(u"syntax error");
    return 0;
  }
  SetScope(scope, &parentName);
  return ReadSGIScriptMembers(file, *this);
}

int32_t MElement::ReadMember(const MString& key, CSGIScriptFile& file) {
  if (strcasecmp(key.c_str(), u"IconPosition") == 0) return file.ReadIntegerPair(mIconX, mIconY) == 1 ? 1 : 0;
  // -1 tells a derived class that the key is still free for its own keywords.
  return -1;
}

void MElement::SetScope(int32_t scope, const MString* parentName) {
  mScopeCode = scope;
  if (parentName) mParentName = *parentName;
}

// Built anew from the current name, parent and scope, so changing one of them after EnterNameMap
// gives a key that no longer finds the entry.
void MElement::GetLookupKey(MString& key) const { MakeElementKey(key, mName, mParentName, mScopeCode); }

bool MElement::EnterNameMap(OElement* object) {
  if (!object) return true;
  const std::u16string_view name = mName.view();
  object->SetName(name.substr(0, std::min(name.size(), kSGIMaxProjectName)), true, true);
  // Room for the 255 characters a name may have, and its terminator.
  char16_t taken[256] = {};
  // The name is read back because the database may have altered it to make it unique; the map must
  // hold the one really taken.
  object->GetName(taken);
  // Without a name map the object is still named and only the record is skipped. The key uses the
  // element's full name, even where the object's was cut to 255 characters.
  if (SGIElementNameMap* names = GetSGIElementNameMap()) {
    MString key;
    GetLookupKey(key);
    (*names)[key] = MString(taken);
  }
  return true;
}

void MakeElementKey(MString& key, const MString& name, const MString& parentName, int32_t scope) {
  // Parent "Set1", scope 3 and name "Intro" give "Set1 3 Intro".
  key.Format(u"%s %d %s", parentName, scope, name);
}
