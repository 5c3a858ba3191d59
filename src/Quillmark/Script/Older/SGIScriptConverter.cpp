// The driver of an older workstation script's conversion into a project.
#include "SGIScriptConverter.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "MAudio.h"
#include "MImpose.h"
#include "MPGC.h"
#include "MStill.h"
#include "MSubPicSet.h"
#include "MSubTitle.h"
#include "MVideo.h"
#include "MVolManager.h"
#include "MessageAction.h"
#include "OAction.h"
#include "OData.h"
#include "ODVD.h"
#include "ODefaultInfo.h"
#include "OHighlightPlay.h"
#include "OPGCAbstract.h"
#include "OProjectInfo.h"
#include "OScenario.h"
#include "OTrack.h"
#include "OTrackGroup.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "SGIContainers.h"
#include "SGIConversionContext.h"
#include "SGIDualSceneLink.h"
#include "SGIScriptClasses.h"
#include "SGIScriptImporter.h"
#include "ZuzSwizzler.h"
#include "ooDataModelFaces.h"
#include "ooIterator.h"

namespace {

// The kinds of the media blocks the conversion turns into assets.
constexpr int32_t kSGIMediaVideo = 2;
constexpr int32_t kSGIMediaAudio = 3;
constexpr int32_t kSGIMediaStill = 6;
constexpr int32_t kSGIMediaSubTitle = 7;
constexpr int32_t kSGIMediaSubPicSet = 10;

// The diagram's row and steps.
constexpr int32_t kSGIDiagramTop = 20;
constexpr int32_t kSGIDiagramLeft = 20;
constexpr int32_t kSGIDiagramStep = 80;

// The title sets of the script, in file order.
std::vector<MVTS*> ScriptTitleSets(const MVolManager& root) {
  // Objects of another class are skipped. The passes that number title sets count along this list,
  // so its order must be the same in each of them for number n to mean the same title set. The
  // pointers are borrowed from the root.
  std::vector<MVTS*> titleSets;
  for (MObj* object : root.GetTitleSets().GetObjects())
    if (auto* titleSet = dynamic_cast<MVTS*>(object)) titleSets.push_back(titleSet);
  return titleSets;
}

MString Numbered(const char16_t* format, int32_t number) {
  MString text;
  text.Format(format, number);
  return text;
}

// An object that is null or no OAction is left alone. Each arranged object starts its children at
// column 0, and the column reached is not carried to the next one.
void PlaceInDiagram(ooObj* object, int32_t left, bool arrange) {
  auto* action = dynamic_cast<OAction*>(object);
  if (!action) return;
  action->SetPosition(left, kSGIDiagramTop);
  int32_t column = 0;
  if (arrange) action->ArrangeChildren(column);
}

}  // namespace

CSGIScriptConverter::CSGIScriptConverter(CSGIScriptImporter* importer, CZuzDatabaseBase* database)
    : mImporter(importer), mDatabase(database) {}

CSGIScriptConverter::~CSGIScriptConverter() = default;

void CSGIScriptConverter::InformImport(const MString& text) {
  CMessageAction::Inform(nullptr, text, kMessageTargetImport);
}

MVolManager& CSGIScriptConverter::Root() { return mImporter->GetRoot(); }

bool CSGIScriptConverter::Convert() {
  if (!mImporter || !mDatabase) return false;
  // Root() goes through mImporter, so the context can be built only after the null check above.
  CSGIConversionContext context(Root());
  if (!context.IsPublished()) {
    CMessageAction::Error(nullptr, u"Another older script is being converted.", kMessageTargetImport);
    return false;
  }
  // The context is a local object: LinkHighlights reaches it through mContext, which is therefore
  // cleared again before this function returns.
  mContext = &context;
  // The steps run from left to right and the first failure skips the rest. Linking comes after
  // conversion because it looks up the title sets, first program chain and tracks that the earlier
  // steps create. A failure undoes nothing here, so media already committed stay in the database.
  const bool converted = ConvertDefaultInformation() && ConvertMediaFiles() && ConvertTracks() &&
                         ConvertNavigation() && ConvertProjectInformation() && LinkNavigation() &&
                         LinkTracks();
  mContext = nullptr;
  return converted;
}

bool CSGIScriptConverter::ConvertDefaultInformation() {
  InformImport(u"Converting Default Information");
  return Root().ConvertDefaultInformation(ODefaultInfo::GetRoot(mDatabase)) &&
         Root().ConvertPalettes(ODVD::GetDVD(mDatabase));
}

bool CSGIScriptConverter::ConvertMediaFiles() {
  ODataGroup* dataRoot = ODataGroup::GetRoot(mDatabase);
  if (!dataRoot) return false;
  // All five folders are made before the first block is converted, so they exist even for kinds of
  // media the script does not use.
  const TZuzSwizzler<ODataGroup> audios(dataRoot->CreateSubFolder(u"_audio_"));
  const TZuzSwizzler<ODataGroup> videos(dataRoot->CreateSubFolder(u"_video_"));
  const TZuzSwizzler<ODataGroup> subPictures(dataRoot->CreateSubFolder(u"_subpic_"));
  const TZuzSwizzler<ODataGroup> stills(dataRoot->CreateSubFolder(u"_still_"));
  const TZuzSwizzler<ODataGroup> subtitles(dataRoot->CreateSubFolder(u"_subtitle_"));
  // The list is walked by copy: a block's conversion may look media up.
  std::vector<MObj*> media;
  NamedObjectList& list = Root().GetMedia();
  for (MObj* object = list.GetFirstObject(); object; object = list.GetNextObject()) media.push_back(object);
  for (MObj* object : media) {
    auto* element = dynamic_cast<MElement*>(object);
    // An object that is no MElement gets kind 0, which matches no case below, so it is passed over
    // without failing the conversion. The report helper uses element unchecked and is therefore
    // called only inside the cases.
    const int32_t kind = element ? element->GetElementKind() : 0;
    const auto report = [element](const char16_t* format) {
      MString text;
      text.Format(format, element->GetName());
      InformImport(text);
    };
    bool converted = true;
    // Each case casts without a check, so a kind constant must stay the number that its class, and
    // no other, returns from GetElementKind.
    switch (kind) {
      case kSGIMediaVideo:
        report(u"Converting Video %s");
        converted = static_cast<MVideo*>(element)->ConvertInto(videos.Get());
        break;
      case kSGIMediaAudio:
        report(u"Converting Audio %s");
        converted = static_cast<MAudio*>(element)->ConvertInto(audios.Get());
        break;
      case kSGIMediaStill:
        report(u"Converting Still %s");
        converted = static_cast<MStill*>(element)->ConvertInto(stills.Get());
        break;
      case kSGIMediaSubTitle:
        report(u"Converting Sub-title %s");
        converted = static_cast<MSubTitle*>(element)->ConvertInto(subtitles.Get());
        break;
      case kSGIMediaSubPicSet:
        converted = static_cast<MSubPicSet*>(element)->ConvertInto(subPictures.Get(), 0);
        break;
      default:
        break;
    }
    if (!converted) return false;
    // Each block is committed on its own: if the third one fails, the first two remain.
    ooObj::CommitDatabase(mDatabase);
  }
  return true;
}

// The video manager's tracks come first, then the title and menu tracks of each title set in its
// own pair of folders; the second title set gets "VTS-2-title" and "VTS-2-menu". Missing track
// data is a failure, not an empty folder.
bool CSGIScriptConverter::ConvertTracks() {
  OTrackGroup* trackRoot = OTrackGroup::GetRoot(mDatabase);
  if (!trackRoot) return false;
  const TZuzSwizzler<OTrackGroup> managerTracks(trackRoot->AddFolder(u"VideoManager-tracks"));
  MData* managerData = Root().GetVideoManagerData();
  if (!managerData || !managerData->ConvertTracks(managerTracks.Get())) return false;
  int32_t number = 0;
  for (MVTS* titleSet : ScriptTitleSets(Root())) {
    ++number;
    // The text made by Numbered lives until the end of this statement, which keeps its view valid
    // during the AddFolder call.
    const TZuzSwizzler<OTrackGroup> titles(trackRoot->AddFolder(Numbered(u"VTS-%d-title", number).view()));
    if (!titleSet->GetTitleData() || !titleSet->GetTitleData()->ConvertTracks(titles.Get())) return false;
    const TZuzSwizzler<OTrackGroup> menus(trackRoot->AddFolder(Numbered(u"VTS-%d-menu", number).view()));
    if (!titleSet->GetMenuData() || !titleSet->GetMenuData()->ConvertTracks(menus.Get())) return false;
  }
  CompleteTracks();
  return true;
}

// Works in two passes: the ids are gathered first and the iterator is destroyed with its block, so
// GetReci runs on each track with no walk of the class still open. A track that its id no longer
// finds is skipped.
void CSGIScriptConverter::CompleteTracks() {
  std::vector<int32_t> ids;
  {
    std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(mDatabase, kOTrackClassId, nullptr, true));
    for (ooObj* track = ooIterator::SafeCurrent(walk.get()); track; track = ooIterator::SafeNext(walk.get()))
      ids.push_back(track->GetObjectID());
  }
  for (const int32_t id : ids) {
    const TZuzSwizzler<ooObj> found(ooObj::FindObject(mDatabase, kOTrackClassId, id, true));
    if (auto* track = dynamic_cast<OTrack*>(found.Get())) track->GetReci();
  }
}

bool CSGIScriptConverter::ConvertNavigation() {
  OScenario* scenario = OScenario::GetScenario(mDatabase, false);
  if (!scenario) return false;
  // Decides both whether the project gets a first program chain and whether the diagram below
  // keeps a place for it.
  const bool hasFirstPGC = Root().GetFirstPGC() != nullptr;
  if (hasFirstPGC) {
    InformImport(u"Converting First PGC");
    scenario->CreateFirstPGC();
  }
  OVideoMgr* videoManager = scenario->GetVideoManager();
  if (!videoManager) return false;
  videoManager->SetName(u"VideoManager", true, true);
  if (!Root().ConvertVideoManager(videoManager) || !Root().ConvertVideoManagerParental(scenario))
    return false;
  for (MVTS* script : ScriptTitleSets(Root())) {
    const TZuzSwizzler<OVTS> titleSet(dynamic_cast<OVTS*>(ooObj::CreateHeld(kOVTSClassId)));
    if (!titleSet) return false;
    // A title set past the scenario's limit is refused and reported by the
    // scenario; its conversion then names it all the same.
    scenario->AddVTS(titleSet.Get());
    if (!script->Convert(titleSet.Get(), scenario)) return false;
  }
  // With a first program chain, it stands at 20, the video manager at 100 and the first title set
  // at 180; without one, the manager takes 20 and the first title set 100.
  int32_t left = kSGIDiagramLeft;
  if (hasFirstPGC) {
    const TZuzSwizzler<ooObj> firstPGC(scenario->GetFirstPGC());
    PlaceInDiagram(firstPGC.Get(), left, false);
    left += kSGIDiagramStep;
  }
  PlaceInDiagram(videoManager, left, true);
  // The count comes from the scenario and not from the script, so a title set that the scenario
  // refused gets no place. Numbers start at 1.
  for (int32_t n = 1, count = scenario->CountVTS(); n <= count; ++n) {
    left += kSGIDiagramStep;
    PlaceInDiagram(scenario->GetVTS(n), left, true);
  }
  return true;
}

bool CSGIScriptConverter::ConvertProjectInformation() {
  InformImport(u"Converting Project Information");
  if (!Root().ConvertProjectInformation(OProjectInfo::GetProjectInfo(mDatabase))) return false;
  // ConvertNavigation does not commit in its own body, so this commit also covers its changes
  // before linking starts.
  ooObj::CommitDatabase(mDatabase);
  return true;
}

// Pairs the nth title set of the script with number n of the project, which relies on
// ConvertNavigation having added them in the same order. The second pass begins only when the
// video manager and all title sets have been through the first; highlights and then the
// "DualScene" text follow.
bool CSGIScriptConverter::LinkNavigation() {
  OScenario* scenario = OScenario::GetScenario(mDatabase, false);
  if (!scenario) return false;
  if (MFirstPGC* firstPGC = Root().GetFirstPGC()) {
    InformImport(u"Linking First PGC");
    const TZuzSwizzler<ooObj> project(scenario->GetFirstPGC());
    firstPGC->Register(dynamic_cast<OPGCAbstract*>(project.Get()));
  }
  if (!Root().LinkVideoManager(scenario->GetVideoManager())) return false;
  int32_t number = 0;
  for (MVTS* titleSet : ScriptTitleSets(Root()))
    if (!titleSet->Link(OVTS::GetVTSByNumber(mDatabase, ++number))) return false;
  return LinkNavigationSecondPass() && LinkHighlights() &&
         LinkDualScene(scenario, Root().GetText(u"DualScene"));
}

// Title set numbers start again from 1 here, giving the same pairs as the first pass.
bool CSGIScriptConverter::LinkNavigationSecondPass() {
  OScenario* scenario = OScenario::GetScenario(mDatabase, false);
  if (!scenario || !Root().LinkVideoManagerSecondPass(scenario->GetVideoManager())) return false;
  int32_t number = 0;
  for (MVTS* titleSet : ScriptTitleSets(Root()))
    if (!titleSet->LinkSecondPass(OVTS::GetVTSByNumber(mDatabase, ++number))) return false;
  return true;
}

// Needs the context that Convert sets, and fails without it. Each entry leads from the id of a
// highlight play object to the buttons to be linked with it.
bool CSGIScriptConverter::LinkHighlights() {
  if (!mContext) return false;
  for (const auto& [key, buttons] : mContext->GetHighlights()) {
    const std::string digits = key.ToUtf8();
    // The key holds the object id as decimal text: "42" becomes 42. It is turned into narrow
    // characters first because strtol cannot read the wider ones.
    const int32_t id = static_cast<int32_t>(std::strtol(digits.c_str(), nullptr, 10));
    const TZuzSwizzler<ooObj> play(ooObj::FindObject(mDatabase, kOHighlightPlayClassId, id, true));
    if (!buttons || !buttons->LinkMenu(dynamic_cast<OHighlightPlay*>(play.Get()))) return false;
    ooObj::CommitDatabase(mDatabase);
  }
  return true;
}

// Hands each group of tracks the display mode of its own domain: the manager's from its
// information record, and a title set's title and menu modes separately from its attributes.
bool CSGIScriptConverter::LinkTracks() {
  OVideoMgr* videoManager = OVideoMgr::GetVideoManagerOf(mDatabase);
  MData* managerData = Root().GetVideoManagerData();
  if (!managerData || !managerData->LinkMenuTracks(videoManager, Root().GetVideoMgrInfo().GetDisplayMode()))
    return false;
  int32_t number = 0;
  for (MVTS* script : ScriptTitleSets(Root())) {
    OVTS* titleSet = OVTS::GetVTSByNumber(mDatabase, ++number);
    const CVTSAttr& attributes = script->GetAttributes();
    if (!script->GetTitleData() ||
        !script->GetTitleData()->LinkTitleTracks(titleSet, attributes.GetTitleDisplayMode()))
      return false;
    if (!script->GetMenuData() ||
        !script->GetMenuData()->LinkMenuTracks(titleSet, attributes.GetMenuDisplayMode()))
      return false;
  }
  return true;
}
