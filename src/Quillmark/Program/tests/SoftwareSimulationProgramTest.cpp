// The program whole playing a project in the simulation window's software
// player, as the user plays it (offscreen): the First PGC chosen, "Software
// Simulation" and Play, then the remote's Down and Enter. The project's
// first play calls the video manager's title menu (three buttons over a
// moving picture, held by an infinite still); the menu's second button
// jumps to title 2. Judged from outside: the picture the window shows is
// ffmpeg's decode of the menu's video outside the buttons, which show the
// menu's sub-picture (and then of title 2's at the clock's time); the
// clock runs and the sound reaches the audio output; and each step's
// position (domain, title, chain, program, cell, highlighted button) is
// libdvdnav's on the disc "Create DVD Video" writes from the same project,
// pressing the same keys.
#include <QApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "BoundedWait.h"
#include "FileTestSupport.h"
#include "MuxTestSupport.h"
#include "OutsideJudge.h"
#include "ProgramPages.h"

#if !defined(QM_NO_DVDREAD)

#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "AudioOutput.h"
#include "DataModuleView.h"
#include "DocCommands.h"
#include "NavigationSimDB.h"
#include "NewScenarioDesigner.h"
#include "NewObjectDesignView.h"
#include "NewSimWindow.h"
#include "Color.h"
#include "OCell.h"
#include "OColorPalette.h"
#include "OConversion.h"
#include "OPGCAbstract.h"
#include "ORGBColor.h"
#include "OSubPicDcs.h"
#include "PaletteColors.h"
#include "SWAudioThread.h"
#include "ScenarioNavController.h"
#include "SimThread.h"
#include "SimWindowView.h"
#include "ooObjectSelect.h"

// Named: the program tests are compiled together.
namespace softsimtest {

using programtest::ProgramPagesTest;

constexpr int32_t kWidth = 720;
constexpr int32_t kHeight = 480;
constexpr int32_t kMenuFrames = 45;
constexpr int32_t kTitleFrames = 240;
constexpr int32_t kButtons = 3;

// Button k's area (0-based), as the menu draws and highlights it.
MRect ButtonArea(int32_t k) { return MRect(100, 100 + 60 * k, 160, 40); }

// Where the simulator, or libdvdnav, stands: the domain (FP, VMGM, VTSM,
// TT or STOP), title, chain, program, cell and highlighted button.
struct SPosition {
  std::string domain;
  int title = 0;
  int chain = 0;
  int program = 0;
  int cell = 0;
  int button = 0;
  bool operator==(const SPosition&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SPosition& p) {
  return out << p.domain << " tt" << p.title << " pgc" << p.chain << " pg" << p.program << " c" << p.cell
             << " b" << p.button;
}

// libdvdnav's positions: at the first navigation pack with buttons of the
// menu the disc starts in, after Down there, and at the first navigation
// pack of the title Enter then plays.
std::vector<SPosition> DvdnavPositions(const std::string& dvd, std::string* error) {
  std::vector<SPosition> positions;
  dvdnav_t* nav = nullptr;
  if (dvdnav_open(&nav, dvd.c_str()) != DVDNAV_STATUS_OK) {
    *error = "dvdnav_open failed";
    return positions;
  }
  dvdnav_set_readahead_flag(nav, 0);
  dvdnav_set_PGC_positioning_flag(nav, 1);
  // The video manager's menu chains: its first language unit's.
  int menuChains = 0;
  if (dvd_reader_t* reader = DVDOpen(dvd.c_str())) {
    if (ifo_handle_t* vmg = ifoOpen(reader, 0)) {
      if (vmg->pgci_ut && vmg->pgci_ut->nr_of_lus > 0) menuChains = vmg->pgci_ut->lu[0].pgcit->nr_of_pgci_srp;
      ifoClose(vmg);
    }
    DVDClose(reader);
  }
  const auto here = [&](int program, int cell) {
    SPosition p;
    p.domain = dvdnav_is_domain_fp(nav)     ? "FP"
               : dvdnav_is_domain_vmgm(nav) ? "VMGM"
               : dvdnav_is_domain_vtsm(nav) ? "VTSM"
               : dvdnav_is_domain_vts(nav)  ? "TT"
                                            : "STOP";
    int32_t title = 0, chain = 0, part = 0, unused = 0;
    if (p.domain == "TT" && dvdnav_current_title_info(nav, &title, &part) == DVDNAV_STATUS_OK)
      p.title = title;
    if (p.domain == "TT" && dvdnav_current_title_program(nav, &unused, &chain, &part) == DVDNAV_STATUS_OK)
      p.chain = chain;
    // In the menu libdvdnav does not tell its chain: the manager's one.
    if (p.domain == "VMGM" && menuChains == 1) p.chain = 1;
    p.program = program;
    p.cell = cell;
    pci_t* pci = dvdnav_get_current_nav_pci(nav);
    int32_t button = 0;
    if (pci && pci->hli.hl_gi.btn_ns > 0 && dvdnav_get_current_highlight(nav, &button) == DVDNAV_STATUS_OK)
      p.button = button;
    return p;
  };
  uint8_t block[DVD_VIDEO_LB_LEN];
  int program = 0, cell = 0;
  for (int events = 0; events < 100000 && positions.size() < 3; ++events) {
    int event = 0, length = 0;
    if (dvdnav_get_next_block(nav, block, &event, &length) != DVDNAV_STATUS_OK) {
      *error = dvdnav_err_to_string(nav);
      break;
    }
    if (event == DVDNAV_STOP) break;
    if (event == DVDNAV_STILL_FRAME) dvdnav_still_skip(nav);
    if (event == DVDNAV_WAIT) dvdnav_wait_skip(nav);
    if (event == DVDNAV_CELL_CHANGE) {
      const auto* change = reinterpret_cast<dvdnav_cell_change_event_t*>(block);
      program = change->pgN;
      cell = change->cellN;
    }
    if (event != DVDNAV_NAV_PACKET) continue;
    pci_t* pci = dvdnav_get_current_nav_pci(nav);
    if (positions.empty() && dvdnav_is_domain_vmgm(nav) && pci && pci->hli.hl_gi.btn_ns > 0) {
      positions.push_back(here(program, cell));
      if (dvdnav_lower_button_select(nav, pci) != DVDNAV_STATUS_OK) *error += "Down refused\n";
      positions.push_back(here(program, cell));
      if (dvdnav_button_activate(nav, pci) != DVDNAV_STATUS_OK) *error += "Enter refused\n";
    } else if (positions.size() == 2 && dvdnav_is_domain_vts(nav)) {
      positions.push_back(here(program, cell));
    }
  }
  dvdnav_close(nav);
  return positions;
}

// The frames of a video file as ffmpeg decodes them, RGB rows top first,
// kept in a file and read one at a time.
struct SDecoded {
  SDecoded(const std::string& video, const std::string& raw) : path(raw) {
    int status = -1;
    filetest::RunAndCapture({muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-i", video, "-f", "rawvideo",
                             "-pix_fmt", "rgb24", raw},
                            &status);
    if (status == 0) count = int(std::filesystem::file_size(raw) / kFrameBytes);
  }
  std::vector<uint8_t> Frame(int n) const {
    std::vector<uint8_t> frame(kFrameBytes);
    std::ifstream in(path, std::ios::binary);
    in.seekg(std::streamoff(n) * std::streamoff(kFrameBytes));
    in.read(reinterpret_cast<char*>(frame.data()), std::streamsize(kFrameBytes));
    return frame;
  }
  static constexpr size_t kFrameBytes = size_t(kWidth) * kHeight * 3;
  std::string path;
  int count = 0;
};

// The step's position, none when libdvdnav did not reach it.
SPosition Step(const std::vector<SPosition>& positions, size_t step) {
  return step < positions.size() ? positions[step] : SPosition{"none"};
}

bool InAnyButton(int32_t x, int32_t y) {
  for (int32_t k = 0; k < kButtons; ++k) {
    const MRect area = ButtonArea(k);
    if (x >= area.GetX() && x < area.GetX() + area.GetWidth() && y >= area.GetY() &&
        y < area.GetY() + area.GetHeight())
      return true;
  }
  return false;
}

// The PSNR in dB of the shown picture against a decoded frame, over the
// pixels outside every button.
double Psnr(const SSimFrame& shown, const std::vector<uint8_t>& frame) {
  double squares = 0;
  int64_t count = 0;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      if (InAnyButton(x, y)) continue;
      for (int c = 0; c < 3; ++c) {
        const size_t at = (size_t(y) * kWidth + size_t(x)) * 3 + size_t(c);
        const double d = double(shown.rgb[at]) - double(frame[at]);
        squares += d * d;
        ++count;
      }
    }
  if (squares == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 / (squares / double(count)));
}

// The best PSNR of the shown picture among the frames from first to last
// (clamped).
double BestPsnr(const SSimFrame& shown, const SDecoded& frames, int first, int last) {
  double top = 0;
  for (int n = std::max(first, 0); n <= std::min(last, frames.count - 1); ++n)
    top = std::max(top, Psnr(shown, frames.Frame(n)));
  return top;
}

// The mean colour of the frame in the area, one pixel in.
std::vector<double> MeanColour(const SSimFrame& frame, const MRect& area) {
  std::vector<double> sum(3, 0);
  int count = 0;
  for (int32_t y = area.GetY() + 1; y < area.GetY() + area.GetHeight() - 1; ++y)
    for (int32_t x = area.GetX() + 1; x < area.GetX() + area.GetWidth() - 1; ++x, ++count)
      for (size_t c = 0; c < 3; ++c) sum[c] += frame.rgb[(size_t(y) * kWidth + size_t(x)) * 3 + c];
  for (double& value : sum) value /= std::max(count, 1);
  return sum;
}

// The software player's sound output without a device: the null file
// sink, counting the samples handed to it and those that are not silent.
std::atomic<int64_t> gSamplesDelivered{0};
std::atomic<int64_t> gSoundingBytes{0};

class CCountingSink : public CFileAudioSink {
 public:
  CCountingSink() : CFileAudioSink("") {}
  LockResult Lock(uint32_t offset, uint32_t bytes, uint8_t*& region) override {
    const LockResult result = CFileAudioSink::Lock(offset, bytes, region);
    mRegion = result == LockResult::kLocked ? region : nullptr;
    return result;
  }
  bool Unlock(uint32_t offset, uint32_t written) override {
    if (mRegion) {
      int64_t sounding = 0;
      for (uint32_t n = 0; n < written; ++n) sounding += mRegion[n] != 0 ? 1 : 0;
      gSoundingBytes += sounding;
      const uint16_t block = GetFormat().blockAlign;
      gSamplesDelivered += block ? written / block : 0;
    }
    mRegion = nullptr;
    return CFileAudioSink::Unlock(offset, written);
  }

 private:
  uint8_t* mRegion = nullptr;
};

class SoftwareSimulation : public ProgramPagesTest {
 protected:
  // Title 1 and title 2 (its picture negated, so that the two differ) of
  // title set 1, each a movie of one chapter with AC-3; the video
  // manager's title menu of three buttons over a moving picture held by an
  // infinite still, its buttons jumping to titles 1, 2 and 1; the first
  // play calls the menu.
  void BuildProject() override {
    ASSERT_NE(TitleSet(1)->AddTitle(MString(u"Second")), nullptr);
    AddTitleRecords();
    OVideoTrack* one = MovieTrack("one", 60, 60);
    ASSERT_NE(TitleFromTrack(TitleSet(1), 1, one), nullptr);
    videoFilter = "negate";
    OVideoTrack* two = MovieTrack("two", kTitleFrames, kTitleFrames, {660});
    videoFilter.clear();
    ASSERT_NE(TitleFromTrack(TitleSet(1), 2, two), nullptr);

    OVideoTrack* top = MovieTrack("top", kMenuFrames, kMenuFrames, {});
    ASSERT_NO_FATAL_FAILURE(MenuPicture(top));
    OHighlightPlay* highlight = menubuild::Highlight(top, At(0), At(kMenuFrames), kButtons, 1, Keeper());
    ASSERT_NE(highlight, nullptr);
    highlight->LinkButtons(0);
    for (int32_t k = 0; k < kButtons; ++k)
      ASSERT_TRUE(highlight->GetButton(k)->SetHighlightAreaRect(0, ButtonArea(k), true));
    OPGC* menu = ManagerTitleMenu(top);
    ASSERT_NE(menu, nullptr);
    C_NVCommandList commands;
    for (const int title : {1, 2, 1}) {
      C_NVCommand jump;
      jump.Set_CMD_JUMP(JUMP_TT, title, 0, FP_DOM, MENUID_NONE);
      commands.AddList(jump);
    }
    ASSERT_NE(menubuild::MenuOf(menu, top->GetScene(1), highlight, commands, u"Buttons"), nullptr);
    auto* cell = dynamic_cast<OCell*>(menu->GetCellByNumber(1));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->SetCellStillTime(255, true));
    FirstPlayCallsMenu(VMGM_DOM_with_MenuID, MENUID_TITLE);
  }
  // The menu's sub-picture: the buttons' areas in pattern pixels over a
  // transparent screen.
  void MenuPicture(OVideoTrack* track) {
    std::vector<int> codes(size_t(kWidth * kHeight), 0);
    for (int32_t k = 0; k < kButtons; ++k) {
      const MRect area = ButtonArea(k);
      for (int32_t y = area.GetY(); y < area.GetY() + area.GetHeight(); ++y)
        for (int32_t x = area.GetX(); x < area.GetX() + area.GetWidth(); ++x)
          codes[size_t(y * kWidth + x)] = 1;
    }
    const std::string bmp = media.File("menu-picture.bmp");
    ASSERT_TRUE(overlextest::WriteBmp(bmp, overlextest::FromCodes(kWidth, kHeight, codes)));
    auto* picture = Keep(dynamic_cast<OSubPic*>(ooObj::CreateHeld(kOSubPicClassId)));
    root->AddData(picture);
    CDuration record = dmSpan(At(0), At(kMenuFrames));
    record.SetResolution(kResolutionNTSC);
    record.SetDropType(kNonDrop);
    picture->SetDurationRecord(record);
    dmPokeText(picture, kODataFileFileId, MString::FromUtf8(bmp).view());
    Play(Keep(dmAddSubPicStream(track, 1)), kOSubPicPlayClassId, At(0), picture, At(0), At(kMenuFrames));
    // Told of its file, as the program tells a picture the user gives it.
    picture->FileChanged();
    // Each pixel code from the colour it was drawn in.
    OConversionRule* rule = picture->GetConversionRule();
    ASSERT_NE(rule, nullptr);
    for (int32_t code = 0; code < 4; ++code) {
      OConversion* conversion = rule->GetConversion(code);
      ASSERT_NE(conversion, nullptr);
      ASSERT_NE(conversion->GetRGBColor(), nullptr);
      conversion->SetRed(kOConversionEqual);
      conversion->SetGreen(kOConversionEqual);
      conversion->SetBlue(kOConversionEqual);
      conversion->GetRGBColor()->SetRed(overlextest::kRuleColour[code][0]);
      conversion->GetRGBColor()->SetGreen(overlextest::kRuleColour[code][1]);
      conversion->GetRGBColor()->SetBlue(overlextest::kRuleColour[code][2]);
    }
  }

  // The program composed, its sound goes to the counting sink (the test
  // machine has no sound device) until the test ends.
  void CountSound() {
    mPreviousOutput =
        CQuillmarkSWAudioThread::SetOutputFactory([] { return std::make_unique<CCountingSink>(); });
    mCounting = true;
  }
  void TearDown() override {
    ProgramPagesTest::TearDown();
    if (mCounting) CQuillmarkSWAudioThread::SetOutputFactory(mPreviousOutput);
  }

  // "Create DVD Video" over the project; the disc's folder.
  // The project's copy is built, so that nothing the build encodes or
  // marks reaches the project the program opens.
  std::string BuildDisc() {
    const std::u16string project = path;
    path = MString::FromUtf8(pristine()).view();
    database = OpenFile();
    path = project;
    EXPECT_TRUE(database);
    if (!database) return {};
    root = ODataGroup::GetRoot(database.Get());
    const createdvd::Run run = createdvd::CreateDvdVideo(database.Get(), engine, false);
    EXPECT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
    EXPECT_TRUE(ooObj::CommitDatabase(database.Get()));
    kept.clear();
    EXPECT_EQ(CloseFile(database), 0);
    return run.folders.dvdRoot;
  }

  // The sub-picture clicked in the data page's tree.
  OSubPic* ClickSubPicture() {
    auto* page = dynamic_cast<CDataModuleView*>(Pages()->GetCurrentView());
    if (!page) return nullptr;
    QTreeWidget* tree = page->GetTree();
    tree->expandAll();
    std::vector<std::string> names;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) names.push_back((*it)->text(0).toStdString());
    for (const std::string& name : names)
      if (auto* clicked = dynamic_cast<OSubPic*>(ClickInTree(tree, name.c_str()))) return clicked;
    return nullptr;
  }
  // The window's scenario designer and its controller while it plays.
  static CNewScenarioDesigner* Designer() {
    CNewSimWindow* window = CNewSimWindow::GetSimWindow();
    return window ? window->GetScenarioDesigner() : nullptr;
  }
  CScenarioNavController* Controller() const {
    CNewScenarioDesigner* designer = Designer();
    return designer ? dynamic_cast<CScenarioNavController*>(designer->GetController()) : nullptr;
  }
  // The simulator's position, the button the player highlights.
  SPosition Ours() const {
    SPosition p;
    CScenarioNavController* controller = Controller();
    if (!controller) return p;
    CNavigationPlayInfoDB& at = controller->GetSimulator().GetCurrentPosition();
    switch (at.GetDomain()) {
      case NV_DOMAIN_FIRST_PGC:
        p.domain = "FP";
        break;
      case NV_DOMAIN_VMG:
        p.domain = "VMGM";
        break;
      case NV_DOMAIN_VTS_MENU:
        p.domain = "VTSM";
        break;
      case NV_DOMAIN_VTS_TITLE:
        p.domain = "TT";
        break;
      default:
        p.domain = "STOP";
    }
    if (p.domain == "TT") p.title = at.GetTitleNumber();
    p.chain = at.GetPGCNumber();
    p.program = at.GetPGNumber();
    p.cell = at.GetCellNumber();
    CSimThread* player = controller->GetThread();
    if (player && controller->CurrentHighlightPlay()) p.button = player->GetSelectedButton();
    return p;
  }
  // The picture the window shows now (null before the first).
  std::shared_ptr<const SSimFrame> Shown() const {
    // The view has no meta-object of its own: found among the widgets.
    CNewSimWindow* window = CNewSimWindow::GetSimWindow();
    if (!window) return nullptr;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      auto* view = dynamic_cast<CSimWindowView*>(widget);
      const SSimFrame* frame = view ? view->GetFrame() : nullptr;
      if (frame && view->isVisible() && frame->width == kWidth && frame->height == kHeight &&
          frame->rgb.size() >= size_t(kWidth) * kHeight * 3)
        return std::make_shared<SSimFrame>(*frame);
    }
    return nullptr;
  }
  // Lets the program run until done() holds; a hang fails the test.
  static void RunUntil(const std::function<bool()>& done, const std::string& what) {
    qm::test::PollUntil(
        [&] {
          QApplication::processEvents();
          return done();
        },
        what);
  }
  // The track time the controller's clock reads, in frames.
  int32_t ClockFrames() const {
    CScenarioNavController* controller = Controller();
    return controller ? controller->GetCurrentTimecode().GetTotalFrame() : -1;
  }

  CNewSimWindow* mWindow = nullptr;

 private:
  CQuillmarkSWAudioThread::OutputFactory mPreviousOutput;
  bool mCounting = false;
};

TEST_F(SoftwareSimulation, PlaysTheMenuFromTheFirstPgcAndTheTitleItsSecondButtonChooses) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  const std::string dvd = BuildDisc();
  ASSERT_FALSE(dvd.empty());
  std::string dvdnavError;
  const std::vector<SPosition> theirs = DvdnavPositions(dvd, &dvdnavError);
  EXPECT_EQ(dvdnavError, "");
  EXPECT_EQ(theirs.size(), 3u) << ::testing::PrintToString(theirs);
  const SDecoded menuFrames(media.File("top.m2v"), media.File("top.rgb"));
  const SDecoded titleFrames(media.File("two.m2v"), media.File("two.rgb"));
  ASSERT_EQ(menuFrames.count, kMenuFrames);
  ASSERT_EQ(titleFrames.count, kTitleFrames);
  gSamplesDelivered = 0;
  gSoundingBytes = 0;

  ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kData));
  CountSound();
  // The menu's picture encoded, as the user has the data page encode it.
  OSubPic* picture = ClickSubPicture();
  ASSERT_NE(picture, nullptr);
  ASSERT_NO_FATAL_FAILURE(Run(kCmdEncodeData));
  RunUntil([&] { return picture->IsEncoded(); }, "the menu's picture encoded");

  ASSERT_NO_FATAL_FAILURE(Run(kCmdSimWindow));
  mWindow = CNewSimWindow::GetSimWindow();
  ASSERT_NE(mWindow, nullptr);
  OFirstPGC* firstPlay = OFirstPGC::GetFirstPGC(Document()->GetDatabase());
  ASSERT_NE(firstPlay, nullptr);
  ooObjectSelect::Get()->Select(firstPlay);
  Settle();
  // The picture at its full size, to be compared pixel for pixel.
  if (mWindow->GetObjectDesignView()->IsHalfSize()) mWindow->RunCommand(kCmdHalfSize);
  Settle();
  ASSERT_FALSE(mWindow->GetObjectDesignView()->IsHalfSize());
  mWindow->RunCommand(kCmdModeSoftwareSimulation);
  Settle();
  ASSERT_EQ(Designer()->GetMode(), kDesignerModeSoftwareSimulation);
  mWindow->RunCommand(kCmdPlay);

  // The menu, button 1 highlighted, over the menu's picture; the buttons
  // not highlighted in the sub-picture's pattern colour (opaque).
  const CColorArray palette = PaletteColors(OColorPalette::GetDefaultPalette(Document()->GetDatabase()));
  const CColor& pattern = palette.GetAtConst(picture->GetDisplayStart()->GetColor()->GetLevel(1));
  const auto inPattern = [&](const SSimFrame& frame, int32_t button) {
    const std::vector<double> mean = MeanColour(frame, ButtonArea(button));
    return std::fabs(mean[0] - pattern.GetRed()) < 8 && std::fabs(mean[1] - pattern.GetGreen()) < 8 &&
           std::fabs(mean[2] - pattern.GetBlue()) < 8;
  };
  RunUntil(
      [&] {
        std::shared_ptr<const SSimFrame> frame = Shown();
        return Ours().button == 1 && frame && inPattern(*frame, 1) && inPattern(*frame, 2);
      },
      "the menu shown with its sub-picture and button 1");
  EXPECT_EQ(Ours(), Step(theirs, 0));
  std::shared_ptr<const SSimFrame> shown = Shown();
  EXPECT_GE(BestPsnr(*shown, menuFrames, 0, kMenuFrames - 1), 30.0);

  // Down: button 2.
  mWindow->RunCommand(kCmdGoDown);
  RunUntil([&] { return Ours().button == 2; }, "button 2 highlighted");
  EXPECT_EQ(Ours(), Step(theirs, 1));

  // Enter: title 2 plays, its picture at the clock's time, its sound
  // delivered.
  mWindow->RunCommand(kCmdEnter);
  RunUntil([&] { return Ours().domain == "TT"; }, "title 2 played");
  EXPECT_EQ(Ours(), Step(theirs, 2));
  RunUntil([&] { return ClockFrames() > 30; }, "the clock past a second of title 2");
  const int32_t before = ClockFrames();
  RunUntil([&] { return ClockFrames() > before + 15; }, "the clock running");
  shown = Shown();
  ASSERT_NE(shown, nullptr);
  // The clock reads the frame the player is at; the picture shown may be
  // a few frames behind it.
  const int32_t at = ClockFrames();
  EXPECT_GE(BestPsnr(*shown, titleFrames, at - 8, at + 2), 30.0) << "at frame " << at;
  RunUntil([&] { return gSamplesDelivered.load() > 48000 / 2 && gSoundingBytes.load() > 0; },
           "half a second of sound delivered");
  mWindow->RunCommand(kCmdStop);
  Settle();
}

}  // namespace softsimtest

#else

namespace {

TEST(SoftwareSimulation, JudgedByLibdvdnav) { QM_REQUIRE_JUDGE(false, "libdvdread, libdvdnav"); }

}  // namespace

#endif
