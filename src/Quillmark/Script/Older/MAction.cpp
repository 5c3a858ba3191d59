// The action base of the older script's navigation objects.
#include "MAction.h"

#include "SGIScriptFile.h"
#include "UStringUtils.h"

int32_t MAction::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MElement::ReadMember(key, file);
  if (base >= 0) return base;
  if (strcasecmp(key.c_str(), u"Visible") != 0) return -1;
  return file.ReadBoolean(mVisible) == 1 ? 1 : 0;
}
