// The command checks before a build: a title set menu whose button holds
// JumpTT, which only the video manager's menus and the first-play chain
// may use, stops "Create DVD Video" at the pre-check, after the command's
// own error, with both messages on the default page, and before any IFO
// is written. So does a command whose destination (a title, part of title,
// program chain, program, cell or menu) the disc does not have, before
// anything is written: the DVD root keeps what it held and no log is
// made. A disc whose button leads to a missing title stops libdvdnav when
// the button is pressed, and the walk of every button (run in a child
// process) reports it. A chain of more programs than a program
// chain holds stops the build at the check too.
#include <gtest/gtest.h>

#include "CreateDvdProject.h"
#if QM_HAVE_DVDNAV
#include "CreateDvdMenus.h"
#include "DiscJudges.h"
#endif
#include "PgcBuilders.h"

#include "NVCommand.h"
#include "OCommand.h"
#include "OLanguage.h"
#include "OMenu.h"
#include "OProgram.h"
#include "OScenario.h"
#include "dmListReads.h"

#include <dirent.h>

#include <algorithm>
#include <filesystem>

namespace {

// The IFO and BUP files in the folder.
std::vector<std::string> IfoFiles(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && (name.ends_with(".IFO") || name.ends_with(".BUP"))) names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

using CreateDvdPreCheck = CreateDvdTest;

TEST_F(CreateDvdPreCheck, JumpTTOnATitleSetMenuButtonStopsTheBuild) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OVTS* set = TitleSet(1);
  ASSERT_NE(TitleFromTrack(set, 1, MovieTrack("movie", 30, 30)), nullptr);
  OVideoTrack* menuTrack = MovieTrack("menu", 30, 30, {});
  ASSERT_TRUE(set->AddMenuTrack(menuTrack, false));
  OLanguage* language = set->CreateLanguage(MString(u"English"));
  ASSERT_NE(language, nullptr);
  language->SetLanguageName(MString(u"English"), false, false);
  auto* root = dynamic_cast<OPGCAbstract*>(language->CreatePGCFromTrack(menuTrack, nullptr));
  ASSERT_NE(root, nullptr);
  OMenu* menu = dmAppendMenu(root->GetCellByNumber(1), u"Buttons");
  ASSERT_NE(menu, nullptr);
  C_NVCommand jump;
  jump.Set_CMD_JUMP(JUMP_TT, 1, 0, FP_DOM, MENUID_NONE);
  dmAppendCommand(menu->GetCommandList(), u"button")->StoreCommand(jump);

  const createdvd::Run run = Create();
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.layoutStatus, -1);
  const auto find = [&](const std::string& text) {
    return std::find_if(run.pages.begin(), run.pages.end(), [&](const dmMessageCapture::Message& m) {
      return m.text.find(text) != std::string::npos;
    });
  };
  const auto commandError = find("(JumpTT is only used in VMGM or FP domain)");
  const auto preCheck = find("PreCheck From DB failed");
  ASSERT_NE(commandError, run.pages.end()) << ::testing::PrintToString(run.messages);
  ASSERT_NE(preCheck, run.pages.end()) << ::testing::PrintToString(run.messages);
  EXPECT_LT(commandError - run.pages.begin(), preCheck - run.pages.begin());
  EXPECT_EQ(commandError->text,
            "No.1 command error at Menu\"Buttons\", \"VTS\" (JumpTT is only used in VMGM or FP "
            "domain)");
  // Both on the default page: the one a message without a target takes.
  dmMessageCapture probe;
  CMessageAction::Error(nullptr, u"probe");
  ASSERT_EQ(probe.messages.size(), 1u);
  EXPECT_EQ(commandError->page, probe.messages[0].page);
  EXPECT_EQ(preCheck->page, probe.messages[0].page);
  EXPECT_EQ(find("Multiplexing"), run.pages.end());
  EXPECT_TRUE(IfoFiles(Dvd() + "/VIDEO_TS").empty())
      << ::testing::PrintToString(IfoFiles(Dvd() + "/VIDEO_TS"));
}

// A command whose destination the disc would not have, in the first-play
// chain or among the title chain's post-commands of a disc of one title of
// one program and cell, without menus.
struct MissingTarget {
  const char* name;
  bool inFirstPlay;
  C_NVCommand (*command)();
  // What the error says after its head.
  const char* reason;
};

void PrintTo(const MissingTarget& row, std::ostream* out) { *out << row.name; }

const MissingTarget kMissingTargets[] = {
    {"title", true, [] { return dmJumpCommand(JUMP_TT, 9, 0, FP_DOM, MENUID_NONE); },
     "JumpTT 9: No destination ( Title No.9 )"},
    {"chapter", false, [] { return dmLinkCommand(LinkPTT, 5); },
     "LinkPTT 5, button=0: No destination ( PTT No.5 )"},
    {"chain", false, [] { return dmLinkCommand(LinkPGCN, 4); }, "LinkPGCN 4: No destination ( PGC No.4)"},
    {"program", false, [] { return dmLinkCommand(LinkPGN, 3); },
     "LinkPGN 3, button=0: No destination ( Program No.3 )"},
    {"cell", false, [] { return dmLinkCommand(LinkCN, 3); },
     "LinkCN 3, button=0: No destination ( Cell No.3 )"},
    {"menu", true, [] { return dmJumpCommand(JUMP_SS, 1, 1, VTSM_DOM_with_MenuID, MENUID_ROOT); },
     "JumpSS or CallSS destination is Root Menu PGC, but it does not exist"},
};

class CreateDvdMissingTarget : public CreateDvdTest, public ::testing::WithParamInterface<MissingTarget> {};

TEST_P(CreateDvdMissingTarget, RefusesTheBuildBeforeAnythingIsWritten) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  const MissingTarget& row = GetParam();
  auto* chain = dynamic_cast<OPGC*>(TitleFromTrack(TitleSet(1), 1, MovieTrack("movie", 30, 30)));
  ASSERT_NE(chain, nullptr);
  FirstPlayJumpsTo(1);
  OScenario* scenario = OScenario::GetScenario(database.Get(), false);
  auto* owner = row.inFirstPlay ? dynamic_cast<OPGCAbstract*>(scenario->GetFirstPGC()) : chain;
  ASSERT_NE(owner, nullptr);
  const std::string head = row.inFirstPlay ? "No.2 pre-command error at PGC\"First PGC\""
                                           : "No.1 post-command error at PGC\"" +
                                                 MString(dmNameOf(chain)).ToUtf8() + "\", \"VTS\"";
  ooOrderedList* list = row.inFirstPlay ? owner->GetPreCommandList() : owner->GetPostCommandList();
  dmAppendCommand(list, u"missing")->StoreCommand(row.command());
  // What the DVD root holds from an earlier build.
  const std::string earlier = Dvd() + "/VIDEO_TS/VTS_01_0.IFO";
  std::filesystem::create_directories(Dvd() + "/VIDEO_TS");
  filetest::WriteAll(earlier, "earlier");

  const createdvd::Run run = Create();
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.layoutStatus, -1);
  const auto said = [&](const std::string& text) {
    return std::any_of(run.pages.begin(), run.pages.end(),
                       [&](const dmMessageCapture::Message& m) { return m.kind == 0 && m.text == text; });
  };
  EXPECT_TRUE(said(head + " (" + row.reason + ")")) << ::testing::PrintToString(run.messages);
  EXPECT_TRUE(said("PreCheck From DB failed")) << ::testing::PrintToString(run.messages);
  EXPECT_EQ(filetest::ReadAll(earlier), "earlier");
  EXPECT_EQ(IfoFiles(Dvd() + "/VIDEO_TS"), std::vector<std::string>{"VTS_01_0.IFO"});
  EXPECT_FALSE(filetest::Exists(media.File("target/layout.log")));
}

INSTANTIATE_TEST_SUITE_P(Targets, CreateDvdMissingTarget, ::testing::ValuesIn(kMissingTargets),
                         [](const ::testing::TestParamInfo<MissingTarget>& info) { return info.param.name; });

#if QM_HAVE_DVDNAV

// The walk of every button catches a disc that stops libdvdnav: the title
// menu's button of a disc of one title, built jumping to title 1, is made
// to jump to title 9 in every navigation pack of the menu.
using CreateDvdButtonWalk = CreateDvdMenuTest;

TEST_F(CreateDvdButtonWalk, AButtonThatStopsThePlayerIsCaught) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, MovieTrack("movie", 30, 30)), nullptr);
  ASSERT_NE(TitleMenuPlaying(1), nullptr);
  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  const auto bytes = [](int title) {
    C_NVCommand jump;
    jump.Set_CMD_JUMP(JUMP_TT, title, 0, FP_DOM, MENUID_NONE);
    const uint8_t* dvd = jump.ConvertToDVD();
    return std::string(reinterpret_cast<const char*>(dvd), 8);
  };
  const std::string vob = Dvd() + "/VIDEO_TS/VIDEO_TS.VOB";
  std::string menu = filetest::ReadAll(vob);
  int patched = 0;
  for (size_t at = 0; (at = menu.find(bytes(1), at)) != std::string::npos; at += 8, ++patched)
    menu.replace(at, 8, bytes(9));
  ASSERT_GT(patched, 0);
  filetest::WriteAll(vob, menu);
  const discjudge::ButtonWalk walk = discjudge::WalkEveryButton(Dvd());
  EXPECT_EQ(walk.failure.rfind("libdvdnav stopped on signal 6 at path: 1\n", 0), 0u) << walk.failure;
}

#else

TEST(CreateDvdButtonWalk, JudgedByLibdvdnav) { QM_REQUIRE_JUDGE(false, "libdvdnav"); }

#endif

// A title of a scene every 12 frames: the data model makes 99 programs of
// its 100 scenes and refuses the 100th; a project file that holds it all
// the same (written elsewhere) stops "Create DVD Video" at the check,
// before anything is multiplexed or written.
TEST_F(CreateDvdPreCheck, AHundredthProgramIsRefusedAndStopsTheBuildWhenHeld) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OVideoTrack* track = MovieTrack("movie", 1200, 12, {});
  ASSERT_EQ(track->GetSceneCount(), 100);
  OVTS* set = TitleSet(1);
  OTitle* title = set->GetTitle(1);
  auto* chain = dynamic_cast<OPGC*>(title->CreatePGCFromScene(track->GetScene(1), 0));
  ASSERT_NE(chain, nullptr);
  for (int32_t n = 2; n <= 99; ++n)
    ASSERT_NE(chain->CreateProgramForScene(track->GetScene(n), 0), nullptr) << n;
  if (set->IsTitleTrackAbsent(track)) set->AddTitleTrack(track, false);
  dmMessageCapture refusal;
  EXPECT_EQ(chain->CreateProgramForScene(track->GetScene(100), 0), nullptr);
  EXPECT_EQ(chain->GetChildCount(), 99);
  const std::string tooMany = "The number of program<100> exceeds the max number<99>, PGC<" +
                              MString(dmNameOf(chain)).ToUtf8() + "> \n";
  ASSERT_EQ(refusal.messages.size(), 1u);
  EXPECT_EQ(refusal.messages[0].text, tooMany);

  auto* held = Keep(dynamic_cast<OProgram*>(ooObj::CreateHeld(kOProgramClassId)));
  ASSERT_NE(held->CreateCell(track->GetScene(100), false, 0), nullptr);
  chain->GetProgramList()->Add(held, true);
  ASSERT_EQ(chain->GetChildCount(), 100);

  const createdvd::Run run = Create();
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.layoutStatus, -1);
  const auto said = [&](const std::string& text) {
    return std::any_of(run.pages.begin(), run.pages.end(),
                       [&](const dmMessageCapture::Message& m) { return m.text == text; });
  };
  EXPECT_TRUE(said(tooMany)) << ::testing::PrintToString(run.messages);
  EXPECT_TRUE(said("Validate From DB failed")) << ::testing::PrintToString(run.messages);
  EXPECT_TRUE(IfoFiles(Dvd() + "/VIDEO_TS").empty())
      << ::testing::PrintToString(IfoFiles(Dvd() + "/VIDEO_TS"));
  EXPECT_FALSE(std::any_of(run.pages.begin(), run.pages.end(), [](const dmMessageCapture::Message& m) {
    return m.text.find("Multiplexing") != std::string::npos;
  }));
}

}  // namespace
