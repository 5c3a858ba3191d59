// The data-model scenario view: program chains, cells, menu languages,
// titles, the video manager's tables and parental management.
#include "DataModelScenarioView.h"

// PENDING: Generator IX.
ScenarioView::SPgcAttributes DataModelScenarioView::GetPgcAttributes(PgcHandle) { return {}; }

// PENDING: Generator IX.
PgcHandle DataModelScenarioView::GetLinkedPgc(PgcHandle, int) { return {}; }

// PENDING: Generator IX.
int DataModelScenarioView::GetPgcNumber(PgcHandle) { return 0; }

// PENDING: Generator IX.
int DataModelScenarioView::GetAudioDecodingStream(PgcHandle, int) { return 0; }

// PENDING: Generator IX.
int DataModelScenarioView::GetSubPictureDecodingStream(PgcHandle, int, int) { return 0; }

// PENDING: Generator IX.
TrackHandle DataModelScenarioView::GetTrackOfPgc(PgcHandle) { return {}; }

// PENDING: Generator IX.
int DataModelScenarioView::GetAspectRatio(TrackHandle) { return 0; }

// PENDING: Generator IX.
ScenarioView::SStreamAvailability DataModelScenarioView::GetStreamAvailability(PgcHandle) { return {}; }

// PENDING: Generator IX.
std::vector<ScenarioView::SPaletteColor> DataModelScenarioView::GetColorPalette(PgcHandle) { return {}; }

// PENDING: Generator IX.
std::vector<ScenarioView::SNavCommandBytes> DataModelScenarioView::GetCommands(PgcHandle, int) { return {}; }

// PENDING: Generator IX.
ScenarioView::SCellAttributes DataModelScenarioView::GetCellAttributes(CellHandle) { return {}; }

// PENDING: Generator IX.
CellHandle DataModelScenarioView::GetPreviousCell(CellHandle) { return {}; }

// PENDING: Generator IX.
bool DataModelScenarioView::IsLogicallyAdjacent(CellHandle, CellHandle) { return false; }

// PENDING: Generator IX.
bool DataModelScenarioView::HasSeamlessConnectivity(CellHandle, CellHandle) { return false; }

// PENDING: Generator IX.
int DataModelScenarioView::GetStoryKind(SceneHandle) { return 0; }

// PENDING: Generator IX.
SceneHandle DataModelScenarioView::GetMainScene(SceneHandle) { return {}; }

// PENDING: Generator IX.
bool DataModelScenarioView::IsLayer1StartScene(SceneHandle) { return false; }

// PENDING: Generator IX.
bool DataModelScenarioView::IsStillMenuTrack(TrackHandle) { return false; }

// PENDING: Generator IX.
bool DataModelScenarioView::IsStillShowTrack(TrackHandle) { return false; }

// PENDING: Generator IX.
int DataModelScenarioView::GetDefaultVideoStandard() { return 0; }

// PENDING: Generator IX.
std::vector<LanguageHandle> DataModelScenarioView::GetLanguages(VideoSpaceHandle) { return {}; }

// PENDING: Generator IX.
ScenarioView::SLanguageInfo DataModelScenarioView::GetLanguageInfo(LanguageHandle) { return {}; }

// PENDING: Generator IX.
std::vector<PgcHandle> DataModelScenarioView::GetLanguagePgcs(LanguageHandle) { return {}; }

// PENDING: Generator IX.
PgcHandle DataModelScenarioView::GetEntryPgc(LanguageHandle, int) { return {}; }

// PENDING: Generator IX.
int DataModelScenarioView::GetTitleNumber(TitleHandle) { return 0; }

// PENDING: Generator IX.
bool DataModelScenarioView::IsOneSequentialPgc(TitleHandle) { return false; }

// PENDING: Generator IX.
std::vector<ProgramHandle> DataModelScenarioView::GetPartsOfTitle(TitleHandle) { return {}; }

// PENDING: Generator IX.
PgcHandle DataModelScenarioView::GetPgcOfProgram(ProgramHandle) { return {}; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetName(ProgramHandle) { return {}; }

// PENDING: Generator IX.
ScenarioView::SDiscSettings DataModelScenarioView::GetDiscSettings() { return {}; }

// PENDING: Generator IX.
int DataModelScenarioView::GetTextDataMode() { return 0; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetTextDataPath() { return {}; }

// PENDING: Generator IX.
int DataModelScenarioView::GetSourcePictureLetterboxed(VideoSpaceHandle) { return 0; }

// PENDING: Generator IX.
int DataModelScenarioView::GetPttCount(TitleHandle) { return 0; }

// PENDING: Generator IX.
int64_t DataModelScenarioView::GetTitleLengthInFrames(TitleHandle) { return 0; }

// PENDING: Generator IX.
bool DataModelScenarioView::IsTitleOrTimePlayProhibited(TitleHandle) { return false; }

// PENDING: Generator IX.
bool DataModelScenarioView::IsChapterSearchOrPlayProhibited(TitleHandle) { return false; }

// PENDING: Generator IX.
bool DataModelScenarioView::HasJumpLinkCall(TitleHandle, int) { return false; }

// PENDING: Generator IX.
int DataModelScenarioView::GetCellBlockAngles(CellHandle) { return 0; }

// PENDING: Generator IX.
uint16_t DataModelScenarioView::GetParentalMask(VideoSpaceHandle) { return 0; }

// PENDING: Generator IX.
std::vector<ParentalCountryHandle> DataModelScenarioView::GetParentalCountries() { return {}; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetName(ParentalCountryHandle) { return {}; }

// PENDING: Generator IX.
std::string DataModelScenarioView::GetCountrySymbol(ParentalCountryHandle) { return {}; }

// PENDING: Generator IX.
int DataModelScenarioView::GetParentalIdBit(ParentalCountryHandle, int) { return 0; }

// PENDING: Generator IX.
int DataModelScenarioView::GetParentalIdBitForVts(ParentalCountryHandle, int, VideoSpaceHandle) { return 0; }
