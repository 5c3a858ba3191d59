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
  uint8_t bytes[2];
  std::memcpy(bytes, &stored, sizeof bytes);
  return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

}  // namespace

// ---- program chains ------------------------------------------------------------------------------

ScenarioView::SPgcAttributes DataModelScenarioView::GetPgcAttributes(PgcHandle pgc) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  SPgcAttributes attributes;
  auto* chain = ObjectAs<OPGCAbstract>(pgc.id, hold);
  if (!chain) return attributes;
  if (chain->IsInstanceOf(kOPGCBlockClassId))
    attributes.kind = kPgcBlock;
  else if (chain->IsInstanceOf(kOFirstPGCClassId))
    attributes.kind = kPgcFirstPlay;
  else if (chain->IsInstanceOf(kOResumePGCClassId))
    attributes.kind = kPgcResume;
  attributes.menuId = chain->GetMenuID();
  if (ODomain* domain = chain->GetDomain()) {
    attributes.domainPosition = dmPositionInList(domain);
    attributes.domainName = domain->GetQualifiedName().ToUtf8();
  }
  attributes.hasContent = chain->HasContent();
  if (chain->IsInPGCBlock()) {
    attributes.blockPlace = chain->IsFirstInBlock() ? 1 : chain->IsLastInBlock() ? 3 : 2;
    attributes.blockName = dmNameOrEmpty(chain->FindParentOfClass(kOPGCBlockClassId)).ToUtf8();
  }
  attributes.parentalMask = MaskValue(chain->GetParentalMask());
  for (uint16_t n = 0; n < kOPGCUOPCount; ++n)
    if (chain->GetUOP(n) == 1) attributes.userOperations |= 1u << n;
  attributes.playbackMode = chain->GetPGPlaybackMode();
  attributes.repeatTimes = chain->GetRepeatTimes();
  attributes.stillTime = chain->GetPGCStillTime();
  return attributes;
}

PgcHandle DataModelScenarioView::GetLinkedPgc(PgcHandle pgc, int link) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* chain = ObjectAs<OPGCAbstract>(pgc.id, hold);
  if (!chain) return {};
  switch (link) {
    case kNextPgc:
      return HandleOf<PgcHandle>(chain->GetNextPGC());
    case kPrevPgc:
      return HandleOf<PgcHandle>(chain->GetPrevPGC());
    case kGoUpPgc:
      return HandleOf<PgcHandle>(chain->GetGoUpPGC());
    default:
      return {};
  }
}

// The number is the chain's place in the table the generator writes, as
// its commands address it (a chain block counted by its chains): the data
// model's own number, so that links and tables agree.
int DataModelScenarioView::GetPgcNumber(PgcHandle pgc) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* chain = ObjectAs<OPGCAbstract>(pgc.id, hold);
  if (!chain) return -1;
  if (chain->IsInstanceOf(kOPGCClassId) && !chain->GetDomain()) return -1;
  return chain->GetPGCNumber();
}

int DataModelScenarioView::GetAudioDecodingStream(PgcHandle pgc, int stream) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* chain = ObjectAs<OPGCAbstract>(pgc.id, hold);
  return chain ? chain->GetAudioDecodingStreamNumber(stream) : 0;
}

int DataModelScenarioView::GetSubPictureDecodingStream(PgcHandle pgc, int stream, int shape) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* chain = ObjectAs<OPGCAbstract>(pgc.id, hold);
  return chain ? chain->GetSubpictureStreamNumber(stream, shape) : 0;
}

// The track of the scene the chain's first cell plays.
TrackHandle DataModelScenarioView::GetTrackOfPgc(PgcHandle pgc) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* chain = ObjectAs<OPGCAbstract>(pgc.id, hold);
  OCellAbstract* first = chain ? chain->GetCellByNumber(1) : nullptr;
  return first ? HandleOf<TrackHandle>(first->GetTrack()) : TrackHandle{};
}

int DataModelScenarioView::GetAspectRatio(TrackHandle track) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OTrack>(track.id, hold);
  return own ? own->GetAspectRatio() : kNoAspectRatio;
}

// A menu chain answers the defaults: only title chains have a title's
// availability.
ScenarioView::SStreamAvailability DataModelScenarioView::GetStreamAvailability(PgcHandle pgc) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  SStreamAvailability available;
  auto* chain = ObjectAs<OPGCAbstract>(pgc.id, hold);
  auto* title = chain ? dynamic_cast<OTitle*>(chain->GetDomain()) : nullptr;
  if (!title) return available;
  available.audioPolicy = title->GetAudioAvailabilityFlagPolicy();
  for (int32_t i = 0; i < kOPGCAudioAttrCount; ++i)
    if (title->IsAudioStreamAvailable(i)) available.audioFlags |= 1u << i;
  available.subPicturePolicy = title->GetSubpictureAvailabilityFlagPolicy();
  for (int32_t i = 0; i < kOPGCSubpictureAttrCount; ++i)
    if (title->IsSubpictureStreamAvailable(i)) available.subPictureFlags |= 1u << i;
  auto* set = dynamic_cast<OVTS*>(title->GetParentAction());
  int32_t most = 0;
  ooList* titles = set ? set->GetTitleList() : nullptr;
  for (int32_t i = 0, count = dmCount(titles); i < count; ++i)
    if (auto* each = dmAt<OTitle>(titles, i)) most = std::max(most, each->GetTitleSubpictureStreamCount());
  available.titleSetSubPictureStreams = set ? most : title->GetTitleSubpictureStreamCount();
  return available;
}

std::vector<ScenarioView::SPaletteColor> DataModelScenarioView::GetColorPalette(PgcHandle pgc) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* chain = ObjectAs<OPGCAbstract>(pgc.id, hold);
  TZuzSwizzler<ooObj> palette =
      chain ? chain->GetColorPalette() : OColorPalette::GetDefaultPalette(m_database);
  auto* colours = dynamic_cast<OColorPalette*>(palette.Get());
  std::vector<SPaletteColor> answer;
  if (!colours) return answer;
  for (int32_t n = 0; n < 16; ++n) {
    ORGBColor* colour = colours->GetColor(n);
    answer.push_back(colour ? SPaletteColor{colour->GetY(), colour->GetCr(), colour->GetCb()}
                            : SPaletteColor{});
  }
  return answer;
}

std::vector<ScenarioView::SNavCommandBytes> DataModelScenarioView::GetCommands(PgcHandle pgc, int list) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* chain = ObjectAs<OPGCAbstract>(pgc.id, hold);
  if (!chain) return {};
  C_NVCommandList commands;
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
      return {};
  }
  std::vector<SNavCommandBytes> answer;
  for (int i = 0, count = commands.GetCommandNum(); i < count; ++i) {
    C_NVCommand* command = commands.GetAt(i);
    if (!command) continue;
    SNavCommandBytes bytes;
    bytes.kind = command->GetCommandType(nullptr, nullptr);
    std::memcpy(bytes.bytes, command->ConvertToDVD(), sizeof bytes.bytes);
    answer.push_back(bytes);
  }
  return answer;
}

// ---- cells ---------------------------------------------------------------------------------------

ScenarioView::SCellAttributes DataModelScenarioView::GetCellAttributes(CellHandle cell) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  SCellAttributes attributes;
  auto* own = ObjectAs<OCell>(cell.id, hold);
  if (!own) return attributes;
  attributes.angle = own->GetSceneAlternativeNumber();
  attributes.inBlock = own->IsInCellBlock();
  attributes.blockMode = own->GetBlockMode();
  if (attributes.inBlock) attributes.angleType = own->IsInSeamlessAngleBlock() ? 0 : 1;
  attributes.seamlessFlag = own->GetSeamlessFlag();
  attributes.accessRestriction = own->GetAccessRestrictionFlag();
  attributes.cellType = own->GetCellType();
  attributes.stillTime = own->GetCellStillTime();
  attributes.commandNumber = own->GetCellCommand();
  const CTimecode duration = own->GetPlaybackDuration();
  attributes.duration = {duration.GetHour(), duration.GetMinute(), duration.GetSecond(), duration.GetFrame(),
                         static_cast<int>(duration.GetFrameType())};
  // A cell without a previous unit joins nothing: not seamless.
  const int32_t join = own->GetConnectionClass();
  attributes.connectionKind = join == kJoinWithoutPrevious ? kJoinCannotBeSeamless : join;
  return attributes;
}

CellHandle DataModelScenarioView::GetPreviousCell(CellHandle cell) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OCell>(cell.id, hold);
  return own ? HandleOf<CellHandle>(own->GetPreviousCell()) : CellHandle{};
}

namespace {

// The two cells' scenes and the cell's domain, for the scene joins.
struct CellPair {
  OSceneAbstract* scene = nullptr;
  OSceneAbstract* previousScene = nullptr;
  int32_t kind = 0;
  OAction* space = nullptr;
};

CellPair PairOf(OCell* cell, OCell* previous) {
  CellPair pair;
  if (!cell || !previous) return pair;
  pair.scene = cell->GetLinkedScene();
  pair.previousScene = previous->GetLinkedScene();
  pair.kind = cell->GetDomainKind();
  pair.space = cell->GetVideoSpace();
  return pair;
}

}  // namespace

bool DataModelScenarioView::IsLogicallyAdjacent(CellHandle cell, CellHandle previous) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold, holdPrevious;
  const CellPair pair = PairOf(ObjectAs<OCell>(cell.id, hold), ObjectAs<OCell>(previous.id, holdPrevious));
  return AreScenesLogicallyAdjacent(pair.scene, pair.previousScene, pair.kind, pair.space, false);
}

bool DataModelScenarioView::HasSeamlessConnectivity(CellHandle cell, CellHandle previous) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold, holdPrevious;
  const CellPair pair = PairOf(ObjectAs<OCell>(cell.id, hold), ObjectAs<OCell>(previous.id, holdPrevious));
  return pair.scene && CanScenesJoinSeamlessly(pair.scene, pair.previousScene, pair.kind, pair.space);
}

int DataModelScenarioView::GetStoryKind(SceneHandle scene) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OSceneAbstract>(scene.id, hold);
  if (!own) return kPlainScene;
  if (own->IsInstanceOf(kOStorySceneClassId)) return kStoryScene;
  auto* main = dynamic_cast<OScene*>(own);
  return main && main->HasStoryScenes() ? kSceneWithStories : kPlainScene;
}

// A scene that belongs to no other is its own main scene.
SceneHandle DataModelScenarioView::GetMainScene(SceneHandle story) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OSceneAbstract>(story.id, hold);
  auto* video = dynamic_cast<OVideoScene*>(own);
  return video ? HandleOf<SceneHandle>(video->GetMainScene()) : HandleOf<SceneHandle>(own);
}

bool DataModelScenarioView::IsLayer1StartScene(SceneHandle scene) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> dual = GetProjectDualScene(m_database);
  return scene && HandleOf<SceneHandle>(dual.Get()) == scene;
}

bool DataModelScenarioView::IsStillMenuTrack(TrackHandle track) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  ooObj* own = ObjectAs<ooObj>(track.id, hold);
  return own && own->IsInstanceOf(kOStillMenuTrackClassId);
}

bool DataModelScenarioView::IsStillShowTrack(TrackHandle track) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  ooObj* own = ObjectAs<ooObj>(track.id, hold);
  return own && own->IsInstanceOf(kOStillShowTrackClassId);
}

int DataModelScenarioView::GetDefaultVideoStandard() {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> defaults = ODefaultInfoDE::FindDefaultInfoDE(m_database);
  auto* own = dynamic_cast<ODefaultInfoDE*>(defaults.Get());
  return own ? own->GetResolution() : 0;
}

// ---- menu languages --------------------------------------------------------------------------------

std::vector<LanguageHandle> DataModelScenarioView::GetLanguages(VideoSpaceHandle space) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OVideoSpace>(space.id, hold);
  std::vector<LanguageHandle> languages;
  ooList* list = own ? own->GetLanguageList() : nullptr;
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (ooObj* language = dmAt(list, i)) languages.push_back(HandleOf<LanguageHandle>(language));
  return languages;
}

ScenarioView::SLanguageInfo DataModelScenarioView::GetLanguageInfo(LanguageHandle language) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OLanguage>(language.id, hold);
  if (!own) return {};
  return {own->GetLanguageName().ToUtf8(), dmNameOf(own).ToUtf8(), own->GetLanguageSymbol().ToUtf8()};
}

std::vector<PgcHandle> DataModelScenarioView::GetLanguagePgcs(LanguageHandle language) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OLanguage>(language.id, hold);
  std::vector<PgcHandle> handles;
  if (own)
    for (OPGC* chain : own->GetNumberedPGCs()) handles.push_back(HandleOf<PgcHandle>(chain));
  return handles;
}

PgcHandle DataModelScenarioView::GetEntryPgc(LanguageHandle language, int menuKind) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OLanguage>(language.id, hold);
  return own ? HandleOf<PgcHandle>(own->FindPGCByMenuID(menuKind)) : PgcHandle{};
}

// ---- titles ------------------------------------------------------------------------------------------

int DataModelScenarioView::GetTitleNumber(TitleHandle title) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OTitle>(title.id, hold);
  return own ? own->GetTitleNumber() : 0;
}

bool DataModelScenarioView::IsOneSequentialPgc(TitleHandle title) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OTitle>(title.id, hold);
  return own && own->IsOneSequentialPGC();
}

std::vector<ProgramHandle> DataModelScenarioView::GetPartsOfTitle(TitleHandle title) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OTitle>(title.id, hold);
  std::vector<ProgramHandle> parts;
  ooList* list = own ? own->GetPTTList() : nullptr;
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (ooObj* program = dmAt(list, i)) parts.push_back(HandleOf<ProgramHandle>(program));
  return parts;
}

PgcHandle DataModelScenarioView::GetPgcOfProgram(ProgramHandle program) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OProgram>(program.id, hold);
  return own ? HandleOf<PgcHandle>(own->FindParentOfClass(kOPGCClassId)) : PgcHandle{};
}

std::string DataModelScenarioView::GetName(ProgramHandle h) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  return dmNameOrEmpty(ObjectAs<OProgram>(h.id, hold)).ToUtf8();
}

int DataModelScenarioView::GetPttCount(TitleHandle title) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OTitle>(title.id, hold);
  return own ? own->GetPTTCount() : 0;
}

int64_t DataModelScenarioView::GetTitleLengthInFrames(TitleHandle title) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OTitle>(title.id, hold);
  return own ? own->GetTotalFrames() : 0;
}

bool DataModelScenarioView::IsTitleOrTimePlayProhibited(TitleHandle title) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OTitle>(title.id, hold);
  return own && own->GetUOP0() == 1;
}

bool DataModelScenarioView::IsChapterSearchOrPlayProhibited(TitleHandle title) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OTitle>(title.id, hold);
  return own && own->GetUOP1() == 1;
}

// The title's four command-use combinations, in the order of the places.
bool DataModelScenarioView::HasJumpLinkCall(TitleHandle title, int place) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OTitle>(title.id, hold);
  if (!own) return false;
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
}

int DataModelScenarioView::GetCellBlockAngles(CellHandle cell) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OCell>(cell.id, hold);
  auto* block = own ? dynamic_cast<OCellBlock*>(own->GetParentAction()) : nullptr;
  return block ? block->GetCellCount() : 1;
}

// ---- the video manager's tables ------------------------------------------------------------------

ScenarioView::SDiscSettings DataModelScenarioView::GetDiscSettings() {
  StGlobalLock lock;
  SDiscSettings settings;
  TZuzSwizzler<ooObj> hold = ODiscInfo::GetDiscInfo(m_database);
  auto* disc = dynamic_cast<ODiscInfo*>(hold.Get());
  if (!disc) return settings;
  settings.volumeNumber = disc->GetVolumeNumber();
  settings.volumes = disc->GetNumberOfVolumes();
  settings.side = disc->GetDiscSide();
  settings.providerId = disc->GetProviderID().ToUtf8();
  settings.posCode = disc->GetPosCode().ToUtf8();
  for (int32_t region = 1; region <= 8; ++region)
    settings.regionalCodes[region - 1] = disc->GetRegionalCode(region);
  return settings;
}

int DataModelScenarioView::GetTextDataMode() {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold = OTextDataInfo::GetTextDataInfo(m_database);
  auto* text = dynamic_cast<OTextDataInfo*>(hold.Get());
  return text ? text->GetTextDataExists() : 0;
}

std::string DataModelScenarioView::GetTextDataPath() {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold = OTextDataInfo::GetTextDataInfo(m_database);
  auto* text = dynamic_cast<OTextDataInfo*>(hold.Get());
  return text ? text->GetTextDataFile().ToUtf8() : std::string();
}

int DataModelScenarioView::GetSourcePictureLetterboxed(VideoSpaceHandle vmg) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* manager = ObjectAs<OVideoMgr>(vmg.id, hold);
  return manager ? manager->GetSourcePictureLetterboxed() : 0;
}

// ---- parental management ---------------------------------------------------------------------------

uint16_t DataModelScenarioView::GetParentalMask(VideoSpaceHandle space) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OVideoSpace>(space.id, hold);
  return own ? MaskValue(own->GetParentalMask()) : 0;
}

std::vector<ParentalCountryHandle> DataModelScenarioView::GetParentalCountries() {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  OScenario* scenario = Scenario(hold);
  std::vector<ParentalCountryHandle> countries;
  ooList* list = scenario ? scenario->GetParentalList() : nullptr;
  for (int32_t i = 0, count = dmCount(list); i < count; ++i)
    if (ooObj* country = dmAt(list, i)) countries.push_back(HandleOf<ParentalCountryHandle>(country));
  return countries;
}

std::string DataModelScenarioView::GetName(ParentalCountryHandle h) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* country = ObjectAs<OParentalCountry>(h.id, hold);
  return country ? country->GetCountryName().ToUtf8() : std::string();
}

std::string DataModelScenarioView::GetCountrySymbol(ParentalCountryHandle country) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OParentalCountry>(country.id, hold);
  return own ? own->GetCountrySymbol().ToUtf8() : std::string();
}

int DataModelScenarioView::GetParentalIdBit(ParentalCountryHandle country, int level) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold;
  auto* own = ObjectAs<OParentalCountry>(country.id, hold);
  OParentalLevel* found =
      own && level >= 1 && level <= kParentalLevels ? own->GetLevel(uint16_t(level)) : nullptr;
  return found ? found->GetParentalIdBit() : 0;
}

int DataModelScenarioView::GetParentalIdBitForVts(ParentalCountryHandle country, int level,
                                                  VideoSpaceHandle vts) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold, holdSet;
  auto* own = ObjectAs<OParentalCountry>(country.id, hold);
  auto* set = ObjectAs<OVTS>(vts.id, holdSet);
  OParentalLevel* found =
      own && set && level >= 1 && level <= kParentalLevels ? own->GetLevel(uint16_t(level)) : nullptr;
  return found ? found->GetParentalIdBitForVTS(set->GetVTSIndex()) : 0;
}

int DataModelScenarioView::GetAssignedParentalLevel(ParentalCountryHandle country, VideoSpaceHandle space) {
  StGlobalLock lock;
  TZuzSwizzler<ooObj> hold, holdSpace;
  auto* own = ObjectAs<OParentalCountry>(country.id, hold);
  auto* video = ObjectAs<OVideoSpace>(space.id, holdSpace);
  OParentalLevel* level = own && video ? video->FindParentalLevel(own->GetCountryName()) : nullptr;
  return level ? level->GetLevel() : 0;
}
