// Whole discs made by the generator's own classes over VOBs from the
// multiplexer: one title set without any menu, and three title sets with
// menus in two languages (in the video manager and in every title set), a
// first-play chain, two parental countries, time maps and text data in
// two languages. The title sets
// are C_VtsInfo objects written by CDvdGenFiles::WriteVTS, the video
// manager a C_VmgInfo written by CDvdGenFiles::WriteVMG, with TT_SRPT
// taking each title set's sectors from the title sets themselves.
// libdvdread reads every IFO without a failed check (IFOs alone, then
// backups alone) and the menus and chains as built, the segment locations
// agree with TT_SRPT, lsdvd lists each title with its chapters, cells,
// angles, streams and palette, and libdvdnav plays every title and every
// menu to its end through every chapter and sector.
// The laid-out disc then goes through premastering: the disc converter
// (loaded by absolute path) turns the layout's image, and the volume and
// anchor files with the VOBs, into 2054-byte sectors (libdvdread reads the
// images stripped back to 2048 bytes a sector without a failed check), the
// encryption sector map marks the image for a recordable disc, and lsdvd
// lists each as it lists the folder.
#include <gtest/gtest.h>

#include "TestPaths.h"
#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || defined(QM_NO_DVDNAV)

namespace {

TEST(DiscInterop, JudgedByLibdvdreadAndLibdvdnav) { QM_REQUIRE_JUDGE(false, "libdvdread and libdvdnav"); }

}  // namespace

#else

#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <endian.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <map>

#include "MuxProfileGuard.h"
#include "MuxTestSupport.h"
#include "ConvertSegLoc.h"
#include "SharedLibrary.h"
#include "SectoristParams.h"
#include "PremasterArgs.h"
#include "MuxDriver.h"
#include "FsList.h"
#include "FileListLines.h"
#include "EncryptSectorMap.h"
#include "DiscInfo.h"
#include "MuxRunSupport.h"
#include "DvdGenFiles.h"
#include "MenuPgciUnitTab.h"
#include "TextMgrInfo.h"
#include "support/DvdnavPlay.h"
#include "support/MuxedVobSets.h"
#include "support/ReaderChecks.h"
#include "support/VmgFixture.h"

namespace {

constexpr char kDiscLsdvd[] = "/usr/bin/lsdvd";
constexpr int kSeconds = 3;

// lsdvd's listing without the lines that name the device and the disc.
std::string WithoutDiscLines(const std::string& xml) {
  std::string kept;
  size_t at = 0;
  while (at < xml.size()) {
    const size_t end = std::min(xml.find('\n', at), xml.size());
    const std::string line = xml.substr(at, end - at);
    if (line.find("<device>") == std::string::npos && line.find("<title>") == std::string::npos) {
      kept += line + "\n";
    }
    at = end + 1;
  }
  return kept;
}

struct DiscCase {
  int sets;
  // Menus in two languages in the video manager and every title set, two
  // parental countries, time maps and text data in two languages.
  bool menus;
};

// Colour c of the titles' palette.
gentest::Color PaletteColor(int c) { return {0x10 + 0x0A * c, 0x80, 0x80}; }

// A menu chain over every cell of a menu VOB set whose track is named
// track, entered as the given menu (the category's low bits).
gentest::PgcSpec MenuChain(const C_VobSet& set, const std::string& track, int cells, uint32_t menu) {
  std::vector<std::string> scenes;
  for (int c = 1; c <= cells; ++c) scenes.push_back(track + "_" + std::to_string(c));
  gentest::PgcSpec spec = gentest::ChainOverScenes(set, track, scenes);
  spec.category = 0x80000000u | menu << 24;
  spec.time = gentest::SecondsTime(cells);
  return spec;
}

std::vector<gentest::LanguageSpec> TwoLanguages(const gentest::PgcSpec& chain) {
  return {gentest::LanguageSpec{"en", 0x80, "English", {chain}},
          gentest::LanguageSpec{"de", 0x80, "German", {chain}}};
}

struct DiscInterop : gentest::VmgFixture, ::testing::WithParamInterface<DiscCase> {
  ProfileGuard profile;
  gentest::MuxedTracks tracks{folder};
  // The VOBs carry copy control with CP_SEC set, so the converter marks
  // their packs as scrambled.
  static constexpr char kVobCgms[] = "0101020000000000";

  // Lays the DVD root out with the layout entry (loaded by absolute path)
  // from an input list of the run's files into work (the image, or with
  // flags SectoristParams::kVolumeOnly the volume and anchor files).
  bool LayOut(const std::string& work, int sets, uint32_t flags) {
    EXPECT_EQ(::mkdir(work.c_str(), 0700), 0);
    filetest::WriteAll(work + "/list.lst", listtest::ListBytes(listtest::VideoTsLines(
                                               folder.Path(), run.fsList.sourcePaths, kVobCgms)));
    filetest::WriteAll(work + "/vhead.lst", "Volume Name:QMDISC\nCreation:now\n");
    DiscInfo info;
    info.SetMediaType(DiscInfo::kMediaDVD);
    EXPECT_EQ(info.WriteTo(MString::FromUtf8(work + "/discinfo.ifo")), 0);
    static CSharedLibrary library(MString::FromUtf8(qm::test::BuiltPath("SECTORIST_LIBRARY")).c_str());
    auto entry = reinterpret_cast<int32_t (*)(SectoristParams*)>(library.LoadFunction("sectorist"));
    EXPECT_NE(entry, nullptr);
    if (!entry) return false;
    SectoristParams params;
    params.m_kind = 7;
    params.m_fileNameMode = 0;
    params.m_fileSystem = sets > 1 ? 1 : 0;  // the larger disc with the Joliet tree
    params.m_inputListPath = MString::FromUtf8(work + "/list.lst");
    params.m_workFolder = MString::FromUtf8(work);
    params.m_flags = flags;
    const int32_t status = entry(&params);
    EXPECT_EQ(status, 0);
    return status == 0;
  }

  // Lays the disc out and answers the image's listing.
  std::string LayOutAndList(int sets) {
    const std::string work = folder.File("work");
    if (!LayOut(work, sets, 0)) return std::string();
    return JudgeAndList(work + "/DiscImage.dvd", sets);
  }

  // Judges the image's IFOs with libdvdread and answers lsdvd's listing of
  // the image.
  static std::string JudgeAndList(const std::string& image, int sets) {
    gentest::ReaderLog log;
    dvd_reader_t* dvd = DVDOpen2(&log, &log.logger, image.c_str());
    EXPECT_NE(dvd, nullptr);
    if (!dvd) return std::string();
    for (int v = 0; v <= sets; ++v) {
      ifo_handle_t* ifo = ifoOpen(dvd, v);
      EXPECT_NE(ifo, nullptr) << v;
      if (ifo) ifoClose(ifo);
    }
    DVDClose(dvd);
    EXPECT_FALSE(log.Failed()) << ::testing::PrintToString(log.lines);
    return filetest::RunAndCapture({kDiscLsdvd, "-x", "-Ox", image});
  }

  std::vector<std::unique_ptr<C_VobSet>> titleSets;
  std::vector<std::unique_ptr<C_VobSet>> menuSets;
  std::vector<std::unique_ptr<C_VtsInfo>> titleSetInfos;
  C_VobSet vmgMenus{"volMgr_menu"};
  gentest::PgcSpec vmgMenu;
  gentest::PgcSpec firstPlay;
  int textSize = 0;

  // Title set v: one title of three one-second chapters over its own
  // track, with a root menu of two one-second cells in two languages and a
  // time map when the case has menus.
  void AddTitleSet(int v, bool menus) {
    titleSets.push_back(std::make_unique<C_VobSet>(GenFormat("vts%02d_title", v)));
    C_VobSet& titles = *titleSets.back();
    titles.SetRun(&run);
    const std::string track = "t" + std::to_string(v);
    ASSERT_EQ(tracks.Add(titles, track, muxrun::kNtsc, 30 * kSeconds, {0, 30, 60}), "");
    gentest::TitleSetSpec spec;
    spec.titles = {{"title", {{track + "_1"}, {track + "_2"}, {track + "_3"}}}};
    spec.audio = {{0x04, 0x01, 'e', 'n', 0, 0, 0, 0}};  // AC-3 stereo in English
    spec.subpictures = {{0x01, 0x00, 'd', 'e', 0, 0}};  // German
    for (int c = 0; c < 16; ++c) spec.colors.push_back(PaletteColor(c));
    C_VobSet* menuSet = nullptr;
    if (menus) {
      menuSets.push_back(std::make_unique<C_VobSet>(GenFormat("vts%02d_menu", v)));
      menuSet = menuSets.back().get();
      menuSet->SetRun(&run);
      const std::string menuTrack = "m" + std::to_string(v);
      ASSERT_EQ(tracks.Add(*menuSet, menuTrack, muxrun::kNtsc, 60, {0, 30}), "");
      spec.menus = TwoLanguages(MenuChain(*menuSet, menuTrack, 2, 3));  // root menu
      spec.timeMaps = true;
      spec.oneSequential = {1};
    }
    titleSetInfos.push_back(std::make_unique<C_VtsInfo>(GenFormat("VTS %d", v)));
    C_VtsInfo& vts = *titleSetInfos.back();
    vts.SetRun(&run);
    gentest::FillTitleSet(vts, spec, &titles, menuSet);
    if (titleSetInfos.size() > 1) titleSetInfos[titleSetInfos.size() - 2]->SetNext(&vts);
  }

  // The video manager over the title sets: a first-play chain jumping to
  // title 1, one title per title set, the title sets' attributes, and with
  // menus a title menu in two languages, two parental countries and text
  // data in two languages.
  void FillVmg(C_VmgInfo& vmg, bool menus) {
    const int sets = static_cast<int>(titleSetInfos.size());
    vmg.SetRun(&run);
    auto mat = std::make_unique<C_VmgInfoMgrTab>();
    mat->CopyCommon(vmg);
    firstPlay.pre = {gentest::Command{0x30, 0x02, 0, 0, 0, 1, 0, 0}};  // JumpTT 1
    mat->SetFirstPlay(gentest::FirstPlayChain(vmg, firstPlay.pre));
    mat->SetVolumeInfo(1, 1, 1);
    mat->SetVtsCount(sets);
    mat->SetProviderId("QUILLMARK");
    if (!menus) mat->SetField16(C_VmgInfoMgrTab::kVmgmSpstNs, 0);
    vmg.SetVmgiMat(std::move(mat));
    std::vector<gentest::TitleSearchSpec> titles;
    std::vector<const C_VtsInfoMgrTab*> mats;
    for (int v = 1; v <= sets; ++v) {
      titles.push_back({v, 1, kSeconds, 1, 0x00, 0});
      mats.push_back(&titleSetInfos[static_cast<size_t>(v - 1)]->GetMgrTab());
    }
    vmg.SetTitleSearchPointers(gentest::MakeTitles(vmg, titles));
    vmg.GetTitleSearchPointers()->SetVtsList(titleSetInfos.front().get());
    vmg.SetVtsAttributes(gentest::MakeAttributes(vmg, mats));
    if (menus) {
      vmgMenus.SetRun(&run);
      ASSERT_EQ(tracks.Add(vmgMenus, "vm", muxrun::kNtsc, 60, {0, 30}), "");
      vmg.SetMenuVobSet(&vmgMenus);
      vmgMenu = MenuChain(vmgMenus, "vm", 2, 2);  // title menu
      auto table = std::make_unique<C_MenuPgciUnitTab>();
      table->CopyCommon(vmg);
      gentest::FillMenuTable(*table, TwoLanguages(vmgMenu), "VMG");
      vmg.SetMenuPgciUnits(std::move(table));
      vmg.SetParentalManagement(gentest::MakeParental(vmg, {"us", "de"}, sets));
      const std::string textFile = folder.File("text.txt");
      filetest::WriteAll(textFile,
                         "#DVD_TEXT_INFO 1.0\nTextID = QUILLMARK\n"
                         "Lang = English\nCHRS = ISO8859\nVolume\nGeneral_name = \"Blue Sky\"\n"
                         "Title\nTitle_name_movie = First\nTitle\nTitle_name_movie = Second\n"
                         "Lang = German\nCHRS = ISO8859\nVolume\nGeneral_name = \"Blauer Himmel\"\n");
      auto text = std::make_unique<C_TextMgrInfo>();
      text->CopyCommon(vmg);
      ASSERT_EQ(text->UploadFromDB(textFile), 0);
      textSize = text->GetSize();
      vmg.SetTextData(std::move(text));
    }
  }
};

// The menu units of a video manager or title set: "en" and "de", each with
// the one chain as built.
void ExpectMenuUnits(const pgci_ut_t* units, const gentest::PgcSpec& chain) {
  ASSERT_NE(units, nullptr);
  ASSERT_EQ(units->nr_of_lus, 2);
  EXPECT_EQ(units->lu[0].lang_code, ('e' << 8) | 'n');
  EXPECT_EQ(units->lu[1].lang_code, ('d' << 8) | 'e');
  for (int l = 0; l < 2; ++l) {
    const pgcit_t* pgcit = units->lu[l].pgcit;
    ASSERT_NE(pgcit, nullptr);
    ASSERT_EQ(pgcit->nr_of_pgci_srp, 1);
    EXPECT_EQ(pgcit->pgci_srp[0].entry_id, chain.category >> 24);
    gentest::ExpectChain(*pgcit->pgci_srp[0].pgc, chain);
  }
}

// Plays from the current place until libdvdnav stops; the chapters seen at
// cell changes of title (title 0: the menu ids of the menus), the data
// blocks and the navigation packs.
struct DiscPlayback {
  std::vector<int> chapters;
  int blocks = 0;
  int navPacks = 0;
  int menuCells = 0;  // cell changes in a menu domain
  bool stopped = false;
};

DiscPlayback PlayToTheEnd(dvdnav_t* nav, int title) {
  DiscPlayback played;
  played.stopped = gentest::PlayUntilStop(nav, [&](int event, const uint8_t*, int) {
    if (event == DVDNAV_BLOCK_OK) ++played.blocks;
    if (event == DVDNAV_NAV_PACKET) ++played.navPacks;
    if (event != DVDNAV_CELL_CHANGE) return;
    if (dvdnav_is_domain_vmgm(nav) || dvdnav_is_domain_vtsm(nav)) ++played.menuCells;
    int32_t playing = 0, part = 0;
    if (dvdnav_current_title_info(nav, &playing, &part) == DVDNAV_STATUS_OK && playing == title) {
      played.chapters.push_back(part);
    }
  });
  return played;
}

// Starts title, calls the menu when menu is not 0, and plays to the end.
DiscPlayback Play(const std::string& root, int title, DVDMenuID_t menu) {
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, root.c_str()) != DVDNAV_STATUS_OK) {
    ADD_FAILURE() << "dvdnav_open";
    return {};
  }
  DiscPlayback played;
  if (dvdnav_title_play(nav, title) != DVDNAV_STATUS_OK) {
    ADD_FAILURE() << dvdnav_err_to_string(nav);
  } else if (menu != 0 && dvdnav_menu_call(nav, menu) != DVDNAV_STATUS_OK) {
    ADD_FAILURE() << dvdnav_err_to_string(nav);
  } else {
    played = PlayToTheEnd(nav, menu != 0 ? 0 : title);
  }
  dvdnav_close(nav);
  return played;
}

// The disc converter's entry, loaded by absolute path as the program loads
// it.
int (*Converter())(MMorphaneArg*) {
  static CSharedLibrary library(MString::FromUtf8(qm::test::BuiltPath("MORPHANE_LIBRARY")).c_str());
  return reinterpret_cast<int (*)(MMorphaneArg*)>(library.LoadFunction("morphanemain"));
}

// Converts the layout in work into out, 2054 bytes a sector: its image
// when one is given, else the files of its copy-management list; with the
// layout's disc information either way.
int Convert(const std::string& work, const std::string& image, const std::string& out) {
  const MString info = MString::FromUtf8(work + "/discinfo.ifo");
  const MString list = MString::FromUtf8(image.empty() ? work + "/cgmsinfo.lst" : std::string());
  const MString source = MString::FromUtf8(image);
  const MString destination = MString::FromUtf8(out);
  MMorphaneArg arg;
  arg.SetDiscInfoPath(info.c_str());
  arg.SetSourceImagePath(source.c_str());
  arg.SetCgmsInfoPath(list.c_str());
  arg.SetDestinationPath(destination.c_str());
  return Converter()(&arg);
}

// The 2048-byte image of a converted one, headers dropped (not by the
// converter).
std::string Strip(const std::string& converted) {
  std::string out;
  for (size_t at = 0; at + 2054 <= converted.size(); at += 2054) out += converted.substr(at + 6, 2048);
  return out;
}

// cmp -l of two images: byte offset (from 0) to the old and new byte.
std::map<size_t, std::pair<int, int>> Changes(const std::string& before, const std::string& after) {
  std::map<size_t, std::pair<int, int>> changes;
  std::istringstream lines(filetest::RunAndCapture({"/usr/bin/cmp", "-l", before, after}));
  size_t offset = 0;
  std::string from, to;
  while (lines >> offset >> from >> to)
    changes[offset - 1] = {std::stoi(from, nullptr, 8), std::stoi(to, nullptr, 8)};
  return changes;
}

TEST_P(DiscInterop, WholeDisc) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kDiscLsdvd), "lsdvd");
  const int sets = GetParam().sets;
  const bool menus = GetParam().menus;
  for (int v = 1; v <= sets; ++v) ASSERT_NO_FATAL_FAILURE(AddTitleSet(v, menus));
  C_VmgInfo vmg;
  ASSERT_NO_FATAL_FAILURE(FillVmg(vmg, menus));
  for (const auto& vts : titleSetInfos) ASSERT_EQ(vts->LayoutIt(), 0);
  ASSERT_EQ(vmg.LayoutIt(), 0);

  CDvdGenFiles gen;
  gen.SetRun(&run);
  gen.dvdRoot = folder.Path();
  ASSERT_GE(gen.WriteVMG(&vmg), 0);
  for (int v = 1; v <= sets; ++v)
    ASSERT_GT(gen.WriteVTS(titleSetInfos[static_cast<size_t>(v - 1)].get(), v), 0);

  // TT_SRPT: each title set begins where the one before it ends.
  std::vector<uint32_t> starts;
  for (C_TTSRP* e = vmg.GetTitleSearchPointers()->GetFirstEntry(); e; e = e->Next())
    starts.push_back(e->GetStartSector());
  ASSERT_EQ(starts.size(), static_cast<size_t>(sets));
  EXPECT_EQ(starts[0], vmg.GetVmgiMat()->GetField32(C_VmgInfoMgrTab::kVmgEa) + 1);
  for (size_t v = 1; v < starts.size(); ++v)
    EXPECT_EQ(starts[v], starts[v - 1] + static_cast<uint32_t>(titleSetInfos[v - 1]->GetVtsSectors()));

  // The segment locations read back from the IFOs: each title set's IFO
  // where TT_SRPT says the title set begins, its menu VOBs, its title VOBs.
  const std::string segments = folder.File("segloc.txt");
  ASSERT_EQ(WriteSegmentLocations(run.fsList, segments), 0);
  CDVDSegLocList read;
  ASSERT_EQ(read.Read(MString::FromUtf8(segments)), 0);
  const size_t perSet = menus ? 3 : 2;
  ASSERT_EQ(read.GetSegments().size(), perSet * static_cast<size_t>(sets));
  for (size_t v = 0; v < static_cast<size_t>(sets); ++v) {
    SCOPED_TRACE(v);
    const auto* segment = &read.GetSegments()[perSet * v];
    EXPECT_EQ(static_cast<uint32_t>(segment[0].location), starts[v]);
    for (size_t s = 1; s < perSet; ++s)
      EXPECT_EQ(segment[s].location, segment[s - 1].location + segment[s - 1].size);
    if (menus) {
      EXPECT_EQ(segment[1].size, menuSets[v]->GetTotalSectors());
    }
    EXPECT_EQ(segment[perSet - 1].size, titleSets[v]->GetTotalSectors());
  }

  // libdvdread: the IFOs alone, then the backups alone.
  const auto aside = [&](const char* extension, bool away) {
    for (int v = 0; v <= sets; ++v) {
      const std::string name = v == 0 ? "VIDEO_TS" : GenFormat("VTS_%02d_0", v);
      const std::string file = Dir() + "/" + name + extension;
      const std::string hidden = folder.File(name + extension);
      std::filesystem::rename(away ? file : hidden, away ? hidden : file);
    }
  };
  for (const char* absent : {".BUP", ".IFO"}) {
    SCOPED_TRACE(absent);
    aside(absent, true);
    gentest::ReaderLog log;
    dvd_reader_t* dvd = DVDOpen2(&log, &log.logger, folder.Path().c_str());
    ASSERT_NE(dvd, nullptr);
    for (int n = 0; n <= sets; ++n) {
      ifo_handle_t* ifo = ifoOpen(dvd, n);
      EXPECT_NE(ifo, nullptr) << n << log.All();
      if (!ifo) continue;
      if (n == 0) {
        ASSERT_NE(ifo->first_play_pgc, nullptr);
        gentest::ExpectChain(*ifo->first_play_pgc, firstPlay);
        if (menus) {
          EXPECT_NE(ifo->menu_c_adt, nullptr);
          ExpectMenuUnits(ifo->pgci_ut, vmgMenu);
          ASSERT_NE(ifo->ptl_mait, nullptr);
          EXPECT_EQ(ifo->ptl_mait->nr_of_countries, 2);
          // The text data manager as written.
          ASSERT_NE(ifo->txtdt_mgi, nullptr);
          EXPECT_EQ(std::string(ifo->txtdt_mgi->disc_name, 12), std::string("QUILLMARK\0\0\0", 12));
          // The reader keeps these two fields in the disc's byte order.
          EXPECT_EQ(be16toh(ifo->txtdt_mgi->nr_of_language_units), 2);
          EXPECT_EQ(be32toh(ifo->txtdt_mgi->last_byte), static_cast<uint32_t>(textSize - 1));
        } else {
          EXPECT_EQ(ifo->pgci_ut, nullptr);
          EXPECT_EQ(ifo->ptl_mait, nullptr);
          EXPECT_EQ(ifo->txtdt_mgi, nullptr);
        }
      } else if (menus) {
        const size_t v = static_cast<size_t>(n - 1);
        ExpectMenuUnits(ifo->pgci_ut, MenuChain(*menuSets[v], "m" + std::to_string(n), 2, 3));
        if (!ifo->vts_tmapt) {
          EXPECT_EQ(ifoRead_VTS_TMAPT(ifo), 1);
        }
        ASSERT_NE(ifo->vts_tmapt, nullptr);
        EXPECT_EQ(ifo->vts_tmapt->nr_of_tmaps, 1);
        EXPECT_GT(ifo->vts_tmapt->tmap[0].nr_of_entries, 0);
      } else {
        EXPECT_EQ(ifo->pgci_ut, nullptr);
      }
      ifoClose(ifo);
    }
    EXPECT_FALSE(log.Failed()) << log.All();
    DVDClose(dvd);
    aside(absent, false);
  }

  // lsdvd: a title per title set, each of three chapters and three cells
  // of one second, one angle, its audio and sub-picture streams and its
  // palette.
  const std::string xml = filetest::RunAndCapture({kDiscLsdvd, "-x", "-Ox", folder.Path()});
  ASSERT_NE(xml.find("<lsdvd>"), std::string::npos) << xml;
  const auto count = [&](const std::string& tag) {
    size_t n = 0;
    for (size_t at = xml.find(tag); at != std::string::npos; at = xml.find(tag, at + 1)) ++n;
    return n;
  };
  const size_t n = static_cast<size_t>(sets);
  EXPECT_EQ(count("<track>"), n) << xml;
  EXPECT_EQ(count("<chapter>"), n * kSeconds) << xml;
  EXPECT_EQ(count("<cell>"), n * kSeconds) << xml;
  EXPECT_EQ(count("<length>3.000</length>"), n) << xml;
  EXPECT_EQ(count("<length>1.000</length>"), 2 * n * kSeconds) << xml;  // chapters and cells
  for (int v = 1; v <= sets; ++v)
    EXPECT_NE(xml.find(GenFormat("<vts>%d</vts>", v)), std::string::npos) << xml;
  EXPECT_NE(xml.find("<provider_id>QUILLMARK</provider_id>"), std::string::npos) << xml;
  EXPECT_EQ(count("<angles>1</angles>"), n) << xml;
  EXPECT_EQ(count("<langcode>en</langcode>"), n) << xml;
  EXPECT_EQ(count("<format>ac3</format>"), n) << xml;
  EXPECT_EQ(count("<channels>2</channels>"), n) << xml;
  EXPECT_EQ(count("<langcode>de</langcode>"), n) << xml;
  for (int c = 0; c < 16; ++c) {
    const gentest::Color color = PaletteColor(c);
    EXPECT_EQ(count(GenFormat("<color>%06x</color>", color.y << 16 | color.cr << 8 | color.cb)), n) << c;
  }

  // libdvdnav: every title played to its end through every chapter and
  // sector, then each title set's root menu and the title menu.
  for (int title = 1; title <= sets; ++title) {
    SCOPED_TRACE(title);
    const DiscPlayback played = Play(folder.Path(), title, static_cast<DVDMenuID_t>(0));
    const C_VobSet& set = *titleSets[static_cast<size_t>(title - 1)];
    EXPECT_TRUE(played.stopped);
    EXPECT_EQ(played.menuCells, 0);
    EXPECT_EQ(played.chapters, (std::vector<int>{1, 2, 3}));
    // Every sector once: a navigation pack per VOB unit, the rest as data.
    EXPECT_EQ(played.navPacks, set.GetVobuCount());
    EXPECT_EQ(played.blocks + played.navPacks, set.GetTotalSectors());
  }
  // The disc laid out by the layout entry: libdvdread reads every IFO of
  // the image without a failed check, and lsdvd lists the image as it
  // lists the folder.
  const std::string xmlImage = LayOutAndList(sets);
  EXPECT_EQ(WithoutDiscLines(xmlImage), WithoutDiscLines(xml));

  // The disc converter over the layout's image and disc information: the
  // image stripped back to 2048 bytes a sector is the layout's, and lsdvd
  // lists it as it lists the folder.
  const std::string work = folder.File("work");
  const std::string image = work + "/DiscImage.dvd";
  const std::string layout = filetest::ReadAll(image);
  filetest::MessageLog messages;
  ASSERT_EQ(Convert(work, image, work + "/converted.dvd"), 0) << ::testing::PrintToString(messages.messages);
  ASSERT_EQ(filetest::SizeOf(work + "/converted.dvd"), static_cast<int64_t>(layout.size() / 2048 * 2054));
  filetest::WriteAll(work + "/stripped.img", Strip(filetest::ReadAll(work + "/converted.dvd")));
  EXPECT_TRUE(Changes(image, work + "/stripped.img").empty());
  EXPECT_EQ(WithoutDiscLines(JudgeAndList(work + "/stripped.img", sets)), WithoutDiscLines(xml));

  // The volume and anchor files of a layout run in that mode, with every
  // file of its copy-management list (the VOBs' CP_SEC set): the image of
  // the same size, whose packs differ from the layout's image only in the
  // PES scrambling bit of every video and audio pack; lsdvd lists it alike.
  const std::string volume = folder.File("volume");
  ASSERT_TRUE(LayOut(volume, sets, SectoristParams::kVolumeOnly));
  EXPECT_FALSE(std::filesystem::exists(volume + "/DiscImage.dvd"));
  {
    // Title keys are built (and packs scrambled) for a disc with an
    // encrypted disc key.
    DiscInfo keyed;
    ASSERT_EQ(keyed.ReadFrom(MString::FromUtf8(volume + "/discinfo.ifo")), 0);
    keyed.SetEncryptedDiscKey(u"DISCKEY.BIN");
    ASSERT_EQ(keyed.WriteTo(MString::FromUtf8(volume + "/discinfo.ifo")), 0);
  }
  ASSERT_EQ(Convert(volume, std::string(), volume + "/converted.dvd"), 0)
      << ::testing::PrintToString(messages.messages);
  ASSERT_EQ(filetest::SizeOf(volume + "/converted.dvd"), filetest::SizeOf(work + "/converted.dvd"));
  filetest::WriteAll(volume + "/stripped.img", Strip(filetest::ReadAll(volume + "/converted.dvd")));
  // The video manager's menu VOB is not a title set's: its packs stay
  // as they are.
  FsList list;
  ASSERT_EQ(list.ReadCgmsInfo(MString::FromUtf8(volume + "/cgmsinfo.lst")), 0);
  size_t menuFirst = 0, menuEnd = 0;
  for (const FsListEntry& entry : list) {
    if (std::filesystem::path(entry.srcPath.ToUtf8()).filename() != "VIDEO_TS.VOB") continue;
    menuFirst = static_cast<size_t>(entry.startValue) * 2048;
    menuEnd = menuFirst + static_cast<size_t>(entry.sectorCount) * 2048;
  }
  EXPECT_EQ(menuEnd > menuFirst, menus);
  std::vector<size_t> expected, scrambled;
  for (size_t at = 0; at + 2048 <= layout.size(); at += 2048) {
    const uint8_t stream = static_cast<uint8_t>(layout[at + 17]);
    if ((at < menuFirst || at >= menuEnd) && layout.compare(at, 4, std::string("\0\0\1\xBA", 4)) == 0 &&
        (stream == 0xE0 || stream == 0xBD || (stream >= 0xC0 && stream <= 0xDF)))
      expected.push_back(at + 20);
  }
  for (const auto& [offset, bytes] : Changes(image, volume + "/stripped.img")) {
    // The file system's own sectors carry the run's time stamps.
    if (layout.compare(offset / 2048 * 2048, 4, std::string("\0\0\1\xBA", 4)) != 0) continue;
    scrambled.push_back(offset);
    EXPECT_EQ(bytes.second, bytes.first | 0x10) << offset;
  }
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(scrambled, expected);
  EXPECT_EQ(WithoutDiscLines(JudgeAndList(volume + "/stripped.img", sets)), WithoutDiscLines(xml));

  // The image marked for a recordable disc by the encryption sector map,
  // walked in 2 MiB chunks as the DVD-R writer reads it: exactly the disc
  // type byte of the video manager file and its backup and the copy and
  // recordable bits of every navigation pack change, and lsdvd still lists
  // it (libdvdread only notes the disc type byte as not zero).
  CEncryptSectorMap map;
  ASSERT_TRUE(map.LoadList(MString::FromUtf8(work + "/cgmsinfo.lst")));
  map.SetDiscTypes(1, 2);
  std::string marked = layout;
  constexpr size_t kChunk = 2 * 1024 * 1024;
  for (size_t at = 0; at < marked.size(); at += kChunk) {
    int32_t error = 0;
    ASSERT_TRUE(map.ConvertBuffer(reinterpret_cast<uint8_t*>(marked.data() + at),
                                  static_cast<int64_t>(std::min(kChunk, marked.size() - at)),
                                  static_cast<int32_t>(at / 2048), error))
        << error;
  }
  filetest::WriteAll(work + "/marked.img", marked);
  std::map<size_t, std::pair<int, int>> marks;
  const auto mark = [&](size_t at, int to) {
    const int from = static_cast<uint8_t>(layout[at]);
    if (from != to) marks[at] = {from, to};
  };
  FsList layoutList;
  ASSERT_EQ(layoutList.ReadCgmsInfo(MString::FromUtf8(work + "/cgmsinfo.lst")), 0);
  for (const FsListEntry& entry : layoutList) {
    const std::string name = std::filesystem::path(entry.srcPath.ToUtf8()).filename().string();
    const size_t first = static_cast<size_t>(entry.startValue) * 2048;
    if (name == "VIDEO_TS.IFO" || name == "VIDEO_TS.BUP")
      mark(first + 47, static_cast<uint8_t>(layout[first + 47]) | 0x01);
  }
  for (size_t at = 0; at + 2048 <= layout.size(); at += 2048) {
    if (layout.compare(at, 4, std::string("\0\0\1\xBA", 4)) != 0 ||
        layout.compare(at + 14, 4, std::string("\0\0\1\xBB", 4)) != 0)
      continue;
    mark(at + 49, static_cast<uint8_t>(layout[at + 49]) & 0x3F);
    mark(at + 1057, static_cast<uint8_t>(layout[at + 1057]) | 0x01);
  }
  EXPECT_FALSE(marks.empty());
  EXPECT_EQ(Changes(image, work + "/marked.img"), marks);
  EXPECT_EQ(WithoutDiscLines(filetest::RunAndCapture({kDiscLsdvd, "-x", "-Ox", work + "/marked.img"})),
            WithoutDiscLines(xml));

  if (!menus) return;
  struct MenuPlay {
    int title;
    DVDMenuID_t menu;
    const C_VobSet* set;
  };
  std::vector<MenuPlay> plays;
  for (int v = 1; v <= sets; ++v)
    plays.push_back({v, DVD_MENU_Root, menuSets[static_cast<size_t>(v - 1)].get()});
  plays.push_back({1, DVD_MENU_Title, &vmgMenus});
  for (const MenuPlay& p : plays) {
    SCOPED_TRACE(p.title * 10 + p.menu);
    const DiscPlayback played = Play(folder.Path(), p.title, p.menu);
    EXPECT_TRUE(played.stopped);
    EXPECT_EQ(played.menuCells, 2);
    // In a menu libdvdnav answers title 0 and the menu's id.
    EXPECT_EQ(played.chapters, std::vector<int>(2, p.menu));
    EXPECT_EQ(played.navPacks, p.set->GetVobuCount());
    EXPECT_EQ(played.blocks + played.navPacks, p.set->GetTotalSectors());
  }
}

INSTANTIATE_TEST_SUITE_P(Discs, DiscInterop, ::testing::Values(DiscCase{1, false}, DiscCase{3, true}));

}  // namespace

#endif
