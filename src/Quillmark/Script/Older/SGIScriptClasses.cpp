// The script classes that the frame knows by their place in the tree.
#include "SGIScriptClasses.h"

#include "OLanguage.h"
#include "OTitle.h"
#include "SGIContainers.h"

MVTS::MVTS(MVolManager* root)
    : MElement(0),
      mTitleData(std::make_unique<MData>(root, this, 3)),
      mTitleAction(std::make_unique<MTitleAction>(root, this, 4)),
      mMenuData(std::make_unique<MData>(root, this, 5)),
      mMenuAction(std::make_unique<MMenuAction>(root, this, 6)) {}

MVTS::~MVTS() = default;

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

int32_t MSgiSubPic::ReadMember(const MString&, CSGIScriptFile&) { return -1; }

int32_t MSubPicDcs::ReadMember(const MString&, CSGIScriptFile&) { return -1; }
