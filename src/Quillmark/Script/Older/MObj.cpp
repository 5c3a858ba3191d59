// The object base of the older script and its container base.
#include "MObj.h"

#include "SGIScriptFile.h"

bool MObj::Check() { return true; }

int32_t MObj::ReadBlock(CSGIScriptFile&) { return 1; }

int32_t MObj::ReadMember(const MString&, CSGIScriptFile&) { return 1; }

MString MObj::GetName() const { return MString(); }

MDVDCont::MDVDCont(const char16_t* name, int32_t kind) : mKind(kind), mName(name) {}

int32_t MDVDCont::ReadBlock(CSGIScriptFile& file) {
  SSGIBlockHeader header;
  const int32_t result = ReadSGIScriptBlock(file, false, header, *this);
  // The name counts from the header on, whatever the members did.
  if (!header.name.IsEmpty()) mName = header.name;
  return result;
}

int32_t MDVDCont::ReadMember(const MString&, CSGIScriptFile&) { return -1; }
