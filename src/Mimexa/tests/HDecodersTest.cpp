// The hardware player's two board decoders: the Cinemaster one over its VOB
// feed and the fake driver (palette calls, button states, still-show
// plays), and the bridge one over a fake bridge decoder (stream
// attributes, the display shape at the next open, volume, closing, the
// video window) and without a bridge decoder (nothing happens).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "FakeCinemasterDriver.h"
#include "HCinemasterDecoder.h"
#include "SigmaBridge.h"
#include "SigmaDesignDecoder.h"
#include "SyntheticVob.h"
#include "VobFileFeed.h"

namespace {

using Calls = std::vector<std::string>;

TEST(HCinemasterDecoder, PaletteButtonStatesAndStillShowPlays) {
  fakecinemaster::CFakeDriverScope scope;
  CinemasterDriver().units = fakecinemaster::Units();
  CHCinemasterDecoder decoder(nullptr, nullptr);
  // Drops the calls made by the constructor, so the next Take holds only those of the palette.
  scope.Take();

  unsigned long palette[16];
  // The low byte of each entry is left zero because the decoder puts the entry's index there.
  // Entry 5 is 0x15203000 and reaches the driver as 0x15203005, one call for each entry.
  for (int i = 0; i < 16; ++i) palette[i] = 0x10203000ul + static_cast<unsigned long>(i) * 0x01000000ul;
  decoder.SetSubPicturePalette(palette);
  Calls expected;
  for (int i = 0; i < 16; ++i)
    expected.push_back(
        "ConfigureUnits U {20081019=" + fakecinemaster::Hex(static_cast<uint32_t>(palette[i] | i)) + "}");
  EXPECT_EQ(scope.Take(), expected);

  // State 3 is refused before it gets to the driver, while state 2 is passed on as the value
  // itself.
  EXPECT_FALSE(decoder.SetButtonState(3, 0, 0));
  EXPECT_TRUE(scope.Take().empty());
  EXPECT_TRUE(decoder.SetButtonState(2, 0, 0));
  EXPECT_EQ(scope.Take(), (Calls{"ConfigureUnits U {20081012=2}"}));
  // This decoder answers false to both stream selections and makes no driver call for them.
  EXPECT_FALSE(decoder.SetAudioStream(1));
  EXPECT_FALSE(decoder.SetSubPicStream(1));
  EXPECT_TRUE(scope.Take().empty());

  // Still-show: each play shows one VOBU of the section.
  filetest::TempFolder folder;
  // Two VOBUs, of 10 and 20 sectors.
  const syntheticvob::Bytes vob = syntheticvob::BuildVob({{10}, {20}});
  filetest::WriteAll(folder.File("still.vob"), std::string(vob.begin(), vob.end()));
  ASSERT_TRUE(decoder.OpenFile(folder.Wide("still.vob").c_str()));
  decoder.SetStillShowPlay(true);
  // Both plays name the whole file, so the feed itself must remember which VOBU comes next. The
  // play sends one sector on top of the VOBU's own: 11 * 2048 = 22528 bytes first, then 21 * 2048
  // = 43008.
  for (const size_t sectors : {size_t{10}, size_t{20}}) {
    // Emptied before the play, so the size measured is that of one play alone.
    fakecinemaster::Fake().data.clear();
    decoder.Play(0, static_cast<int64_t>(vob.size()));
    EXPECT_EQ(fakecinemaster::Fake().data.size(), (1 + sectors) * 2048) << sectors;
  }
  EXPECT_TRUE(decoder.GetFeed().IsVisible());
  fakecinemaster::Fake().data.clear();
  // After both VOBUs have been shown, a third play over the same range sends nothing and the feed
  // reports the cell as done.
  decoder.Play(0, static_cast<int64_t>(vob.size()));
  EXPECT_TRUE(fakecinemaster::Fake().data.empty());
  EXPECT_TRUE(decoder.GetFeed().CellDone());
  decoder.CloseFile(true);
  EXPECT_FALSE(decoder.GetFeed().IsVisible());
  EXPECT_FALSE(decoder.OpenFile(folder.Wide("missing.vob").c_str()));
}

// Records the bridge decoder's calls.
class FakeBridge : public ISigmaBridgeDecoder {
 public:
  // The list belongs to the test and must outlive the fake, which keeps only a reference.
  explicit FakeBridge(Calls& calls) : mCalls(calls) {}
  // The plays and the spare operations give different answers, so a test can tell from the
  // returned number which bridge call was made.
  uint32_t PlaySection(int64_t from, int64_t to) override { return Note("Play", from, to, 7); }
  uint32_t SpareOperationA() override { return Note("SpareA", -1, -1, 1); }
  uint32_t PlaySectionStillShow(int64_t from, int64_t to) override { return Note("PlayStill", from, to, 8); }
  uint32_t Stop() override { return Note("Stop", -1, -1, 0); }
  uint32_t SpareOperationB() override { return Note("SpareB", -1, -1, 2); }
  void SetVideoWindow(void*, const MRect* rect) override { mCalls.push_back("VideoWindow " + Rect(rect)); }
  uint32_t SpareOperationC() override { return Note("SpareC", -1, -1, 3); }
  uint32_t SpareOperationD() override { return Note("SpareD", -1, -1, 4); }
  void SetVolume(uint32_t value) override { Note("Volume", value, -1, 0); }
  void ShowSubPicture(uint32_t on) override { Note("ShowSubPicture", on, -1, 0); }
  void SetButtonPosition(uint16_t, uint16_t button, uint16_t, uint16_t, uint16_t, uint16_t) override {
    Note("ButtonPosition", button, -1, 0);
  }
  void SetButtonState(int32_t state, uint16_t, uint16_t) override { Note("ButtonState", state, -1, 0); }
  void SetButtonColors(uint32_t selection, uint32_t action) override {
    Note("ButtonColors", selection, action, 0);
  }
  uint32_t OpenFile(const char16_t*) override { return Note("Open", -1, -1, openAnswer); }
  uint32_t SetSubPicturePalette(const uint32_t* palette) override {
    // Only the last entry is noted, which needs a palette of 16 entries.
    return Note("Palette", palette[15], -1, 0);
  }
  void MoveVideoRectangle(const MRect* rect) override { mCalls.push_back("MoveVideo " + Rect(rect)); }
  void SelectAudioStream(int32_t stream) override { Note("AudioStream", stream, -1, 0); }
  void SelectSubPictureStream(int32_t stream) override { Note("SubPictureStream", stream, -1, 0); }
  void ChangeAngle(int32_t angle) override { Note("Angle", angle, -1, 0); }
  void SetAngleFlag(int32_t flag) override { Note("AngleFlag", flag, -1, 0); }
  void FetchHighlightInformation(uint8_t* buffer) override {
    // A marker byte by which the test recognises that the decoder handed out the buffer filled
    // here.
    buffer[0] = 0x5A;
    Note("FetchHighlight", -1, -1, 0);
  }
  void SetPanScan(uint32_t on) override { Note("PanScan", on, -1, 0); }
  void SetWide(uint32_t on) override { Note("Wide", on, -1, 0); }
  uint32_t SetOutputMode(int32_t mode) override { return Note("OutputMode", mode, -1, 0); }
  void CloseFile() override { Note("Close", -1, -1, 0); }
  // What OpenFile answers; zero stands for a file the bridge refuses.
  uint32_t openAnswer = 1;

 private:
  // Adds one line to the list and returns the given answer. Negative numbers are left out:
  // Note("Play", 2048, 4096, 7) writes "Play 2048 4096", and with -1 twice the name stands alone.
  uint32_t Note(const char* name, int64_t a, int64_t b, uint32_t answer) {
    std::string text = name;
    if (a >= 0) text += " " + std::to_string(a);
    if (b >= 0) text += " " + std::to_string(b);
    mCalls.push_back(text);
    return answer;
  }
  static std::string Rect(const MRect* r) {
    return std::to_string(r->GetX()) + "," + std::to_string(r->GetY()) + "," + std::to_string(r->GetWidth()) +
           "," + std::to_string(r->GetHeight());
  }
  Calls& mCalls;
};

TEST(SigmaDesignDecoder, DrivesTheBridgeDecoder) {
  Calls calls;
  // Only the address is used, as a stand for a window handle.
  int window = 0;
  CSigmaDesignDecoder decoder(&window, new FakeBridge(calls));

  // Sub-picture 0x43: shown, stream 3.
  EXPECT_TRUE(decoder.SetStreamAttributes(0x5E08, 2, 0x0001, 0x43, 0, kPresentationLetterbox));
  EXPECT_EQ(calls, (Calls{"AudioStream 2", "ShowSubPicture 1", "SubPictureStream 3"}));
  calls.clear();

  // The shape reaches the bridge at the next open, before the file opens.
  const MRect rect(10, 20, 300, 200);
  decoder.SetDrawRect(&rect, true);
  EXPECT_EQ(calls, (Calls{"MoveVideo 10,20,300,200"}));
  calls.clear();
  ASSERT_TRUE(decoder.OpenFile(u"/a.vob"));
  // The order matters: a running play is stopped first, shape and volume are set before the file
  // opens, and the window is given only once it is open. The rectangle is the one kept from
  // SetDrawRect, and 3000 is the volume while none has been set.
  EXPECT_EQ(calls,
            (Calls{"Stop", "PanScan 0", "Wide 0", "Volume 3000", "Open", "VideoWindow 10,20,300,200"}));
  // The rows depend on their order: the last shape is not one the decoder knows, so it must leave
  // the values of the row before it.
  struct {
    decoder_tv_shape_t shape;
    Calls shapeCalls;
  } shapes[] = {{kTvShapePanScan, {"PanScan 1", "Wide 0"}},
                {kTvShapeWide, {"PanScan 0", "Wide 1"}},
                {kTvShapeNormal, {"PanScan 0", "Wide 1"}},
                {static_cast<decoder_tv_shape_t>(3), {"PanScan 0", "Wide 1"}}};  // unchanged
  for (const auto& s : shapes) {
    decoder.SetDisplayShape(s.shape);
    calls.clear();
    ASSERT_TRUE(decoder.OpenFile(u"/a.vob"));
    // Skips the Stop at the front and takes the two shape calls behind it.
    EXPECT_EQ(Calls(calls.begin() + 1, calls.begin() + 3), s.shapeCalls) << s.shape;
  }

  calls.clear();
  // The bridge has a single volume, so the left value is passed on and the right one dropped.
  // CloseFile(false) then adds no bridge call.
  decoder.SetVolume(5000, 7000);
  decoder.CloseFile(false);
  EXPECT_EQ(calls, (Calls{"Volume 5000"}));
  decoder.CloseFile(true);
  EXPECT_EQ(calls.back(), "Close");

  // Plays, still-show plays and the seven spare operations.
  calls.clear();
  EXPECT_EQ(decoder.Play(2048, 4096), 7u);
  decoder.SetStillShowPlay(true);
  EXPECT_EQ(decoder.Play(2048, 4096), 8u);
  // The numbers of these operations do not follow the bridge's letters: 1 goes to B, 5 to D, 6 to
  // C and 7 to A. Operations 2, 3 and 4 together leave a single Stop.
  EXPECT_EQ(decoder.SpareOperation1(), 2u);
  EXPECT_TRUE(decoder.SpareOperation2());
  decoder.SpareOperation3();
  decoder.SpareOperation4();
  EXPECT_EQ(decoder.SpareOperation5(), 4u);
  EXPECT_EQ(decoder.SpareOperation6(), 3u);
  EXPECT_EQ(decoder.SpareOperation7(), 1u);
  EXPECT_EQ(calls,
            (Calls{"Play 2048 4096", "PlayStill 2048 4096", "SpareB", "Stop", "SpareD", "SpareC", "SpareA"}));

  uint8_t* info = nullptr;
  // The decoder lends a buffer of its own, so the caller does not free it.
  decoder.GetHighlightInfo(&info);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info[0], 0x5A);
  // Starts at a value other than zero to show that the call writes the zero.
  int64_t location = 5;
  decoder.GetCurrentPlaybackLocation(location);
  EXPECT_EQ(location, 0);
  EXPECT_FALSE(decoder.CheckMessage(0x40E, 0, 0));

  // A file the bridge does not open: false, and no video window.
  auto* refusing = new FakeBridge(calls);
  // The plain pointer is used only to set the answer, before the decoder is given the fake.
  refusing->openAnswer = 0;
  CSigmaDesignDecoder other(&window, refusing);
  calls.clear();
  EXPECT_FALSE(other.OpenFile(u"/b.vob"));
  // Open being the last call means that no VideoWindow followed.
  EXPECT_EQ(calls.back(), "Open");
}

TEST(SigmaDesignDecoder, WithoutABridgeDecoderNothingHappens) {
  EXPECT_FALSE(CSigmaDecode::SigmaLoadHardwareDecoder());
  int window = 0;
  CSigmaDesignDecoder decoder(&window);  // the stand-in creates none
  EXPECT_FALSE(decoder.OpenFile(u"/a.vob"));
  EXPECT_EQ(decoder.Play(0, 2048), 0u);
  EXPECT_FALSE(decoder.SetAngleFlag(kNoBlock));
  EXPECT_FALSE(decoder.SetStreamAttributes(0, 0, 0, 0x43, 0, kPresentationWide));
  // The colours are answered with true even here, unlike the angle flag and the stream attributes
  // above.
  EXPECT_TRUE(decoder.SetButtonColors(1, 2));
  uint8_t* info = nullptr;
  decoder.GetHighlightInfo(&info);
  // The caller gets a readable buffer even when there is no bridge to fill it.
  EXPECT_NE(info, nullptr);
  decoder.SetDrawRect(nullptr, false);
  decoder.CloseFile(true);
}

}  // namespace
