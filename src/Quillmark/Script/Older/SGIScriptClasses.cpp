// The script classes that the frame knows by their place in the tree.
#include "SGIScriptClasses.h"

#include "SGIContainers.h"
#include "SGIScriptFile.h"
#include "UStringUtils.h"

bool MTrack::LinkMains(MVolManager&) { return true; }

MScene* MTrack::FindScene(const MString&) { return nullptr; }
