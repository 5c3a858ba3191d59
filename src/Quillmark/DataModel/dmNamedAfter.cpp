// New program chain elements named after a scene or a cell.
#include "dmNamedAfter.h"

#include "dmListReads.h"

#include "OElement.h"

#include "MString.h"
#include "ZuzSwizzler.h"

ooObj* dmCreateNamedAfter(int32_t classId, ooObj* namer, const char16_t* pattern) {
  TZuzSwizzler<ooObj> made(ooObj::CreateHeld(classId));
  auto* element = dynamic_cast<OElement*>(made.Get());
  if (!element) return nullptr;
  auto* source = dynamic_cast<OElement*>(namer);
  MString name;
  name.Format(pattern, source ? dmNameOf(source) : MString());
  element->SetName(name.view(), true, true);
  return element;
}
