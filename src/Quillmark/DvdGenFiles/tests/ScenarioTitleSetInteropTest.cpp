// A title set uploaded from a scripted scenario over VOBs from the
// multiplexer (chains, parts of title, menu language units, time maps)
// and written by the generator is judged by libdvdread: it opens without
// a failed check, and its chains, cells, parts of title, language units
// and time maps equal what the scenario asks for; with a video manager
// beside it lsdvd lists each title, chapter and cell with its scenes'
// length, each chapter at its program's first cell. A two-angle block
// reads back with its block bits and each angle's last VOB unit.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#ifdef QM_NO_DVDREAD

namespace {

TEST(ScenarioTitleSetInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <dvdread/ifo_read.h>

#include <set>

#include "MuxProfileGuard.h"
#include "NavPackJudge.h"
#include "DvdGenFiles.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "MapEntryTab.h"
#include "VmgInfo.h"
#include "VmgInfoMgrTab.h"
#include "VobUnit.h"
#include "support/FakeScenarioView.h"
#include "support/IfoTableBuilder.h"
#include "support/MuxedVobSets.h"
#include "support/ReaderChecks.h"
#include "support/VmgBuilder.h"

namespace {

using gentest::FakeScenario;
using gentest::FakeScenarioView;
using View = ScenarioView;

constexpr char kTitleSetLsdvd[] = "/usr/bin/lsdvd";

// The frames of the scene's VOB units.
int SceneFrames(const C_VobSet& set, const std::string& scene) {
  int frames = 0;
  for (C_VobUnit* unit = set.GetFirstUnit(); unit; unit = unit->Next())
    if (unit->record.sceneName == scene) frames += unit->GetFrame();
  return frames;
}

View::SCellDuration Duration(int frames) { return {0, frames / 1800, frames / 30 % 60, frames % 30, 3}; }

View::SNavCommandBytes Bytes(const gentest::Command& c) {
  View::SNavCommandBytes command;
  command.kind = 11;
  std::copy(c.begin(), c.end(), command.bytes);
  return command;
}

bool NavPackAt(const std::string& vobs, uint32_t sector) {
  if ((static_cast<size_t>(sector) + 1) * 2048 > vobs.size()) return false;
  return navjudge::IsNavPack(reinterpret_cast<const uint8_t*>(vobs.data()) +
                             static_cast<size_t>(sector) * 2048);
}

class ScenarioTitleSetInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    run.fsList.SetFile(std::make_unique<gentest::MemoryFile>());
    for (CDvdGenFilesCommon* o : std::initializer_list<CDvdGenFilesCommon*>{&titles, &menus, &vts})
      o->SetRun(&run);
  }

  // Two titles over tracks a (scenes a_1, a_2) and b (b_1); menus in
  // English (root and part-of-title menus) and German (root) over track m.
  FakeScenario Scenario() {
    FakeScenario s;
    s.titleSets = {{"VTS A", {{"T1", {{"P1", {{"a_1"}, {"a_2"}}}}}, {"T2", {{"P2", {{"b_1"}}}}}}}};
    FakeScenario::Track a;
    a.name = "a";
    a.scenes = {"a_1", "a_2"};
    FakeScenario::Track b = a;
    b.name = "b";
    b.scenes = {"b_1"};
    FakeScenario::Track m = a;
    m.name = "m";
    m.scenes = {"m_1", "m_2"};
    m.domain = kDomainVtsMenu;
    m.audioStreams = 0;
    s.tracks = {a, b, m};
    for (const char* scene : {"a_1", "a_2", "b_1"})
      s.cellInfo[scene].duration = Duration(SceneFrames(titles, scene));
    for (const char* scene : {"m_1", "m_2"}) s.cellInfo[scene].duration = Duration(SceneFrames(menus, scene));
    s.cellInfo["a_1"].commandNumber = 1;
    FakeScenario::PgcInfo& p1 = s.pgcInfo["P1"];
    p1.attributes.menuId = 1;
    p1.attributes.userOperations = 0x3;
    p1.next = "P2";
    for (int i = 0; i < 16; ++i) p1.palette.push_back({16 + 10 * i, 128, 128 - i});
    p1.commands[View::kPreCommands] = {Bytes(kPre)};
    p1.commands[View::kPostCommands] = {Bytes(kPost)};
    p1.commands[View::kCellCommands] = {Bytes(kCell)};
    FakeScenario::PgcInfo& p2 = s.pgcInfo["P2"];
    p2.attributes.menuId = 1;
    p2.attributes.domainPosition = 2;
    p2.previous = "P1";
    s.pgcInfo["Root"].attributes.menuId = 3;
    s.pgcInfo["Chapters"].attributes.menuId = 7;
    s.pgcInfo["RootDE"].attributes.menuId = 3;
    FakeScenario::Language english;
    english.info = {"English", "Lang_en", "en"};
    english.pgcs = {{"Root", {{"m_1"}}}, {"Chapters", {{"m_2"}}}};
    english.entryPgcs = {{3, "Root"}, {7, "Chapters"}};
    FakeScenario::Language german;
    german.info = {"German", "Lang_de", "de"};
    german.pgcs = {{"RootDE", {{"m_1"}}}};
    german.entryPgcs = {{3, "RootDE"}};
    s.languages = {english, german};
    return s;
  }

  // The title chains as the scenario asks for them.
  gentest::PgcSpec Expected(const std::string& name, const std::vector<std::string>& scenes, int number) {
    gentest::PgcSpec spec = gentest::ChainOverScenes(titles, name, scenes);
    spec.category = 0x80000000u | static_cast<uint32_t>(number) << 24;
    int total = 0;
    for (gentest::CellSpec& cell : spec.cells) {
      const int frames = SceneFrames(titles, cell.name);
      cell.time = gentest::TimeOfFrames(frames, C_TMAP::kNtsc);
      total += frames;
    }
    spec.time = gentest::TimeOfFrames(total, C_TMAP::kNtsc);
    // The tracks carry one audio stream and no sub-picture: only the audio
    // stream is available.
    spec.audioControl = {0x8000};
    spec.subpictureControl = {0};
    return spec;
  }

  void TearDown() override {
    if (read) ifoClose(read);
    if (dvd) DVDClose(dvd);
  }

  // Writes VIDEO_TS (the video manager too when given) and opens the
  // title set's IFO with libdvdread, which must report no failed check.
  void WriteAndOpen(C_VmgInfo* vmg) {
    ASSERT_EQ(::mkdir(folder.File("VIDEO_TS").c_str(), 0700), 0);
    CDvdGenFiles gen;
    gen.SetRun(&run);
    gen.dvdRoot = folder.Path();
    if (vmg) {
      ASSERT_GE(gen.WriteVMG(vmg), 0);
    }
    ASSERT_GT(gen.WriteVTS(&vts, 1), 0);
    dvd = DVDOpen2(&log, &log.logger, folder.Path().c_str());
    ASSERT_NE(dvd, nullptr);
    read = ifoOpen(dvd, 1);
    ASSERT_NE(read, nullptr) << log.All();
    EXPECT_FALSE(log.Failed()) << log.All();
  }

  // The video, audio and sub-picture attributes of the set's titles and
  // menus.
  void FillAttributes() {
    unsigned char* mat = vts.GetMgrTab().GetImage();
    mat[C_VtsInfoMgrTab::kVtsVAtr] = 0x40;
    mat[C_VtsInfoMgrTab::kVtsmVAtr] = 0x40;
    mat[C_VtsInfoMgrTab::kVtsAstNs + 1] = 1;
    const unsigned char audio[8] = {0x04, 0x01, 'e', 'n', 0, 0, 0, 0};
    std::copy(audio, audio + 8, mat + C_VtsInfoMgrTab::kVtsAstAtr);
    mat[C_VtsInfoMgrTab::kVtsSpstNs + 1] = 1;
    const unsigned char subpicture[6] = {0x01, 0x00, 'e', 'n', 0, 0};
    std::copy(subpicture, subpicture + 6, mat + C_VtsInfoMgrTab::kVtsSpstAtr);
  }

  static constexpr gentest::Command kPre = {0x71, 0x00, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00};
  static constexpr gentest::Command kPost = {0x20, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02};
  static constexpr gentest::Command kCell = {0x20, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};

  ProfileGuard profile;
  filetest::TempFolder folder;
  gentest::MuxedTracks tracks{folder};
  CGenFilesRun run;
  C_VobSet titles{"vts01_title"};
  C_VobSet menus{"vts01_menu"};
  C_VtsInfo vts{"VTS 1"};
  gentest::ReaderLog log;
  dvd_reader_t* dvd = nullptr;
  ifo_handle_t* read = nullptr;
};

TEST_F(ScenarioTitleSetInterop, UploadedSetReadBack) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kTitleSetLsdvd), "lsdvd");
  ASSERT_EQ(tracks.Add(titles, "a", muxrun::kNtsc, 90, {0, 45}), "");
  ASSERT_EQ(tracks.Add(titles, "b", muxrun::kNtsc, 45, {0}), "");
  ASSERT_EQ(tracks.Add(menus, "m", muxrun::kNtsc, 60, {0, 30}), "");
  titles.audioStreams = 1;
  auto view = std::make_shared<FakeScenarioView>(Scenario());
  run.view = view.get();
  const VideoSpaceHandle set = view->GetTitleSets().at(0);

  // The uploads of the title set's navigation tables.
  filetest::MessageLog messages;
  vts.SetTitleVobSet(&titles);
  vts.SetMenuVobSet(&menus);
  vts.GetPttTab().CopyCommon(vts);
  ASSERT_EQ(vts.GetPttTab().UploadFromDB(set), 0);
  vts.GetPgcInfoTab()->CopyCommon(vts);
  ASSERT_EQ(vts.GetPgcInfoTab()->UploadFromDB(3, set, {}, &titles, nullptr, 0, 0), 2);
  auto* menuTable = new C_MenuPgciUnitTab;
  vts.SetMenuPgciUnitTab(menuTable);
  menuTable->CopyCommon(vts);
  ASSERT_EQ(menuTable->UploadFromDB(set, &menus, nullptr), 2);
  auto* maps = new C_TMAPTabInfo;
  vts.SetTMapTab(maps);
  maps->CopyCommon(vts);
  ASSERT_EQ(maps->UploadFromDB(set, &titles, nullptr), 0);
  FillAttributes();
  ASSERT_EQ(vts.LayoutIt(), 0);
  // A video manager of the two titles, for lsdvd.
  C_VmgInfo vmg;
  vmg.SetRun(&run);
  auto vmgMat = std::make_unique<C_VmgInfoMgrTab>();
  vmgMat->CopyCommon(vmg);
  vmgMat->SetFirstPlay(gentest::FirstPlayChain(vmg, {gentest::Command{0x30, 0x02, 0, 0, 0, 1, 0, 0}}));
  vmgMat->SetVolumeInfo(1, 1, 1);
  vmgMat->SetVtsCount(1);
  vmgMat->SetProviderId("QUILLMARK");
  vmgMat->SetField16(C_VmgInfoMgrTab::kVmgmSpstNs, 0);
  vmg.SetVmgiMat(std::move(vmgMat));
  vmg.SetTitleSearchPointers(gentest::MakeTitles(vmg, {{1, 1, 2, 1, 0x00, 0}, {1, 2, 1, 1, 0x00, 0}}));
  vmg.GetTitleSearchPointers()->SetVtsList(&vts);
  vmg.SetVtsAttributes(gentest::MakeAttributes(vmg, {&vts.GetMgrTab()}));
  ASSERT_EQ(vmg.LayoutIt(), 0);
  ASSERT_NO_FATAL_FAILURE(WriteAndOpen(&vmg));
  for (const std::string& m : messages.messages) EXPECT_EQ(m.rfind("I:", 0), 0u) << m;

  // The title chains.
  ASSERT_NE(read->vts_pgcit, nullptr);
  ASSERT_EQ(read->vts_pgcit->nr_of_pgci_srp, 2);
  gentest::PgcSpec p1 = Expected("P1", {"a_1", "a_2"}, 1);
  p1.next = 2;
  for (int i = 0; i < 16; ++i) p1.colors.push_back({16 + 10 * i, 128, 128 - i});
  p1.pre = {kPre};
  p1.post = {kPost};
  p1.cellCommands = {kCell};
  p1.programs = {1, 2};
  p1.cells[0].category |= 1;  // its cell command
  gentest::PgcSpec p2 = Expected("P2", {"b_1"}, 2);
  p2.previous = 1;
  p2.colors.assign(16, {16, 128, 128});  // the project's default palette
  const std::string vobs = filetest::ReadAll(folder.File("VIDEO_TS/VTS_01_1.VOB"));
  int chain = 0;
  for (const gentest::PgcSpec* spec : {&p1, &p2}) {
    SCOPED_TRACE(spec->name);
    const pgc_t& pgc = *read->vts_pgcit->pgci_srp[chain].pgc;
    EXPECT_EQ(read->vts_pgcit->pgci_srp[chain].entry_id, spec->category >> 24);
    gentest::ExpectChain(pgc, *spec);
    EXPECT_EQ(pgc.prohibited_ops.title_or_time_play, chain == 0 ? 1u : 0u);
    EXPECT_EQ(pgc.prohibited_ops.chapter_search_or_play, chain == 0 ? 1u : 0u);
    EXPECT_EQ(pgc.playback_time.second, spec->time[2]);
    for (int n = 0; n < pgc.nr_of_cells; ++n) {
      EXPECT_EQ(pgc.cell_playback[n].stc_discontinuity, 1u);
      EXPECT_EQ(pgc.cell_playback[n].seamless_play, 0u);
      EXPECT_EQ(pgc.cell_playback[n].playback_time.second, spec->cells[n].time[2]);
      EXPECT_EQ(pgc.cell_playback[n].playback_time.frame_u, spec->cells[n].time[3]);
      EXPECT_TRUE(NavPackAt(vobs, pgc.cell_playback[n].first_sector));
      EXPECT_TRUE(NavPackAt(vobs, pgc.cell_playback[n].last_vobu_start_sector));
    }
    ++chain;
  }

  // Parts of title: one per program of each title's chain.
  ASSERT_NE(read->vts_ptt_srpt, nullptr);
  ASSERT_EQ(read->vts_ptt_srpt->nr_of_srpts, 2);
  ASSERT_EQ(read->vts_ptt_srpt->title[0].nr_of_ptts, 2);
  EXPECT_EQ(read->vts_ptt_srpt->title[0].ptt[1].pgcn, 1);
  EXPECT_EQ(read->vts_ptt_srpt->title[0].ptt[1].pgn, 2);
  ASSERT_EQ(read->vts_ptt_srpt->title[1].nr_of_ptts, 1);
  EXPECT_EQ(read->vts_ptt_srpt->title[1].ptt[0].pgcn, 2);
  EXPECT_EQ(read->vts_ptt_srpt->title[1].ptt[0].pgn, 1);

  // The menu language units.
  ASSERT_NE(read->pgci_ut, nullptr);
  ASSERT_EQ(read->pgci_ut->nr_of_lus, 2);
  EXPECT_EQ(read->pgci_ut->lu[0].lang_code, 'e' << 8 | 'n');
  EXPECT_EQ(read->pgci_ut->lu[0].exists, 0x88);
  EXPECT_EQ(read->pgci_ut->lu[1].lang_code, 'd' << 8 | 'e');
  EXPECT_EQ(read->pgci_ut->lu[1].exists, 0x80);
  ASSERT_EQ(read->pgci_ut->lu[0].pgcit->nr_of_pgci_srp, 2);
  EXPECT_EQ(read->pgci_ut->lu[0].pgcit->pgci_srp[0].entry_id, 0x83);
  EXPECT_EQ(read->pgci_ut->lu[0].pgcit->pgci_srp[1].entry_id, 0x87);
  const std::string menuVobs = filetest::ReadAll(folder.File("VIDEO_TS/VTS_01_0.VOB"));
  const pgc_t& root = *read->pgci_ut->lu[0].pgcit->pgci_srp[0].pgc;
  ASSERT_EQ(root.nr_of_cells, 1);
  EXPECT_TRUE(NavPackAt(menuVobs, root.cell_playback[0].first_sector));

  // The time maps: one per chain, entries on VOB unit starts, the last
  // with the discontinuity flag.
  if (!read->vts_tmapt) {
    ASSERT_EQ(ifoRead_VTS_TMAPT(read), 1);
  }
  ASSERT_EQ(read->vts_tmapt->nr_of_tmaps, 2);
  const vts_tmap_t& tmap = read->vts_tmapt->tmap[0];
  EXPECT_EQ(tmap.tmu, 1);
  ASSERT_EQ(tmap.nr_of_entries, 2);
  std::set<uint32_t> starts;
  for (C_VobUnit* u = titles.GetFirstUnit(); u; u = u->Next()) starts.insert(u->record.firstSector);
  for (int e = 0; e < tmap.nr_of_entries; ++e) {
    EXPECT_EQ(starts.count(tmap.map_ent[e] & 0x7FFFFFFFu), 1u) << e;
    EXPECT_TRUE(NavPackAt(vobs, tmap.map_ent[e] & 0x7FFFFFFFu)) << e;
  }
  EXPECT_NE(tmap.map_ent[1] & 0x80000000u, 0u);
  EXPECT_EQ(read->vts_tmapt->tmap[1].nr_of_entries, 0);

  // lsdvd: each title and its chapters and cells last as long as their
  // scenes.
  const std::string xml = filetest::RunAndCapture({kTitleSetLsdvd, "-x", "-Ox", folder.Path()});
  ASSERT_NE(xml.find("<lsdvd>"), std::string::npos) << xml;
  const auto count = [&](const std::string& text) {
    size_t n = 0;
    for (size_t at = xml.find(text); at != std::string::npos; at = xml.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<track>"), 2u) << xml;
  EXPECT_EQ(count("<chapter>"), 3u) << xml;
  EXPECT_EQ(count("<cell>"), 3u) << xml;
  // Each chapter starts at its program's first cell.
  EXPECT_EQ(count("<startcell>1</startcell>"), 2u) << xml;
  EXPECT_EQ(count("<startcell>2</startcell>"), 1u) << xml;
  // The lengths in listing order: each title, its chapters, its cells
  // (lsdvd counts the frames at 29.97 a second).
  std::vector<double> lengths;
  for (size_t at = xml.find("<length>"); at != std::string::npos; at = xml.find("<length>", at + 1))
    lengths.push_back(std::stod(xml.substr(at + 8)));
  const auto time = [&](const std::string& scene) { return SceneFrames(titles, scene) / 30.0; };
  const std::vector<double> expected = {time("a_1") + time("a_2"),
                                        time("a_1"),
                                        time("a_2"),
                                        time("a_1"),
                                        time("a_2"),
                                        time("b_1"),
                                        time("b_1"),
                                        time("b_1")};
  ASSERT_EQ(lengths.size(), expected.size()) << xml;
  for (size_t i = 0; i < lengths.size(); ++i) EXPECT_NEAR(lengths[i], expected[i], 0.005) << i;
}

// A title of one two-angle block over a multiplexed track whose out list
// is rewritten as interleaved units of the block's scene, two VOB units
// per ILVU alternating between angle 0 (cell 1) and angle 1 (cell 2).
TEST_F(ScenarioTitleSetInterop, AngleBlockReadBack) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  std::string dir;
  ASSERT_EQ(tracks.Mux(titles, "g", muxrun::kNtsc, 120, {0}, &dir), "");
  std::string text = gentest::kHeader;
  int unit = 0;
  int frames = 0;
  int anglesFrames[2] = {};
  uint32_t lastStart[2] = {}, lastEnd[2] = {};
  for (const auto& row : muxrun::Rows(filetest::ReadAll(dir + "/out.lst"))) {
    if (row.empty() || row[0] != "VOBU") continue;
    const int angle = unit / 2 % 2;
    text += gentest::Row("VOBU", unit + 1, std::stoi(row[2]), std::stoi(row[3]), "ILV", 1, angle + 1, "ang",
                         "track", angle, std::stoi(row[10]));
    anglesFrames[angle] += std::stoi(row[10]);
    if (angle == 0) frames += std::stoi(row[10]);
    lastStart[angle] = static_cast<uint32_t>(std::stoi(row[2]));
    lastEnd[angle] = static_cast<uint32_t>(std::stoi(row[3]));
    ++unit;
  }
  ASSERT_EQ(unit % 4, 0) << unit;
  ASSERT_GE(unit, 8) << unit;
  filetest::WriteAll(dir + "/angles.lst", text);
  titles.AddVobFile(dir + "/out.vob");
  ASSERT_EQ(titles.ReadOutList(dir + "/angles.lst", nullptr, nullptr), 0);

  FakeScenario s;
  s.titleSets = {{"VTS A", {{"T1", {{"P", {{"ang", "ang2"}}}}}}}};
  FakeScenario::Track g;
  g.name = "g";
  g.scenes = {"ang", "ang2"};
  g.audioStreams = 0;
  s.tracks = {g};
  View::SCellAttributes& first = s.cellInfo["ang"];
  first.inBlock = true;
  first.blockMode = 1;
  first.angleType = 0;
  first.duration = Duration(frames);
  View::SCellAttributes& second = s.cellInfo["ang2"];
  second = first;
  second.angle = 1;
  second.blockMode = 3;
  s.pgcInfo["P"].attributes.menuId = 1;
  auto view = std::make_shared<FakeScenarioView>(s);
  run.view = view.get();
  const VideoSpaceHandle set = view->GetTitleSets().at(0);
  filetest::MessageLog messages;
  vts.SetTitleVobSet(&titles);
  vts.GetPttTab().CopyCommon(vts);
  ASSERT_EQ(vts.GetPttTab().UploadFromDB(set), 0);
  vts.GetPgcInfoTab()->CopyCommon(vts);
  ASSERT_EQ(vts.GetPgcInfoTab()->UploadFromDB(3, set, {}, &titles, nullptr, 0, 0), 1);
  FillAttributes();
  ASSERT_EQ(vts.LayoutIt(), 0);
  ASSERT_NO_FATAL_FAILURE(WriteAndOpen(nullptr));
  for (const std::string& m : messages.messages) EXPECT_EQ(m.rfind("I:", 0), 0u) << m;
  ASSERT_NE(read->vts_pgcit, nullptr);
  const pgc_t& pgc = *read->vts_pgcit->pgci_srp[0].pgc;
  ASSERT_EQ(pgc.nr_of_cells, 2);
  const gentest::Time time = gentest::TimeOfFrames(frames, C_TMAP::kNtsc);
  EXPECT_EQ(pgc.playback_time.second, time[2]);
  EXPECT_EQ(pgc.playback_time.frame_u, time[3]);
  const std::string vobs = filetest::ReadAll(folder.File("VIDEO_TS/VTS_01_1.VOB"));
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    const cell_playback_t& cell = pgc.cell_playback[n];
    EXPECT_EQ(cell.block_mode, n == 0 ? 1u : 3u);
    EXPECT_EQ(cell.block_type, 1u);
    EXPECT_EQ(cell.interleaved, 1u);
    EXPECT_EQ(cell.seamless_angle, 1u);
    // Each angle's cell plays as long as its own units were multiplexed.
    const gentest::Time own = gentest::TimeOfFrames(anglesFrames[n], C_TMAP::kNtsc);
    EXPECT_EQ(cell.playback_time.second, own[2]);
    EXPECT_EQ(cell.playback_time.frame_u, own[3]);
    EXPECT_TRUE(NavPackAt(vobs, cell.first_sector));
    EXPECT_NE(cell.first_ilvu_end_sector, 0u);
    EXPECT_EQ(cell.last_vobu_start_sector, lastStart[n]);
    EXPECT_EQ(cell.last_sector, lastEnd[n]);
    EXPECT_TRUE(NavPackAt(vobs, cell.last_vobu_start_sector));
    EXPECT_EQ(pgc.cell_position[n].cell_nr, n + 1);
  }
}

}  // namespace

#endif
