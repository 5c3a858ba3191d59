// The scenario view's program chains, cells, languages, titles and
// parental management over a project made by the data model's builders.
#include "DataModelScenarioView.h"

#include "DataModelScenarioViewNavProject.h"

#include "ODiscInfo.h"
#include "OLanguage.h"
#include "OStillTrack.h"
#include "OTrackGroup.h"
#include "OVideoMgr.h"
#include "OVideoScene.h"
#include "OParentalCountry.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"

#include "NVCommand.h"
#include "NVCommandList.h"
#include "OColorPalette.h"
#include "ORGBColor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Turns a data-model object into a view handle by its object ID. The handle type cannot be deduced
// from the argument, so the caller names it, and nothing here checks that it suits the object. A
// null object gives a handle of 0.
template <class Handle>
Handle Of(ooObj* object) {
  return Handle{object ? static_cast<uint32_t>(object->GetObjectID()) : 0u};
}

// Formats eight bytes, so the caller must pass at least that many. The first byte goes without a
// leading space, giving texts such as "20 04 00 00 00 00 00 02" that compare directly with the
// tables below.
std::string Hex(const unsigned char* bytes) {
  std::string text;
  // The longest piece is a space and two hex digits, three characters, which leaves the fourth for
  // the terminator.
  char two[4];
  for (int i = 0; i < 8; ++i) {
    std::snprintf(two, sizeof two, i ? " %02X" : "%02X", bytes[i]);
    text += two;
  }
  return text;
}

}  // namespace

// Fixture that puts a view over the base fixture's project. The tests change data-model objects
// such as a, b1, root or c1, which are inherited and not declared here, and then ask the view
// about them through handles. The NameOf overloads turn handles into text, so expected results can
// stand in tables and a missing object shows up as a readable mark.
class ScenarioViewPgc : public ScenarioViewNav {
 protected:
  // Starts on a null database as a placeholder; SetUp replaces it before a test body runs.
  DataModelScenarioView view{nullptr};
  void SetUp() override {
    // The base set-up comes first, so that the view is made over the database as that step leaves
    // it.
    ScenarioViewNav::SetUp();
    view = DataModelScenarioView(database.Get());
  }
  // "-" marks an empty handle, which keeps "no chain" apart from a chain whose name is empty.
  std::string NameOf(PgcHandle pgc) { return pgc ? view.GetName(pgc) : "-"; }
  // Gives one of three answers: "-" for no cell, "(none)" for a cell without a linked scene,
  // otherwise the scene's name. GetLinkedScene is called before the cell is tested, so it also
  // gets empty handles, as happens for the cell before the first one.
  std::string NameOf(CellHandle cell) {
    const SceneHandle scene = view.GetLinkedScene(cell);
    return cell ? (scene ? view.GetName(scene) : "(none)") : "-";
  }
};

// Kind, menu ID, the domain's place, content, the place in a chain block
// and the number the chain tables give it: a chain of a block counts in
// its title's list, a second title's chains follow the first's.
TEST_F(ScenarioViewPgc, ChainAttributesAndNumbers) {
  OScenario* scenario = OScenario::GetScenario(database.Get(), false);
  // These two chains belong to no title or menu language, so the table expects an empty domain
  // name for both. The local holders supply the pointers the rows take below.
  TZuzSwizzler<ooObj> firstPlay = scenario->CreateFirstPGC();
  TZuzSwizzler<ooObj> resume = scenario->CreateResumePGC();
  // The three menu IDs come back in the menuId column; the other rows expect 0 there.
  ASSERT_TRUE(root->SetMenuID(3, true));
  ASSERT_TRUE(audio->SetMenuID(5, true));
  ASSERT_TRUE(titleMenu->SetMenuID(2, true));
  // The numbers run on within a title set: A is 1, the chains of block B are 2 to 4, and C, in the
  // second title, is 5. Menu chains count anew in their own language, so Root and TitleMenu are
  // both 1. The block itself and the first-play chain have no number (-1), while the resume chain
  // answers 0xFFFF.
  const struct {
    ooObj* chain;
    int kind;
    int menuId;
    int domainPosition;
    bool hasContent;
    int blockPlace;
    const char* blockName;
    int number;
    const char* domainName;
  } rows[] = {
      {a, ScenarioView::kPgcPlain, 0, 1, true, 0, "", 1, "Title:<Title> VTS:<VTS>"},
      {b1, ScenarioView::kPgcPlain, 0, 1, true, 1, "B", 2, "Title:<Title> VTS:<VTS>"},
      {b2, ScenarioView::kPgcPlain, 0, 1, false, 2, "B", 3, "Title:<Title> VTS:<VTS>"},
      {b3, ScenarioView::kPgcPlain, 0, 1, false, 3, "B", 4, "Title:<Title> VTS:<VTS>"},
      {c, ScenarioView::kPgcPlain, 0, 2, true, 0, "", 5, "Title:<Title_1> VTS:<VTS>"},
      {root, ScenarioView::kPgcPlain, 3, 1, false, 0, "", 1, "Language:<Menu_1> VTS:<VTS>"},
      {audio, ScenarioView::kPgcPlain, 5, 1, false, 0, "", 2, "Language:<Menu_1> VTS:<VTS>"},
      {titleMenu, ScenarioView::kPgcPlain, 2, 1, false, 0, "", 1, "Language:<Menu> Video Manager"},
      {block, ScenarioView::kPgcBlock, 0, 1, false, 0, "", -1, "Title:<Title> VTS:<VTS>"},
      {firstPlay.Get(), ScenarioView::kPgcFirstPlay, 0, 1, false, 0, "", -1, ""},
      {resume.Get(), ScenarioView::kPgcResume, 0, 1, false, 0, "", 0xFFFF, ""},
  };
  for (const auto& row : rows) {
    // The same handle type serves single chains, the chain block and the two special chains; the
    // kind field tells them apart.
    const PgcHandle pgc = Of<PgcHandle>(row.chain);
    SCOPED_TRACE(view.GetName(pgc));
    const ScenarioView::SPgcAttributes got = view.GetPgcAttributes(pgc);
    EXPECT_EQ(got.kind, row.kind);
    EXPECT_EQ(got.menuId, row.menuId);
    EXPECT_EQ(got.domainPosition, row.domainPosition);
    EXPECT_EQ(got.hasContent, row.hasContent);
    EXPECT_EQ(got.blockPlace, row.blockPlace);
    EXPECT_EQ(got.blockName, row.blockName);
    EXPECT_EQ(view.GetPgcNumber(pgc), row.number);
    EXPECT_EQ(got.domainName, row.domainName);
  }
}

// Each list's commands in their 8-byte form, a link's destination as the
// chain's number in its language.
TEST_F(ScenarioViewPgc, CommandListsGiveTheirBytes) {
  // Parses each text and appends it, so the order of the texts is the order in the list. The
  // ASSERT needs a function returning void, and a failure leaves just this lambda: the test goes
  // on with a shorter list.
  const auto set = [](std::initializer_list<const char16_t*> texts, C_NVCommandList& list) {
    for (const char16_t* text : texts) {
      C_NVCommand command;
      ASSERT_EQ(command.ConvertFromStr(text), 0) << MString(text).ToUtf8();
      list.AddList(command);
    }
  };
  C_NVCommandList pre, post, cell;
  set({u"LinkPGCN 2", u"Nop"}, pre);
  set({u"Exit"}, post);
  set({u"LinkPGCN 1"}, cell);
  // All three lists go on Root, so the rows below also show that the view keeps them apart.
  ASSERT_TRUE(root->SetPreCommands(pre, true));
  ASSERT_TRUE(root->SetPostCommands(post, true));
  ASSERT_TRUE(root->SetCellCommands(cell, true));
  // The chain number of a link stands in the last byte: LinkPGCN 2 ends in 02 and LinkPGCN 1 in
  // 01. Nop is eight zero bytes and still takes a place in the list.
  const struct {
    int list;
    std::vector<std::string> bytes;
  } rows[] = {
      {ScenarioView::kPreCommands, {"20 04 00 00 00 00 00 02", "00 00 00 00 00 00 00 00"}},
      {ScenarioView::kPostCommands, {"30 01 00 00 00 00 00 00"}},
      {ScenarioView::kCellCommands, {"20 04 00 00 00 00 00 01"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.list);
    std::vector<std::string> got;
    for (const ScenarioView::SNavCommandBytes& command : view.GetCommands(Of<PgcHandle>(root), row.list)) {
      // A Nop has zero bytes but still a kind, so a reader must go by the kind, not the bytes, to
      // tell a real command from none.
      EXPECT_NE(command.kind, CMD_NONE);
      got.push_back(Hex(command.bytes));
    }
    EXPECT_EQ(got, row.bytes);
  }
  // A chain without commands gives an empty list, and so does a list number outside the three,
  // here 3.
  EXPECT_TRUE(view.GetCommands(Of<PgcHandle>(audio), ScenarioView::kPreCommands).empty());
  EXPECT_TRUE(view.GetCommands(Of<PgcHandle>(root), 3).empty());
  // The link follows its chain when the chains change places.
  setMenus->MoveChild(audio, 0);
  // Root's first command was written as a link to chain 2, Audio. Moving Audio to the front makes
  // it chain 1, and the last byte changes from 02 to 01 although the command was not set again.
  // The bytes therefore have to be read after the chains have their final order.
  EXPECT_EQ(Hex(view.GetCommands(Of<PgcHandle>(root), ScenarioView::kPreCommands).at(0).bytes),
            "20 04 00 00 00 00 00 01");
}

// The settings of a chain: prohibited user operations as bits, playback,
// links, the parental mask of its title set (none inside a chain block).
TEST_F(ScenarioViewPgc, ChainSettingsLinksAndParentalMask) {
  // Operation n is bit n counted from zero: 0 gives 0x00000001 and 24 gives 0x01000000, together
  // the 0x01000001 expected below.
  ASSERT_TRUE(a->SetUOP(0, 1));
  ASSERT_TRUE(a->SetUOP(24, 1));
  ASSERT_TRUE(a->SetPGPlaybackMode(1, false));
  ASSERT_TRUE(a->SetRepeatTimes(3, false));
  ASSERT_TRUE(a->SetPGCStillTime(255, false));
  // The previous link is left unset on purpose, to show that setting the next and go-up links does
  // not fill it.
  ASSERT_TRUE(a->SetNextPGC(b1));
  ASSERT_TRUE(a->SetGoUpPGC(b3));
  OScenario* scenario = OScenario::GetScenario(database.Get(), false);
  OParentalCountry* japan = scenario->AddParentalCountry(MString(u"Japan"));
  ASSERT_TRUE(japan);
  auto* set = dynamic_cast<OVTS*>(built.titleSets[0].Get());
  // Setting level 6 marks the levels from 6 up to 8. A level's bit is level + 8 counted from one,
  // so these are bits 14, 15 and 16: 0x2000 + 0x4000 + 0x8000 = 0xE000.
  ASSERT_TRUE(set->SetParentalLevel(japan->GetLevel(6)));

  const ScenarioView::SPgcAttributes got = view.GetPgcAttributes(Of<PgcHandle>(a));
  EXPECT_EQ(got.userOperations, 0x01000001u);
  EXPECT_EQ(got.playbackMode, 1);
  EXPECT_EQ(got.repeatTimes, 3);
  EXPECT_EQ(got.stillTime, 255);
  // Levels 6 to 8 of the title set: bits 14 to 16, the high byte first.
  EXPECT_EQ(got.parentalMask, 0xE000);
  EXPECT_EQ(view.GetParentalMask(Of<VideoSpaceHandle>(set)), 0xE000);
  // B1 is in the title set that was just given the mask, yet answers 0 because it is inside the
  // chain block.
  EXPECT_EQ(view.GetPgcAttributes(Of<PgcHandle>(b1)).parentalMask, 0);
  EXPECT_EQ(NameOf(view.GetLinkedPgc(Of<PgcHandle>(a), ScenarioView::kNextPgc)), "B1");
  EXPECT_EQ(NameOf(view.GetLinkedPgc(Of<PgcHandle>(a), ScenarioView::kPrevPgc)), "-");
  EXPECT_EQ(NameOf(view.GetLinkedPgc(Of<PgcHandle>(a), ScenarioView::kGoUpPgc)), "B3");
  // A link kind the view does not know gives an empty handle, the same answer as a link that is
  // not set.
  EXPECT_EQ(NameOf(view.GetLinkedPgc(Of<PgcHandle>(a), 7)), "-");
  EXPECT_EQ(view.GetName(view.GetTrackOfPgc(Of<PgcHandle>(a))), "Movie");
  // B2 has no content, so there is no scene to lead to a track.
  EXPECT_FALSE(view.GetTrackOfPgc(Of<PgcHandle>(b2)));
}

// The cells of chain A in playing order, the cell block's two cells one by
// one.
TEST_F(ScenarioViewPgc, CellsInPlayingOrder) {
  // Each setting is made on one cell, so the rows also show that it does not spill over to a
  // neighbour.
  ASSERT_TRUE(c1->SetCellStillTime(10, false));
  ASSERT_TRUE(c2->SetSeamlessFlag(2, false));
  ASSERT_TRUE(c2->SetCellCommand(1, false));
  // The view hands out cells per program, so playing order comes from walking the programs in
  // order and the cells inside each.
  std::vector<CellHandle> cells;
  for (ProgramHandle program : view.GetPrograms(Of<PgcHandle>(a)))
    for (CellHandle cell : view.GetCells(program)) cells.push_back(cell);
  // Two plain cells and the two of the cell block. This must stop the test on failure, since the
  // cells are used by index below and the table has four rows.
  ASSERT_EQ(cells.size(), 4u);
  // The block's cells have no linked scene, hence "(none)", but they do exist: the last row's
  // previous cell is "(none)" and not the "-" of the first row. Both report the block's two
  // angles, where a plain cell reports one.
  const struct {
    const char* scene;
    const char* previous;
    bool inBlock;
    int blockMode;
    int angles;
    int seamlessFlag;
    int stillTime;
    int command;
    int seconds;
    int connection;
  } rows[] = {
      // The first cell joins nothing; the second follows it on its track.
      {"Opening", "-", false, 0, 1, 0, 10, 0, 10, 1},
      {"Middle", "Opening", false, 0, 1, 2, 0, 1, 0, 2},
      {"(none)", "Middle", true, 1, 2, 0, 0, 0, 0, 1},
      {"(none)", "(none)", true, 1, 2, 0, 0, 0, 0, 1},
  };
  for (size_t i = 0; i < cells.size(); ++i) {
    SCOPED_TRACE(i);
    const ScenarioView::SCellAttributes got = view.GetCellAttributes(cells[i]);
    EXPECT_EQ(NameOf(cells[i]), rows[i].scene);
    EXPECT_EQ(NameOf(view.GetPreviousCell(cells[i])), rows[i].previous);
    EXPECT_EQ(got.inBlock, rows[i].inBlock);
    EXPECT_EQ(got.blockMode, rows[i].blockMode);
    EXPECT_EQ(view.GetCellBlockAngles(cells[i]), rows[i].angles);
    EXPECT_EQ(got.seamlessFlag, rows[i].seamlessFlag);
    EXPECT_EQ(got.stillTime, rows[i].stillTime);
    EXPECT_EQ(got.commandNumber, rows[i].command);
    EXPECT_EQ(got.duration.seconds, rows[i].seconds);
    // The frame type is 3 even for the block's cells, which have no scene and a duration of 0
    // seconds.
    EXPECT_EQ(got.duration.frameType, 3);
    EXPECT_EQ(got.connectionKind, rows[i].connection);
  }
  // Two scenes of one track in order are adjacent; their track joins.
  EXPECT_TRUE(view.IsLogicallyAdjacent(cells[1], cells[0]));
  // The order of the arguments matters: the later cell comes first, then the one before it.
  // Swapped, the same pair is not adjacent.
  EXPECT_FALSE(view.IsLogicallyAdjacent(cells[0], cells[1]));
  EXPECT_TRUE(view.HasSeamlessConnectivity(cells[1], cells[0]));
  // An empty handle for the previous cell, as the first cell of a chain has, counts as not
  // seamless.
  EXPECT_FALSE(view.HasSeamlessConnectivity(cells[0], CellHandle{}));
}

// Menu languages, their chains and entry chains; a title set language
// answers no title menu.
TEST_F(ScenarioViewPgc, LanguagesAndEntryChains) {
  ASSERT_TRUE(root->SetMenuID(3, true));
  ASSERT_TRUE(audio->SetMenuID(5, true));
  ASSERT_TRUE(titleMenu->SetMenuID(2, true));
  auto* language = dynamic_cast<OLanguage*>(setMenus);
  // Renaming the language changes its name and the symbol derived from it, French giving fr, while
  // the element name stays Menu_1.
  ASSERT_TRUE(language->SetLanguageName(MString(u"French"), true, false));
  const VideoSpaceHandle manager = view.GetVideoManager();
  const VideoSpaceHandle set = view.GetTitleSets().at(0);
  // Both size checks stop the test before the table below takes element 0 of each list.
  ASSERT_EQ(view.GetLanguages(manager).size(), 1u);
  const std::vector<LanguageHandle> setLanguages = view.GetLanguages(set);
  ASSERT_EQ(setLanguages.size(), 1u);
  const ScenarioView::SLanguageInfo info = view.GetLanguageInfo(setLanguages[0]);
  EXPECT_EQ(info.name, "French");
  EXPECT_EQ(info.elementName, "Menu_1");
  EXPECT_EQ(info.symbol, "fr");
  std::vector<std::string> chains;
  for (PgcHandle pgc : view.GetLanguagePgcs(setLanguages[0])) chains.push_back(view.GetName(pgc));
  EXPECT_EQ(chains, (std::vector<std::string>{"Root", "Audio"}));
  // The kinds use the same numbers as the menu IDs set above. A lookup stays inside its own
  // language: kind 3 is Root in the title set's language but nothing in the video manager's. Kind
  // 7 was given to no chain and also answers none.
  const struct {
    LanguageHandle language;
    int kind;
    const char* entry;
  } rows[] = {
      {view.GetLanguages(manager)[0], 2, "TitleMenu"},
      {view.GetLanguages(manager)[0], 3, "-"},
      {setLanguages[0], 2, "-"},
      {setLanguages[0], 3, "Root"},
      {setLanguages[0], 5, "Audio"},
      {setLanguages[0], 7, "-"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    EXPECT_EQ(NameOf(view.GetEntryPgc(row.language, row.kind)), row.entry);
  }
}

// Title numbers over the disc, parts of title, prohibitions.
TEST_F(ScenarioViewPgc, TitlesAndPartsOfTitle) {
  auto* first = dynamic_cast<OTitle*>(title);
  // This prohibits chapter search and play for the first title alone; the checks at the end expect
  // title and time play to stay allowed, and the second title to be unaffected.
  ASSERT_TRUE(first->SetUOP1(1));
  // Program 2 is added before program 1, so the expected list shows that parts keep the order they
  // were added in, not the order of the programs in the chain.
  ASSERT_TRUE(first->AddPTT(a->GetProgramByNumber(2), false));
  ASSERT_TRUE(first->AddPTT(a->GetProgramByNumber(1), false));
  const std::vector<TitleHandle> titles = view.GetTitles(view.GetTitleSets().at(0));
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(view.GetTitleNumber(titles[0]), 1);
  EXPECT_EQ(view.GetTitleNumber(titles[1]), 2);
  EXPECT_EQ(view.GetPttCount(titles[0]), 2);
  // Each part is traced back to its chain through GetPgcOfProgram, so the texts check that way
  // back as well as the order.
  std::vector<std::string> parts;
  for (ProgramHandle program : view.GetPartsOfTitle(titles[0]))
    parts.push_back(view.GetName(program) + " of " + view.GetName(view.GetPgcOfProgram(program)));
  EXPECT_EQ(parts, (std::vector<std::string>{"A-pg2 of A", "A-pg1 of A"}));
  EXPECT_FALSE(view.IsTitleOrTimePlayProhibited(titles[0]));
  EXPECT_TRUE(view.IsChapterSearchOrPlayProhibited(titles[0]));
  EXPECT_FALSE(view.IsChapterSearchOrPlayProhibited(titles[1]));
  EXPECT_FALSE(view.IsOneSequentialPgc(titles[0]));
}

// Countries in the scenario's order with their symbols, and the bit of
// a level (level + 8) for the video manager and a title set.
TEST_F(ScenarioViewPgc, ParentalCountriesAndLevelBits) {
  OScenario* scenario = OScenario::GetScenario(database.Get(), false);
  ASSERT_TRUE(scenario->AddParentalCountry(MString(u"Japan")));
  ASSERT_TRUE(scenario->AddParentalCountry(MString(u"United States")));
  std::vector<std::string> countries;
  for (ParentalCountryHandle country : view.GetParentalCountries())
    countries.push_back(view.GetName(country) + "/" + view.GetCountrySymbol(country));
  // The project already has one country before the test adds two, so Japan is at 1 and United
  // States at 2. The size check guards those indexes.
  ASSERT_EQ(countries.size(), 3u);
  EXPECT_EQ(countries[1], "Japan/JP");
  EXPECT_EQ(countries[2], "United States/US");
  // The handle is copied out of a temporary list, so it stays usable after the list is gone.
  const ParentalCountryHandle japan = view.GetParentalCountries()[1];
  const VideoSpaceHandle set = view.GetTitleSets().at(0);
  // Level 1 gives bit 9 and level 8 gives bit 16. Levels 0 and 9 lie just outside the range and
  // give 0, which no valid level does.
  const struct {
    int level;
    int bit;
  } rows[] = {{1, 9}, {8, 16}, {0, 0}, {9, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.level);
    EXPECT_EQ(view.GetParentalIdBit(japan, row.level), row.bit);
    EXPECT_EQ(view.GetParentalIdBitForVts(japan, row.level, set), row.bit);
  }
  // Without a title set the answer is 0 even for a level that is valid.
  EXPECT_EQ(view.GetParentalIdBitForVts(japan, 1, VideoSpaceHandle{}), 0);
}

// The palette of the first cell's scene, the project's default without
// one; sixteen colours.
TEST_F(ScenarioViewPgc, ChainPaletteIsTheDefaultWithoutAScenePalette) {
  // B2 has no content and so no first scene whose palette could be used.
  const std::vector<ScenarioView::SPaletteColor> palette = view.GetColorPalette(Of<PgcHandle>(b2));
  ASSERT_EQ(palette.size(), 16u);
  // Comparing with the project's own default palette, not with fixed numbers, keeps this test
  // right if the default colours change.
  OColorPalette* defaults = OColorPalette::GetDefaultPalette(database.Get());
  for (int n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    ORGBColor* colour = defaults->GetColor(n);
    EXPECT_EQ(palette[n].y, colour->GetY());
    EXPECT_EQ(palette[n].cr, colour->GetCr());
    EXPECT_EQ(palette[n].cb, colour->GetCb());
  }
}

// Story scenes and their main scene; still tracks by class (a still menu
// track is a still show track too).
TEST_F(ScenarioViewPgc, StoryScenesAndStillTracks) {
  auto* movie = dynamic_cast<OVideoTrack*>(opening->GetTrack());
  ASSERT_NE(movie, nullptr);
  // The story is made on the movie track first, because the story scene is added to both Opening
  // and that story. From here on Opening counts as a scene with stories.
  OStoryScene* story = Keep(dmAddStoryScene(opening, Keep(dmAddStory(movie, 1)), u"Opening-story"));
  ASSERT_NE(story, nullptr);
  // A scene that is not a story scene is its own main scene, whether or not it has stories; the
  // story scene leads back to Opening.
  const struct {
    OSceneAbstract* scene;
    int kind;
    const char* main;
  } scenes[] = {
      {opening, ScenarioView::kSceneWithStories, "Opening"},
      {story, ScenarioView::kStoryScene, "Opening"},
      {middle, ScenarioView::kPlainScene, "Middle"},
  };
  for (const auto& row : scenes) {
    SCOPED_TRACE(row.main);
    EXPECT_EQ(view.GetStoryKind(Of<SceneHandle>(row.scene)), row.kind);
    EXPECT_EQ(view.GetName(view.GetMainScene(Of<SceneHandle>(row.scene))), row.main);
    EXPECT_FALSE(view.IsLayer1StartScene(Of<SceneHandle>(row.scene)));
  }

  auto* folder = Keep(OTrackGroup::Create());
  // The folder enters the database before the tracks are added to it; the handles below carry just
  // an object ID for the view to find each track by.
  ooObj::InsertIntoDatabase(database.Get(), folder);
  const struct {
    ooObj* track;
    bool stillMenu;
    bool stillShow;
  } tracks[] = {
      {movie, false, false},
      {Keep(dmAddTrack<OTrack>(folder, kOStillShowTrackClassId, u"Show")), false, true},
      {Keep(dmAddTrack<OTrack>(folder, kOStillMenuTrackClassId, u"StillMenu")), true, true},
  };
  for (const auto& row : tracks) {
    const TrackHandle track = Of<TrackHandle>(row.track);
    SCOPED_TRACE(view.GetName(track));
    EXPECT_EQ(view.IsStillMenuTrack(track), row.stillMenu);
    EXPECT_EQ(view.IsStillShowTrack(track), row.stillShow);
  }
}

// A title's command-use answers by place, its availability flags, and the
// chain's decoding stream numbers (stream n plays n until set otherwise).
TEST_F(ScenarioViewPgc, TitleCommandUseAvailabilityAndDecodingStreams) {
  // The jump is put in chain A's cell commands, while the view is asked about the whole title, so
  // it has to look through the title's chains.
  C_NVCommandList cells;
  C_NVCommand jump;
  ASSERT_EQ(jump.ConvertFromStr(u"JumpTT 2"), 0);
  cells.AddList(jump);
  ASSERT_TRUE(a->SetCellCommands(cells, true));
  auto* first = dynamic_cast<OTitle*>(title);
  // Custom flags: the title's own count of streams (none here) leaves
  // every flag clear; streams 1 and 2 are made available.
  ASSERT_TRUE(first->SetAudioAvailabilityFlagPolicy(1));
  // The data model counts audio streams from 0 here, so indexes 0 and 1 set bits 0 and 1, the 0x03
  // expected below.
  first->SetAudioStreamAvailable(0, true);
  first->SetAudioStreamAvailable(1, true);
  const TitleHandle handle = Of<TitleHandle>(title);
  const bool places[] = {true, true, false, true};
  for (int place = 0; place < 4; ++place)
    EXPECT_EQ(view.HasJumpLinkCall(handle, place), places[place]) << place;
  EXPECT_FALSE(view.HasJumpLinkCall(Of<TitleHandle>(secondTitle), 0));
  // Places run from 0 to 3; one beyond them answers false.
  EXPECT_FALSE(view.HasJumpLinkCall(handle, 4));

  // The flags were set on the title but are read through B1, one of its chains. The sub-picture
  // flags were not touched and have each bit set.
  const ScenarioView::SStreamAvailability available = view.GetStreamAvailability(Of<PgcHandle>(b1));
  EXPECT_EQ(available.audioPolicy, 1);
  EXPECT_EQ(available.audioFlags, 0x03u);
  EXPECT_EQ(available.subPictureFlags, 0xFFFFFFFFu);
  // Root is a menu chain, so the title's custom audio flags do not reach it.
  const ScenarioView::SStreamAvailability menu = view.GetStreamAvailability(Of<PgcHandle>(root));
  EXPECT_EQ(menu.audioFlags, 0u);
  EXPECT_EQ(menu.titleSetSubPictureStreams, 1);

  EXPECT_EQ(view.GetAudioDecodingStream(Of<PgcHandle>(a), 3), 3);
  EXPECT_EQ(view.GetSubPictureDecodingStream(Of<PgcHandle>(a), 5, 1), 5);
  // A display mode or stream out of range gives 0. That is also what stream 0 answers when it
  // plays itself, so a caller cannot take 0 as a sign of an error.
  EXPECT_EQ(view.GetSubPictureDecodingStream(Of<PgcHandle>(a), 5, 9), 0);
  EXPECT_EQ(view.GetAudioDecodingStream(Of<PgcHandle>(a), 8), 0);
}

// The video manager's letterbox setting and the project's default video
// standard.
TEST_F(ScenarioViewPgc, VideoManagerSettings) {
  const VideoSpaceHandle manager = view.GetVideoManager();
  EXPECT_EQ(view.GetSourcePictureLetterboxed(manager), 0);
  ASSERT_TRUE(OVideoMgr::GetVideoManagerOf(database.Get())->SetSourcePictureLetterboxed(1));
  // The view was made before the setting changed and still gives the new value, so it reads the
  // project at each call here.
  EXPECT_EQ(view.GetSourcePictureLetterboxed(manager), 1);
  // The setting is the video manager's own; the title set still answers 0.
  EXPECT_EQ(view.GetSourcePictureLetterboxed(view.GetTitleSets().at(0)), 0);
  // 0 stands for NTSC, the standard a project has until it is set otherwise.
  EXPECT_EQ(view.GetDefaultVideoStandard(), 0);
}

// The disc information as the video manager's table reads it (texts in
// UTF-8).
TEST_F(ScenarioViewPgc, DiscSettings) {
  ODiscInfo* disc = ODiscInfo::GetDiscInfo(database.Get());
  ASSERT_NE(disc, nullptr);
  ASSERT_TRUE(disc->SetNumberOfVolumes(3));
  ASSERT_TRUE(disc->SetVolumeNumber(2));
  // The accented letter is one UTF-16 unit, U+00E9, and becomes the two bytes C3 A9 in the view's
  // UTF-8 text.
  ASSERT_TRUE(disc->SetProviderID(u"Prov\u00e9"));
  ASSERT_TRUE(disc->SetPosCode(u"POS1"));
  // Regions count from 1 in the data model but from 0 in the view's array, so regions 2 and 8
  // appear at indexes 1 and 7.
  ASSERT_TRUE(disc->SetRegionalCode(2, 1));
  ASSERT_TRUE(disc->SetRegionalCode(8, 1));
  const ScenarioView::SDiscSettings got = view.GetDiscSettings();
  EXPECT_EQ(got.volumes, 3);
  EXPECT_EQ(got.volumeNumber, 2);
  // The side is not set by this test, so it is compared with what the disc information itself
  // answers.
  EXPECT_EQ(got.side, disc->GetDiscSide());
  EXPECT_EQ(got.providerId, "Prov\xC3\xA9");
  EXPECT_EQ(got.posCode, "POS1");
  EXPECT_EQ(std::vector<int>(got.regionalCodes, got.regionalCodes + 8),
            (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 1}));
}
