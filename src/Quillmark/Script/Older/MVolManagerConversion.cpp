// The script check and the disc-wide conversion passes of the root.
#include "MVolManager.h"

// Not built yet: each step answers true and changes nothing.

bool MVolManager::CheckScript(const MString&) { return true; }

bool MVolManager::OrderTitleSets() { return true; }

bool MVolManager::ConvertDefaultInformation(ODefaultInfo*) { return true; }

bool MVolManager::ConvertPalettes(ODVD*) { return true; }

bool MVolManager::ConvertProjectInformation(OProjectInfo*) { return true; }

bool MVolManager::ConvertVideoManager(OVideoMgr*) { return true; }

bool MVolManager::ConvertVideoManagerParental(OScenario*) { return true; }

bool MVolManager::LinkVideoManager(OVideoMgr*) { return true; }

bool MVolManager::LinkVideoManagerSecondPass(OVideoMgr*) { return true; }
