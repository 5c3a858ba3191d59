// MElement: the base of every named object of an older workstation script
// (title sets, tracks, titles, program chains, media files ...). An
// element has a kind fixed by its class, a name, an icon position, and a
// place in the disc's structure, its scope code:
//
//   qualifier            not an action   an action   parent name
//   ": VM"                     1              2         empty
//   ": <set>.title"            3              4         <set>
//   ": <set>.menu"             5              6         <set>
//   none                   unchanged (7 as constructed)
//
// Once converted, an element enters the element-name map of the running
// conversion under its lookup key ("<parent> <scope> <name>"), with the
// name its project object finally took.
#pragma once

#include <cstdint>

#include "MObj.h"
#include "MString.h"

class CSGIScriptFile;
class OElement;

// The scope code of an element without a place.
inline constexpr int32_t kSGIScopeNone = 7;

class MElement : public MObj {
 public:
  explicit MElement(int32_t elementKind);

  // The block reading procedure with a qualified header: the name, the
  // scope from the qualifier (before the members are read), the members,
  // then Check.
  int32_t ReadBlock(CSGIScriptFile& file) override;
  // "IconPosition".
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  MString GetName() const override { return mName; }
  // Whether the element takes the action scope codes (2, 4, 6).
  virtual bool IsAction() const { return false; }

  // Reads the block of an element nested in another element's block: its
  // qualifier is read and ignored, and the scope comes from the caller.
  int32_t ReadNestedBlock(CSGIScriptFile& file, int32_t scope, const MString& parentName);
  // Stores the scope code, and the parent name when one is given.
  void SetScope(int32_t scope, const MString* parentName);
  void GetLookupKey(MString& key) const;
  // Names the project object after the element (made unique by the
  // database; at most 255 characters) and records the name it took in the
  // running conversion's element-name map under the element's key (an
  // entry of that key is replaced); true.
  bool EnterNameMap(OElement* object);

  int32_t GetElementKind() const { return mElementKind; }
  int32_t GetScopeCode() const { return mScopeCode; }
  const MString& GetParentName() const { return mParentName; }
  int32_t GetIconX() const { return mIconX; }
  int32_t GetIconY() const { return mIconY; }
  void SetName(const MString& name) { mName = name; }

 private:
  int32_t mElementKind;
  int32_t mIconX = 0;
  int32_t mIconY = 0;
  MString mName;
  int32_t mScopeCode = kSGIScopeNone;
  MString mParentName;
};

// The lookup key of any element: "%s %d %s" of the parent name, the scope
// code and the name.
void MakeElementKey(MString& key, const MString& name, const MString& parentName, int32_t scope);
