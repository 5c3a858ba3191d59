// The script classes that the frame knows by their place in the tree.
#include "SGIScriptClasses.h"

#include "OLanguage.h"
#include "OTitle.h"
#include "SGIContainers.h"
#include "SGIScriptFile.h"
#include "UStringUtils.h"

int32_t MAction::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MElement::ReadMember(key, file);
  if (base >= 0) return base;
  if (strcasecmp(key.c_str(), u"Visible") != 0) return -1;
  return file.ReadBoolean(mVisible) == 1 ? 1 : 0;
}

bool MTrack::LinkMains(MVolManager&) { return true; }

MScene* MTrack::FindScene(const MString&) { return nullptr; }

bool MVideoTitle::CheckPrograms(MData*) { return true; }

bool MVideoTitle::ConvertPGCs(OTitle* title) { return EnterNameMap(title); }

bool MVideoTitle::LinkTitle(OTitle*) { return true; }

bool MVideoTitle::LinkPGCCommands(OTitle*) { return true; }

bool MLanguage::CheckPrograms(MData*) { return true; }

bool MLanguage::ConvertPGCs(OLanguage* language) { return EnterNameMap(language); }

bool MLanguage::LinkPGCs(OLanguage*) { return true; }

bool MLanguage::LinkPGCCommands(OLanguage*) { return true; }

int32_t MSubPicStream::ReadMember(const MString&, CSGIScriptFile&) { return -1; }
