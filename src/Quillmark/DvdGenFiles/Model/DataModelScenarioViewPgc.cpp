// The data-model scenario view: program chains, cells, menu languages,
// titles, the video manager's tables and parental management. Each query
// reads under the global lock, as the navigation lists do.
#include "DataModelScenarioView.h"

#include "OCell.h"
#include "ODefaultInfoDE.h"
#include "ODiscInfo.h"
#include "OLanguage.h"
#include "OPGC.h"
#include "OParentalCountry.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OTextDataInfo.h"
#include "OTitle.h"
#include "OTrack.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoScene.h"
#include "ODVD.h"
#include "dmBuildHelpers.h"
#include "dmListReads.h"
#include "dmSceneJoins.h"

#include "OColorPalette.h"
#include "ORGBColor.h"
#include "ooList.h"

#include "MString.h"
#include "NVCommand.h"
#include "NVCommandList.h"
#include "ScopeLocks.h"
#include "Timecode.h"

#include <cstring>

namespace {

// The data model keeps a parental mask with its high byte first in
// memory; the view answers the value whose high byte is that first byte.
uint16_t MaskValue(uint16_t stored) {
  // Copying the bytes out keeps the result the same on either host byte order. With 0x12 then 0x34
  // in memory, a little-endian host reads stored as 0x3412, yet bytes[0] is 0x12 and the answer is
  // 0x1234.
  uint8_t bytes[2];
  std::memcpy(bytes, &stored, sizeof bytes);
  // Both bytes widen to int before the shift, so moving the first one up by eight loses no bits.
  // The cast then narrows a value that already fits in sixteen bits.
  return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

}  // namespace

// ---- program chains ------------------------------------------------------------------------------

ScenarioView::SPgcAttributes DataModelScenarioView::GetPgcAttributes(PgcHandle pgc) {
  return ReadObject<OPGCAbstract>(pgc.id, [&](OPGCAbstract* chain) {
    SPgcAttributes attributes;
    // The class tests run in order and the first match wins. A chain that is none of the three
    // classes keeps the kind SPgcAttributes starts with.
    if (chain->IsInstanceOf(kOPGCBlockClassId))
      attributes.kind = kPgcBlock;
    else if (chain->IsInstanceOf(kOFirstPGCClassId))
      attributes.kind = kPgcFirstPlay;
    else if (chain->IsInstanceOf(kOResumePGCClassId))
      attributes.kind = kPgcResume;
    attributes.menuId = chain->GetMenuID();
    // A chain may have no domain. Position and name then keep their starting values, so a reader
    // of the attributes must be ready for those.
    if (ODomain* domain = chain->GetDomain()) {
      attributes.domainPosition = dmPositionInList(domain);
      attributes.domainName = domain->GetQualifiedName().ToUtf8();
    }
    attributes.hasContent = chain->HasContent();
    // Place and block name are filled in only for a chain inside a block; elsewhere both keep
    // their starting values.
    if (chain->IsInPGCBlock()) {
      // The place is 1 for the first chain of the block, 3 for the last and 2 for one between. The
      // first-in-block test comes first, so a chain that is both first and last answers 1.
      attributes.blockPlace = chain->IsFirstInBlock() ? 1 : chain->IsLastInBlock() ? 3 : 2;
      attributes.blockName = dmNameOrEmpty(chain->FindParentOfClass(kOPGCBlockClassId)).ToUtf8();
    }
    // The stored mask has its high byte first in memory, so it has to pass through MaskValue
    // before it is used as a number. GetParentalMask does the same for a whole video space.
    attributes.parentalMask = MaskValue(chain->GetParentalMask());
    // Bit n stands for user operation n and is set only when the stored value is exactly 1.
    // Operations 0 and 3 at 1 set bits 0 and 3, which add 9 to the word; another value leaves its
    // bit alone.
    for (uint16_t n = 0; n < kOPGCUOPCount; ++n)
      if (chain->GetUOP(n) == 1) attributes.userOperations |= 1u << n;
    attributes.playbackMode = chain->GetPGPlaybackMode();
    attributes.repeatTimes = chain->GetRepeatTimes();
    attributes.stillTime = chain->GetPGCStillTime();
    return attributes;
  });
}

PgcHandle DataModelScenarioView::GetLinkedPgc(PgcHandle pgc, int link) {
  return ReadObject<OPGCAbstract>(pgc.id, [&](OPGCAbstract* chain) -> PgcHandle {
    // The link constant picks one of three neighbours that the chain itself knows; nothing is
    // searched here.
    switch (link) {
      case kNextPgc:
        return HandleOf<PgcHandle>(chain->GetNextPGC());
      case kPrevPgc:
        return HandleOf<PgcHandle>(chain->GetPrevPGC());
      case kGoUpPgc:
        return HandleOf<PgcHandle>(chain->GetGoUpPGC());
      default:
        // A link value outside the three cases answers an empty handle instead of failing.
        return {};
    }
  });
}

// The number is the chain's place in the table the generator writes, as
// its commands address it (a chain block counted by its chains): the data
// model's own number, so that links and tables agree.
int DataModelScenarioView::GetPgcNumber(PgcHandle pgc) {
  return ReadObject<OPGCAbstract>(
      pgc.id,
      [&](OPGCAbstract* chain) -> int {
        // A chain of this class without a domain belongs to no table, so it gets -1 before the
        // model is asked. Chains of other classes go on to GetPGCNumber even when they have no
        // domain.
        if (chain->IsInstanceOf(kOPGCClassId) && !chain->GetDomain()) return -1;
        return chain->GetPGCNumber();
      },
      -1);
}

int DataModelScenarioView::GetAudioDecodingStream(PgcHandle pgc, int stream) {
  return ReadObject<OPGCAbstract>(
      pgc.id, [&](OPGCAbstract* chain) { return chain->GetAudioDecodingStreamNumber(stream); });
}

int DataModelScenarioView::GetSubPictureDecodingStream(PgcHandle pgc, int stream, int shape) {
  return ReadObject<OPGCAbstract>(
      pgc.id, [&](OPGCAbstract* chain) { return chain->GetSubpictureStreamNumber(stream, shape); });
}

// The track of the scene the chain's first cell plays.
TrackHandle DataModelScenarioView::GetTrackOfPgc(PgcHandle pgc) {
  return ReadObject<OPGCAbstract>(pgc.id, [&](OPGCAbstract* chain) {
    // Cells are asked for by number, and 1 is the first. A chain without such a cell answers an
    // empty handle, so the caller must allow for a chain with no track.
    OCellAbstract* first = chain->GetCellByNumber(1);
    return first ? HandleOf<TrackHandle>(first->GetTrack()) : TrackHandle{};
  });
}

int DataModelScenarioView::GetAspectRatio(TrackHandle track) {
  return ReadObject<OTrack>(
      track.id, [&](OTrack* own) { return own->GetAspectRatio(); }, kNoAspectRatio);
}

// A menu chain answers the defaults: only title chains have a title's
// availability.
ScenarioView::SStreamAvailability DataModelScenarioView::GetStreamAvailability(PgcHandle pgc) {
  return ReadObject<OPGCAbstract>(pgc.id, [&](OPGCAbstract* chain) {
    SStreamAvailability available;
    // A dynamic_cast of a null pointer gives null, so a chain without a domain leaves with the
    // defaults here as well, just like a menu chain.
    auto* title = dynamic_cast<OTitle*>(chain->GetDomain());
    if (!title) return available;
    available.audioPolicy = title->GetAudioAvailabilityFlagPolicy();
    // Bit i stands for audio stream i. Streams 0 and 2 available set bits 0 and 2, which make 5.
    for (int32_t i = 0; i < kOPGCAudioAttrCount; ++i)
      if (title->IsAudioStreamAvailable(i)) available.audioFlags |= 1u << i;
    available.subPicturePolicy = title->GetSubpictureAvailabilityFlagPolicy();
    // The same mapping for subpictures. The index must stay below 32 for the shift to be defined;
    // the unsigned 1u keeps bit 31 usable, where a signed 1 would reach the sign bit.
    for (int32_t i = 0; i < kOPGCSubpictureAttrCount; ++i)
      if (title->IsSubpictureStreamAvailable(i)) available.subPictureFlags |= 1u << i;
    // The title set is the title's direct parent. When the parent is of another class the cast
    // gives null, and the title is counted on its own below.
    auto* set = dynamic_cast<OVTS*>(title->GetParentAction());
    int32_t most = 0;
    ooList* titles = set ? set->GetTitleList() : nullptr;
    // Finds the largest subpicture stream count among the titles of the set, passing over entries
    // that give no title. Titles with 2, 5 and 3 streams leave most at 5.
    for (int32_t i = 0, count = dmCount(titles); i < count; ++i)
      if (auto* each = dmAt<OTitle>(titles, i)) most = std::max(most, each->GetTitleSubpictureStreamCount());
    // Inside a title set the answer is the largest count in the set, even when this title has
    // fewer streams. Only a title without a set answers its own count.
    available.titleSetSubPictureStreams = set ? most : title->GetTitleSubpictureStreamCount();
    return available;
  });
}

std::vector<ScenarioView::SPaletteColor> DataModelScenarioView::GetColorPalette(PgcHandle pgc) {
  // The handle is resolved by hand here, since a handle that leads to no chain must still go on to
  // the default palette rather than end the query.
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* chain = ObjectAs<OPGCAbstract>(pgc.id, hold);
  // The default palette stands in for a missing chain only. A chain that hands back no palette
  // object yields an empty answer at the test below.
  TZuzSwizzler<ooObj> palette =
      chain ? chain->GetColorPalette() : OColorPalette::GetDefaultPalette(m_database);
  auto* colours = dynamic_cast<OColorPalette*>(palette.Get());
  std::vector<SPaletteColor> answer;
  // The answer has either no entries or exactly sixteen, so a caller can test for empty and then
  // index 0 to 15.
  if (!colours) return answer;
  for (int32_t n = 0; n < 16; ++n) {
    ORGBColor* colour = colours->GetColor(n);
    // A missing colour still gets a default entry. Skipping it would shift the later colours, and
    // entry n must remain palette colour n. The components go in as Y, Cr, Cb, in that order.
    answer.push_back(colour ? SPaletteColor{colour->GetY(), colour->GetCr(), colour->GetCb()}
                            : SPaletteColor{});
  }
  return answer;
}

std::vector<ScenarioView::SNavCommandBytes> DataModelScenarioView::GetCommands(PgcHandle pgc, int list) {
  return ReadObject<OPGCAbstract>(pgc.id,
                                  [&](OPGCAbstract* chain) -> std::vector<ScenarioView::SNavCommandBytes> {
                                    C_NVCommandList commands;
                                    // Exactly one of the chain's three command lists is copied
                                    // into the local list, and the loop below converts it the same
                                    // way whichever it was.
                                    switch (list) {
                                      case kPreCommands:
                                        chain->GetPreCommands(commands);
                                        break;
                                      case kPostCommands:
                                        chain->GetPostCommands(commands);
                                        break;
                                      case kCellCommands:
                                        chain->GetCellCommands(commands);
                                        break;
                                      default:
                                        // An unknown list value answers no commands, which looks
                                        // the same to the caller as an empty list.
                                        return {};
                                    }
                                    std::vector<SNavCommandBytes> answer;
                                    for (int i = 0, count = commands.GetCommandNum(); i < count; ++i) {
                                      C_NVCommand* command = commands.GetAt(i);
                                      // Empty places are passed over, so an index in the answer
                                      // can be lower than the index in the chain's list.
                                      if (!command) continue;
                                      SNavCommandBytes bytes;
                                      // Both pointer arguments are null because only the returned
                                      // kind is wanted here.
                                      bytes.kind = command->GetCommandType(nullptr, nullptr);
                                      // The size copied is that of the destination array, so
                                      // ConvertToDVD has to give at least that many bytes. They
                                      // are copied at once and the answer keeps no pointer into
                                      // the command.
                                      std::memcpy(bytes.bytes, command->ConvertToDVD(), sizeof bytes.bytes);
                                      answer.push_back(bytes);
                                    }
                                    return answer;
                                  });
}

// ---- cells ---------------------------------------------------------------------------------------

ScenarioView::SCellAttributes DataModelScenarioView::GetCellAttributes(CellHandle cell) {
  return ReadObject<OCell>(cell.id, [&](OCell* own) {
    SCellAttributes attributes;
    attributes.angle = own->GetSceneAlternativeNumber();
    attributes.inBlock = own->IsInCellBlock();
    attributes.blockMode = own->GetBlockMode();
    // Inside a block, 0 means a seamless angle block and 1 one that is not seamless. Outside a
    // block the field keeps its starting value, so read inBlock first.
    if (attributes.inBlock) attributes.angleType = own->IsInSeamlessAngleBlock() ? 0 : 1;
    attributes.seamlessFlag = own->GetSeamlessFlag();
    attributes.accessRestriction = own->GetAccessRestrictionFlag();
    attributes.cellType = own->GetCellType();
    attributes.stillTime = own->GetCellStillTime();
    attributes.commandNumber = own->GetCellCommand();
    const CTimecode duration = own->GetPlaybackDuration();
    // The list fills the duration by position: hour, minute, second, frame, then the frame type as
    // a plain int. Changing the order of the fields in the view's struct would mix them up without
    // a compile error.
    attributes.duration = {duration.GetHour(), duration.GetMinute(), duration.GetSecond(),
                           duration.GetFrame(), static_cast<int>(duration.GetFrameType())};
    // A cell without a previous unit joins nothing: not seamless.
    const int32_t join = own->GetConnectionClass();
    // Only the value for a missing previous unit is replaced; each other connection class passes
    // through unchanged.
    attributes.connectionKind = join == kJoinWithoutPrevious ? kJoinCannotBeSeamless : join;
    return attributes;
  });
}

CellHandle DataModelScenarioView::GetPreviousCell(CellHandle cell) {
  return ReadObject<OCell>(cell.id, [&](OCell* own) { return HandleOf<CellHandle>(own->GetPreviousCell()); });
}

namespace {

// The two cells' scenes and the cell's domain, for the scene joins.
struct CellPair {
  // The defaults describe a pair with nothing in it: null scenes, kind 0 and no space. PairOf
  // returns them as they are when either cell is missing.
  OSceneAbstract* scene = nullptr;
  OSceneAbstract* previousScene = nullptr;
  int32_t kind = 0;
  OAction* space = nullptr;
};

CellPair PairOf(OCell* cell, OCell* previous) {
  CellPair pair;
  // One missing cell empties the whole pair, so no half-filled pair with just one cell's data goes
  // to the join checks.
  if (!cell || !previous) return pair;
  pair.scene = cell->GetLinkedScene();
  pair.previousScene = previous->GetLinkedScene();
  // Kind and space come from the later cell, not from the previous one, so the order of the two
  // arguments matters.
  pair.kind = cell->GetDomainKind();
  pair.space = cell->GetVideoSpace();
  return pair;
}

}  // namespace

bool DataModelScenarioView::IsLogicallyAdjacent(CellHandle cell, CellHandle previous) {
  StGlobalLock lock;
  // Two objects are resolved under one lock, each with its own holder, so that the second lookup
  // does not replace the first.
  TZuzSwizzler<ooObj> hold, holdPrevious;
  const CellPair pair = PairOf(ObjectAs<OCell>(cell.id, hold), ObjectAs<OCell>(previous.id, holdPrevious));
  return AreScenesLogicallyAdjacent(pair.scene, pair.previousScene, pair.kind, pair.space, false);
}

bool DataModelScenarioView::HasSeamlessConnectivity(CellHandle cell, CellHandle previous) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold, holdPrevious;
  const CellPair pair = PairOf(ObjectAs<OCell>(cell.id, hold), ObjectAs<OCell>(previous.id, holdPrevious));
  // A missing cell leaves pair.scene null, and so does a cell without a linked scene. The test
  // then answers false and the join check is not run.
  return pair.scene && CanScenesJoinSeamlessly(pair.scene, pair.previousScene, pair.kind, pair.space);
}

int DataModelScenarioView::GetStoryKind(SceneHandle scene) {
  return ReadObject<OSceneAbstract>(
      scene.id,
      [&](OSceneAbstract* own) -> int {
        // The story class is tested first, so a story scene answers kStoryScene whatever it may
        // hold itself. Of the rest, only an OScene that has story scenes is told apart from a
        // plain one.
        if (own->IsInstanceOf(kOStorySceneClassId)) return kStoryScene;
        auto* main = dynamic_cast<OScene*>(own);
        return main && main->HasStoryScenes() ? kSceneWithStories : kPlainScene;
      },
      kPlainScene);
}

// A scene that belongs to no other is its own main scene.
SceneHandle DataModelScenarioView::GetMainScene(SceneHandle story) {
  return ReadObject<OSceneAbstract>(story.id, [&](OSceneAbstract* own) {
    // Only an OVideoScene can name a main scene. A scene of another class answers its own handle.
    auto* video = dynamic_cast<OVideoScene*>(own);
    return video ? HandleOf<SceneHandle>(video->GetMainScene()) : HandleOf<SceneHandle>(own);
  });
}

bool DataModelScenarioView::IsLayer1StartScene(SceneHandle scene) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> dual = GetProjectDualScene(m_database);
  // The test on scene comes first because an empty handle could otherwise equal the handle made
  // from a null dual scene, and so pass as the start of the layer in a project without one.
  return scene && HandleOf<SceneHandle>(dual.Get()) == scene;
}

bool DataModelScenarioView::IsStillMenuTrack(TrackHandle track) {
  // The track is read as a plain ooObj and the class ID decides, so an object of another class
  // simply answers false. IsStillShowTrack works the same way.
  return ReadObject<ooObj>(track.id, [&](ooObj* own) { return own->IsInstanceOf(kOStillMenuTrackClassId); });
}

bool DataModelScenarioView::IsStillShowTrack(TrackHandle track) {
  return ReadObject<ooObj>(track.id, [&](ooObj* own) { return own->IsInstanceOf(kOStillShowTrackClassId); });
}

int DataModelScenarioView::GetDefaultVideoStandard() {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> defaults = ODefaultInfoDE::FindDefaultInfoDE(m_database);
  auto* own = dynamic_cast<ODefaultInfoDE*>(defaults.Get());
  // Answers 0 when there is no default-info object. GetDefaultResolution gives the same resolution
  // through another lookup.
  return own ? own->GetResolution() : 0;
}

// ---- menu languages --------------------------------------------------------------------------------

std::vector<LanguageHandle> DataModelScenarioView::GetLanguages(VideoSpaceHandle space) {
  return ReadObject<OVideoSpace>(space.id, [&](OVideoSpace* own) {
    std::vector<LanguageHandle> languages;
    ooList* list = own->GetLanguageList();
    // Empty list entries are passed over, so the order is kept but an index in the answer may not
    // be the index in the model's list.
    for (int32_t i = 0, count = dmCount(list); i < count; ++i)
      if (ooObj* language = dmAt(list, i)) languages.push_back(HandleOf<LanguageHandle>(language));
    return languages;
  });
}

ScenarioView::SLanguageInfo DataModelScenarioView::GetLanguageInfo(LanguageHandle language) {
  return ReadObject<OLanguage>(language.id, [&](OLanguage* own) -> ScenarioView::SLanguageInfo {
    // Three different texts in the struct's order: the name of the language, the name of the
    // object in the project, and the language symbol.
    return {own->GetLanguageName().ToUtf8(), dmNameOf(own).ToUtf8(), own->GetLanguageSymbol().ToUtf8()};
  });
}

std::vector<PgcHandle> DataModelScenarioView::GetLanguagePgcs(LanguageHandle language) {
  return ReadObject<OLanguage>(language.id, [&](OLanguage* own) {
    std::vector<PgcHandle> handles;
    // The handles keep the order in which the language numbers its chains, so this list must not
    // be sorted on the way out.
    for (OPGC* chain : own->GetNumberedPGCs()) handles.push_back(HandleOf<PgcHandle>(chain));
    return handles;
  });
}

PgcHandle DataModelScenarioView::GetEntryPgc(LanguageHandle language, int menuKind) {
  // The menu kind is handed over as a menu ID, the kind of value GetPgcAttributes reports in
  // menuId.
  return ReadObject<OLanguage>(
      language.id, [&](OLanguage* own) { return HandleOf<PgcHandle>(own->FindPGCByMenuID(menuKind)); });
}

// ---- titles ------------------------------------------------------------------------------------------

int DataModelScenarioView::GetTitleNumber(TitleHandle title) {
  return ReadObject<OTitle>(title.id, [&](OTitle* own) { return own->GetTitleNumber(); });
}

bool DataModelScenarioView::IsOneSequentialPgc(TitleHandle title) {
  return ReadObject<OTitle>(title.id, [&](OTitle* own) { return own->IsOneSequentialPGC(); });
}

std::vector<ProgramHandle> DataModelScenarioView::GetPartsOfTitle(TitleHandle title) {
  return ReadObject<OTitle>(title.id, [&](OTitle* own) {
    std::vector<ProgramHandle> parts;
    ooList* list = own->GetPTTList();
    // Parts stay in the order of the title's list. Empty entries are dropped, so the answer can be
    // shorter than that list.
    for (int32_t i = 0, count = dmCount(list); i < count; ++i)
      if (ooObj* program = dmAt(list, i)) parts.push_back(HandleOf<ProgramHandle>(program));
    return parts;
  });
}

PgcHandle DataModelScenarioView::GetPgcOfProgram(ProgramHandle program) {
  // Looks upward for a parent of the chain class instead of taking the direct parent, so levels
  // between program and chain do not matter.
  return ReadObject<OProgram>(
      program.id, [&](OProgram* own) { return HandleOf<PgcHandle>(own->FindParentOfClass(kOPGCClassId)); });
}

std::string DataModelScenarioView::GetName(ProgramHandle h) {
  return ReadObject<OProgram>(h.id, [](OProgram* own) { return dmNameOrEmpty(own).ToUtf8(); });
}

int DataModelScenarioView::GetPttCount(TitleHandle title) {
  return ReadObject<OTitle>(title.id, [&](OTitle* own) { return own->GetPTTCount(); });
}

int64_t DataModelScenarioView::GetTitleLengthInFrames(TitleHandle title) {
  return ReadObject<OTitle>(title.id, [&](OTitle* own) { return own->GetTotalFrames(); });
}

bool DataModelScenarioView::IsTitleOrTimePlayProhibited(TitleHandle title) {
  // Only a stored 1 counts as prohibited, the same test GetPgcAttributes makes for each of a
  // chain's operations.
  return ReadObject<OTitle>(title.id, [&](OTitle* own) { return own->GetUOP0() == 1; });
}

bool DataModelScenarioView::IsChapterSearchOrPlayProhibited(TitleHandle title) {
  return ReadObject<OTitle>(title.id, [&](OTitle* own) { return own->GetUOP1() == 1; });
}

// The title's four command-use combinations, in the order of the places.
bool DataModelScenarioView::HasJumpLinkCall(TitleHandle title, int place) {
  return ReadObject<OTitle>(title.id, [&](OTitle* own) -> bool {
    // Each place is answered by its own query on the title; no commands are walked here. A place
    // outside the four answers false.
    switch (place) {
      case kJumpInCellCommands:
        return own->HasLinkJumpCallInCellsOrForcedButtons();
      case kJumpInPrePostCommands:
        return own->HasJumpCallCommands();
      case kJumpInButtonCommands:
        return own->HasLinkJumpCallInButtons();
      case kJumpInTitleDomain:
        return own->HasLinkJumpCallCommands();
      default:
        return false;
    }
  });
}

int DataModelScenarioView::GetCellBlockAngles(CellHandle cell) {
  return ReadObject<OCell>(
      cell.id,
      [](OCell* own) {
        // Only the direct parent is looked at. A cell in a block of three cells answers 3, and a
        // cell outside a block counts as a single angle.
        auto* block = dynamic_cast<OCellBlock*>(own->GetParentAction());
        return block ? block->GetCellCount() : 1;
      },
      1);
}

// ---- the video manager's tables ------------------------------------------------------------------

ScenarioView::SDiscSettings DataModelScenarioView::GetDiscSettings() {
  StGlobalLock lock;
  SDiscSettings settings;
  TZuzSwizzler<ooObj> hold = ODiscInfo::GetDiscInfo(m_database);
  auto* disc = dynamic_cast<ODiscInfo*>(hold.Get());
  // Without a disc-info object the caller gets the settings as the struct starts them, with no
  // sign that nothing was read.
  if (!disc) return settings;
  settings.volumeNumber = disc->GetVolumeNumber();
  settings.volumes = disc->GetNumberOfVolumes();
  settings.side = disc->GetDiscSide();
  settings.providerId = disc->GetProviderID().ToUtf8();
  settings.posCode = disc->GetPosCode().ToUtf8();
  // The model counts regions from 1 and the array from 0: region 1 goes to entry 0 and region 8 to
  // entry 7, so the array needs eight entries.
  for (int32_t region = 1; region <= 8; ++region)
    settings.regionalCodes[region - 1] = disc->GetRegionalCode(region);
  return settings;
}

int DataModelScenarioView::GetTextDataMode() {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold = OTextDataInfo::GetTextDataInfo(m_database);
  auto* text = dynamic_cast<OTextDataInfo*>(hold.Get());
  // Answers 0 when the project has no text-data object; GetTextDataPath answers an empty string in
  // the same case.
  return text ? text->GetTextDataExists() : 0;
}

std::string DataModelScenarioView::GetTextDataPath() {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold = OTextDataInfo::GetTextDataInfo(m_database);
  auto* text = dynamic_cast<OTextDataInfo*>(hold.Get());
  return text ? text->GetTextDataFile().ToUtf8() : std::string();
}

int DataModelScenarioView::GetSourcePictureLetterboxed(VideoSpaceHandle vmg) {
  return ReadObject<OVideoMgr>(vmg.id,
                               [&](OVideoMgr* manager) { return manager->GetSourcePictureLetterboxed(); });
}

// ---- parental management ---------------------------------------------------------------------------

uint16_t DataModelScenarioView::GetParentalMask(VideoSpaceHandle space) {
  return ReadObject<OVideoSpace>(space.id,
                                 [&](OVideoSpace* own) { return MaskValue(own->GetParentalMask()); });
}

std::vector<ParentalCountryHandle> DataModelScenarioView::GetParentalCountries() {
  return ReadScenario([&](OScenario* scenario) {
    std::vector<ParentalCountryHandle> countries;
    ooList* list = scenario->GetParentalList();
    // Countries keep the order of the scenario's list, with empty entries passed over.
    for (int32_t i = 0, count = dmCount(list); i < count; ++i)
      if (ooObj* country = dmAt(list, i)) countries.push_back(HandleOf<ParentalCountryHandle>(country));
    return countries;
  });
}

std::string DataModelScenarioView::GetName(ParentalCountryHandle h) {
  return ReadObject<OParentalCountry>(
      h.id, [&](OParentalCountry* country) { return country->GetCountryName().ToUtf8(); });
}

std::string DataModelScenarioView::GetCountrySymbol(ParentalCountryHandle country) {
  return ReadObject<OParentalCountry>(
      country.id, [&](OParentalCountry* own) { return own->GetCountrySymbol().ToUtf8(); });
}

int DataModelScenarioView::GetParentalIdBit(ParentalCountryHandle country, int level) {
  return ReadObject<OParentalCountry>(country.id, [&](OParentalCountry* own) {
    // The range is checked before the cast to sixteen bits. Otherwise a level of 65537 would wrap
    // to 1 and find a real level.
    OParentalLevel* found = level >= 1 && level <= kParentalLevels ? own->GetLevel(uint16_t(level)) : nullptr;
    // A level out of range and a level that is not found both answer 0.
    return found ? found->GetParentalIdBit() : 0;
  });
}

int DataModelScenarioView::GetParentalIdBitForVts(ParentalCountryHandle country, int level,
                                                  VideoSpaceHandle vts) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold, holdSet;
  auto* own = ObjectAs<OParentalCountry>(country.id, hold);
  auto* set = ObjectAs<OVTS>(vts.id, holdSet);
  // Country, title set and level range must all hold before a level is looked up. A found level
  // therefore implies a set, which is why the next line can use set without testing it again.
  OParentalLevel* found =
      own && set && level >= 1 && level <= kParentalLevels ? own->GetLevel(uint16_t(level)) : nullptr;
  return found ? found->GetParentalIdBitForVTS(set->GetVTSIndex()) : 0;
}

int DataModelScenarioView::GetAssignedParentalLevel(ParentalCountryHandle country, VideoSpaceHandle space) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold, holdSpace;
  auto* own = ObjectAs<OParentalCountry>(country.id, hold);
  auto* video = ObjectAs<OVideoSpace>(space.id, holdSpace);
  // The country's name is the key by which the space finds its level, so the two objects are tied
  // by that text and not by a handle.
  OParentalLevel* level = own && video ? video->FindParentalLevel(own->GetCountryName()) : nullptr;
  // Answers 0 when the space has no level for this country, and also when either handle leads to
  // nothing.
  return level ? level->GetLevel() : 0;
}
