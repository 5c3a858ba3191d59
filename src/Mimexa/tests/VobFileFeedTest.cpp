// The navigation pack parser and the VOB feed against the fake Cinemaster
// driver, on VOB files of synthetic VOBUs (each sector carries its number
// at bytes 4 to 7, so the bytes the board took read back as sectors): the
// VOBU length and the next VOBU by scan speed, angle block and unit end;
// packs that are not navigation packs; blocks cut at the VOBU's end and at
// the play's end; the first pack sent twice; reads paced by refills; still
// VOBUs on the test clock; still-show steps; the cell elapsed time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FileTestSupport.h"
#include "Clock.h"
#include "FakeCinemasterDriver.h"
#include "MString.h"
#include "PciDsiData.h"
#include "ThreadSimWindow.h"
#include "SyntheticVob.h"
#include "VobFileFeed.h"

namespace {

using namespace fakecinemaster;
using namespace syntheticvob;
using Sectors = std::vector<uint32_t>;

// The sector numbers of the bytes the board took (whole sectors).
Sectors SentSectors() {
  Sectors sectors;
  const std::string& data = Fake().data;
  for (size_t at = 0; at + 2048 <= data.size(); at += 2048) {
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = n << 8 | static_cast<uint8_t>(data[at + 4 + i]);
    sectors.push_back(n);
  }
  return sectors;
}

Sectors Range(uint32_t from, uint32_t count) {
  Sectors s;
  for (uint32_t n = 0; n < count; ++n) s.push_back(from + n);
  return s;
}

Sectors Join(std::initializer_list<Sectors> parts) {
  Sectors all;
  for (const Sectors& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<size_t> SendLengths(const std::vector<std::string>& calls) {
  std::vector<size_t> lengths;
  for (const std::string& c : calls)
    if (c.rfind("SendMPEGData ", 0) == 0) lengths.push_back(std::stoul(c.substr(13)));
  return lengths;
}

// Records the feed's broadcasts.
class FeedListener : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    messages.push_back({message, parameter});
    return true;
  }
  int Count(int32_t message) const {
    int n = 0;
    for (const auto& m : messages) n += m.first == message;
    return n;
  }
  std::vector<std::pair<int32_t, void*>> messages;
};

// A feed on a VOB file in a fresh folder with the fake driver installed.
class VobFeed : public ::testing::Test {
 protected:
  void Open(const std::vector<SVobu>& vobus) {
    const Bytes vob = BuildVob(vobus);
    mSize = static_cast<int64_t>(vob.size());
    filetest::WriteAll(mFolder.File("test.vob"), std::string(vob.begin(), vob.end()));
    mFeed = std::make_unique<CVobFileFeed>(nullptr, Units());
    mFeed->AddListener(&mListener);
    ASSERT_EQ(mFeed->OpenFile(mFolder.Wide("test.vob").c_str()), 0u);
    mScope.Take();
  }
  CFakeDriverScope mScope;
  filetest::TempFolder mFolder;
  std::unique_ptr<CVobFileFeed> mFeed;
  FeedListener mListener;
  int64_t mSize = 0;
};

TEST(NavPackParser, NextVobuByScanSpeed) {
  const auto edit = [](Pci&, Dsi& dsi) {
    VobuSri* sri = dsi.GetVobuSri();
    sri->SetFwdiNext(40, 1);
    sri->SetFwdi(77, 1, 0, 2);          // FWDI 3
    sri->SetFwdi(0x3FFFFFFF, 0, 0, 3);  // FWDI 4: none
    sri->SetBwdiPrev(30, 1);
    sri->SetBwdi(90, 1, 0, 1);          // BWDI 2
    sri->SetBwdi(0x3FFFFFFF, 0, 0, 2);  // BWDI 3: none
    sri->SetBwdi(60, 1, 0, 3);          // BWDI 4
  };
  const Bytes pack = NavPack(0, 40, edit);
  struct {
    int speed;
    int64_t length, next;
  } cases[] = {{0, 40, 40}, {1, 3, 40}, {2, 3, 77}, {3, 3, 40}, {-1, 3, -30}, {-2, 3, -1}, {-3, 3, -60}};
  for (const auto& c : cases) {
    CNavPack parser;
    parser.SetScanSpeed(c.speed);
    ASSERT_EQ(parser.SetNavPack(pack.data()), 0);
    int64_t first = -5, length = 0, next = 0;
    parser.GetVobuOffset(first, length, next);
    EXPECT_EQ(first, 0) << c.speed;
    EXPECT_EQ(length, c.length) << c.speed;  // the first reference picture while scanning
    EXPECT_EQ(next, c.next) << c.speed;
  }
}

TEST(NavPackParser, PacksThatAreNotNavigationPacksAndTheHighlight) {
  CNavPack parser;
  FeedListener listener;
  parser.AddListener(&listener);
  const Bytes other(2048, 0xEE);
  EXPECT_EQ(parser.SetNavPack(other.data()), -1);
  int64_t first = 0, length = 0, next = 0;
  parser.GetVobuOffset(first, length, next);
  EXPECT_EQ(length, 64);
  EXPECT_EQ(next, 64);
  EXPECT_TRUE(listener.messages.empty());
  const Bytes pack = NavPack(0, 12, nullptr);
  ASSERT_EQ(parser.SetNavPack(pack.data()), 0);
  ASSERT_EQ(listener.messages.size(), 1u);
  EXPECT_EQ(listener.messages[0].first, 26342);
  EXPECT_EQ(listener.messages[0].second, pack.data() + 141);
  // A later pack that is not one keeps the values of the last one.
  EXPECT_EQ(parser.SetNavPack(other.data()), -1);
  parser.GetVobuOffset(first, length, next);
  EXPECT_EQ(length, 12);
  EXPECT_EQ(next, 12);
}

TEST(NavPackParser, AngleChangesInInterleavedUnits) {
  // Units of three VOBUs; angle 2's destinations: seamless 500, non-seamless
  // 300 backwards.
  const auto unit = [](bool last) {
    return [last](Pci& pci, Dsi& dsi) {
      dsi.GetSmlPbi()->SetVobuSmlCatIlvuFlag(1);
      dsi.GetSmlPbi()->SetVobuSmlCatUnitEndFlag(last ? 1 : 0);
      dsi.GetSmlPbi()->SetNtIlvuSa(last ? 250 : 0);
      dsi.GetSmlAgli()->GetSmlAglCDsta(1)->SetAglCDsta(500);
      pci.GetNsmlAgli()->GetNsmlAglCDsta(1)->SetAglCDsta(300);
      pci.GetNsmlAgli()->GetNsmlAglCDsta(1)->SetAglCLocation(1);
    };
  };
  const Bytes middle = NavPack(0, 20, unit(false));
  const Bytes last = NavPack(0, 20, unit(true));
  struct SCase {
    decode_seamless_flag_t mode;
    std::vector<int64_t> next;  // middle (change asked), middle, last
  } cases[] = {
      {kSeamlessAngle, {20, 20, 500}}, {kNonSeamlessAngle, {-300, 20, 250}},
      {kMultiStory, {20, 20, 250}},    {kParental, {20, 20, 250}},
      {kNoBlock, {20, 20, 20}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.mode);
    CNavPack parser;
    parser.SetCellMode(c.mode);
    parser.SetAngleID(2);
    std::vector<int64_t> next;
    for (const Bytes* pack : {&middle, &middle, &last}) {
      ASSERT_EQ(parser.SetNavPack(pack->data()), 0);
      int64_t f = 0, l = 0, n = 0;
      parser.GetVobuOffset(f, l, n);
      next.push_back(n);
    }
    EXPECT_EQ(next, c.next);
  }
  // No next unit: -1.
  CNavPack parser;
  parser.SetCellMode(kMultiStory);
  const Bytes end = NavPack(0, 20, [](Pci&, Dsi& dsi) {
    dsi.GetSmlPbi()->SetVobuSmlCatIlvuFlag(1);
    dsi.GetSmlPbi()->SetVobuSmlCatUnitEndFlag(1);
    dsi.GetSmlPbi()->SetNtIlvuSa(0xFFFFFFFF);
  });
  ASSERT_EQ(parser.SetNavPack(end.data()), 0);
  int64_t f = 0, l = 0, n = 0;
  parser.GetVobuOffset(f, l, n);
  EXPECT_EQ(n, -1);
}

TEST_F(VobFeed, VobusAreCutAtTheirEndAndThePlayAtItsEnd) {
  Open({{100}, {50}});
  mFeed->SetPlayInformation(0, mSize);
  ASSERT_EQ(mFeed->PlayFromTo(0, mSize), 0u);
  // The pack at the start first, then VOBU 0 from its navigation pack in
  // blocks of 32 sectors, the last cut at its end, then VOBU 1.
  EXPECT_EQ(SentSectors(), Join({{0}, Range(0, 100), Range(100, 50)}));
  const auto calls = mScope.Take();
  EXPECT_EQ(SendLengths(calls), (std::vector<size_t>{2048, 65536, 65536, 65536, 8192, 65536, 36864}));
  EXPECT_EQ(calls.back(), "SendMPEGCommand 2 1000");  // started after the first data
  EXPECT_FALSE(mFeed->IsFeeding());

  // A play ending inside a VOBU stops at that byte.
  Fake().data.clear();
  const int64_t to = 70 * 2048 + 100;
  mFeed->SetPlayInformation(0, to);
  ASSERT_EQ(mFeed->PlayFromTo(0, to), 0u);
  EXPECT_EQ(Fake().data.size(), static_cast<size_t>(2048 + to));
}

TEST_F(VobFeed, ReadsArePacedByRefillRequests) {
  Open({{100}, {50}});
  Fake().takeLimit = 10000;
  mFeed->SetPlayInformation(0, mSize);
  ASSERT_EQ(mFeed->PlayFromTo(0, mSize), 0u);
  EXPECT_EQ(Fake().data.size(), 2048u + 10000u);
  // Each request sends until the board takes less than it was offered.
  int refills = 0;
  mScope.Take();
  while (mFeed->IsFeeding() && refills < 1000) {
    EXPECT_EQ(mFeed->CheckMessage(0x400, 0x1000, 0), 1);
    const auto calls = mScope.Take();
    const std::vector<size_t> offered = SendLengths(calls);
    ASSERT_FALSE(offered.empty());
    if (mFeed->IsFeeding()) {
      EXPECT_GT(offered.back(), 10000u);
    }
    ++refills;
  }
  EXPECT_FALSE(mFeed->IsFeeding());
  EXPECT_EQ(SentSectors(), Join({{0}, Range(0, 150)}));
  EXPECT_GE(refills, static_cast<int>((2048 + mSize) / 20000));
}

TEST_F(VobFeed, APositionWithoutANavigationPackSends64Sectors) {
  Open({{64, false}, {10}});
  mFeed->SetPlayInformation(0, mSize);
  ASSERT_EQ(mFeed->PlayFromTo(0, mSize), 0u);
  EXPECT_EQ(SentSectors(), Join({{0}, Range(0, 64), Range(64, 10)}));
}

TEST_F(VobFeed, ABackwardScanWithoutAnEntryEndsThePlay) {
  Open({{10}, {10, true, [](Pci&, Dsi& dsi) { dsi.GetVobuSri()->SetBwdiPrev(0x3FFFFFFF, 0); }}});
  mFeed->SetScanSpeed(-1);
  mFeed->SetPlayInformation(10 * 2048, mSize);
  ASSERT_EQ(mFeed->PlayFromTo(10 * 2048, mSize), 0u);
  EXPECT_EQ(SentSectors(), (Sectors{10}));
  EXPECT_FALSE(mFeed->IsFeeding());
  const auto calls = mScope.Take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "CompleteMPEGData"), calls.end());
}

TEST_F(VobFeed, AStillVobuEndsAfterItsDurationOnTheTestClock) {
  CFakeClock clock;
  CScopedClock installed(clock);
  Open({{10, true, [](Pci& pci, Dsi& dsi) {
           pci.GetPciGi()->SetVobuSPtm(1000);
           pci.GetPciGi()->SetVobuSeEPtm(4003);
           dsi.GetSmlPbi()->SetVobVSPtm(9000);
           dsi.GetSmlPbi()->SetVobVEPtm(459000);
         }}});
  mFeed->SetPlayInformation(0, mSize);
  ASSERT_EQ(mFeed->PlayFromTo(0, mSize), 0u);
  // Completed or not, a still of 5 s ends only after more than 5 s.
  for (int32_t state : {kMpegStatePlaying, kMpegStateCompleted}) {
    Fake().state = state;
    clock.Advance(999);
    for (int second = 1; second <= 6; ++second) {
      mFeed->CheckDecodeDone();
      EXPECT_FALSE(mFeed->CellDone()) << second;
      EXPECT_EQ(mFeed->GetCellElapsedTime(), second - 1);
      if (second < 6) clock.Advance(1000);
    }
    clock.Advance(1);  // 6 s: more than 5
    mFeed->CheckDecodeDone();
    EXPECT_TRUE(mFeed->CellDone());
    EXPECT_EQ(mListener.Count(82342), 1);
    mListener.messages.clear();
    mFeed->CellReset();
    mFeed->SetPlayInformation(0, mSize);
    ASSERT_EQ(mFeed->PlayFromTo(0, mSize), 0u);
  }
}

TEST_F(VobFeed, CompletionEndsAnOrdinarySectionAndElapsedTimeIsTheCellTime) {
  Open({{10, true, [](Pci& pci, Dsi&) { pci.GetPciGi()->SetCEltm(0x01234500); }}});
  mFeed->SetPlayInformation(0, mSize);
  ASSERT_EQ(mFeed->PlayFromTo(0, mSize), 0u);
  EXPECT_EQ(mFeed->GetCellElapsedTime(), 5025);
  Fake().state = kMpegStatePlaying;
  mFeed->CheckDecodeDone();
  EXPECT_FALSE(mFeed->CellDone());
  Fake().state = kMpegStateCompleted;
  mFeed->CheckDecodeDone();
  EXPECT_TRUE(mFeed->CellDone());
  EXPECT_EQ(mListener.Count(82342), 1);
  // The navigation pack's highlight went on as 82341.
  EXPECT_EQ(mListener.Count(82341), 1);
}

TEST_F(VobFeed, StillShowPlaysOneVobuPerStepAndReportsTheEnd) {
  Open({{10}, {20}, {30}, {5}});
  mFeed->SetStillShowPlay(true);
  const int64_t sectionEnd = 60 * 2048;  // the first three VOBUs
  mFeed->SetPlayInformation(0, sectionEnd);
  const Sectors steps[] = {Join({{0}, Range(0, 10)}), Join({{10}, Range(10, 20)}),
                           Join({{30}, Range(30, 30)})};
  for (const Sectors& step : steps) {
    Fake().data.clear();
    EXPECT_EQ(mFeed->VobuPlay(), 0u);
    EXPECT_EQ(SentSectors(), step);
    EXPECT_FALSE(mFeed->CellDone());
    // The board completing a step does not end the section.
    Fake().state = kMpegStateCompleted;
    mFeed->CheckDecodeDone();
    EXPECT_FALSE(mFeed->CellDone());
    Fake().state = kMpegStatePlaying;
  }
  Fake().data.clear();
  EXPECT_EQ(mFeed->VobuPlay(), 0u);
  EXPECT_TRUE(Fake().data.empty());
  EXPECT_TRUE(mFeed->CellDone());
  EXPECT_EQ(mListener.Count(82342), 1);
}

TEST_F(VobFeed, FilesThatDoNotOpenOrReadAnswerTheirStatus) {
  Open({{10}});
  EXPECT_EQ(mFeed->FileSize(), 10u);
  EXPECT_EQ(mFeed->PlayFromTo(20 * 2048, 30 * 2048), 0x80004003u);
  EXPECT_FALSE(mFeed->IsFeeding());
  EXPECT_EQ(mFeed->OpenFile(mFolder.Wide("missing.vob").c_str()), 0x8002C008u);
  EXPECT_EQ(mFeed->FileSize(), 0u);
  EXPECT_EQ(mFeed->PlayFromTo(0, 2048), 0u);  // no file: nothing
}

TEST_F(VobFeed, PlayFromStartsAtTheNextNavigationPack) {
  Open({{10}, {12}});
  ASSERT_EQ(mFeed->PlayFrom(3 * 2048), 0u);
  EXPECT_EQ(SentSectors(), Range(10, 12));
  EXPECT_FALSE(mFeed->IsFeeding());
}

}  // namespace
