// Sub-pictures on a disc built by "Create DVD Video" with the program's
// track encoder, judged by libavformat's VOB reader and libavcodec's DVD
// sub-picture decoder: a PAL title with two subtitle streams (pictures at
// 160,480 and 100,60, each stopped after its own time, one fading in) and
// a video manager menu whose sub-picture starts forced and turns the
// picture's colours into pixel codes by a rule of its own. Every unit
// shows its area, its start and stop within a frame, its forced start and
// its codes as authored; after the display commands are edited, the next
// build's units show the edit.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD) || !defined(DATA_EDITOR_HAVE_AVFORMAT)

namespace {

TEST(SubPictureDiscInterop, JudgedByLibavformatAndLibavcodec) {
  QM_REQUIRE_JUDGE(false, "libdvdread, libavformat and libavcodec");
}

}  // namespace

#else

#include "CreateDvdMenus.h"
#include "SubPicScriptFixture.h"

#include "AvcodecJudge.h"

#include "DataTrackEncoder.h"

#include "OConversion.h"
#include "ODefaultInfoDE.h"
#include "ODcsStream.h"
#include "OSubPicDcsEffect.h"
#include "TrackEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One unit as libavcodec decodes it from the VOB: its stream (0x20 is
// the first), when it is shown and hidden (ms from the VOB's first
// picture; hidden -1 without a display stop), and the decoded unit (its
// area, forced start and pixel codes).
struct SeenUnit {
  int stream = 0;
  double shownMs = 0;
  double hiddenMs = -1;
  glossentest::Judged unit;
};

// Every sub-picture unit of the VOB, in the order the file holds them.
std::vector<SeenUnit> UnitsIn(const std::string& vob) {
  std::vector<SeenUnit> seen;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, vob.c_str(), nullptr, nullptr) != 0) return seen;
  if (avformat_find_stream_info(format, nullptr) < 0) {
    avformat_close_input(&format);
    return seen;
  }
  struct Decoder {
    AVCodecContext* context = nullptr;
    int64_t pts = AV_NOPTS_VALUE;  // of the unit's first packet
  };
  std::map<int, Decoder> decoders;
  int64_t firstPicture = AV_NOPTS_VALUE;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* stream = format->streams[i];
    if (stream->codecpar->codec_id != AV_CODEC_ID_DVD_SUBTITLE) continue;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE);
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (context && avcodec_open2(context, codec, nullptr) == 0) decoders[int(i)].context = context;
  }
  AVPacket* packet = av_packet_alloc();
  std::vector<std::pair<int64_t, SeenUnit>> found;  // the unit's first packet time, the unit
  while (av_read_frame(format, packet) >= 0) {
    const AVStream* stream = format->streams[packet->stream_index];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && packet->pts != AV_NOPTS_VALUE)
      firstPicture = firstPicture == AV_NOPTS_VALUE ? packet->pts : std::min(firstPicture, packet->pts);
    const auto decoder = decoders.find(packet->stream_index);
    if (decoder != decoders.end()) {
      if (decoder->second.pts == AV_NOPTS_VALUE) decoder->second.pts = packet->pts;
      AVSubtitle subtitle{};
      int got = 0;
      if (avcodec_decode_subtitle2(decoder->second.context, &subtitle, &got, packet) >= 0 && got) {
        SeenUnit seenUnit;
        seenUnit.stream = stream->id;
        seenUnit.unit = glossentest::JudgedOf(subtitle);
        seenUnit.shownMs = seenUnit.unit.start;
        if (seenUnit.unit.end != 0 && seenUnit.unit.end != UINT32_MAX) seenUnit.hiddenMs = seenUnit.unit.end;
        if (seenUnit.unit.ok) found.emplace_back(decoder->second.pts, seenUnit);
        avsubtitle_free(&subtitle);
        decoder->second.pts = AV_NOPTS_VALUE;
      }
    }
    av_packet_unref(packet);
  }
  av_packet_free(&packet);
  for (auto& [index, decoder] : decoders) avcodec_free_context(&decoder.context);
  avformat_close_input(&format);
  for (auto& [pts, unit] : found) {
    const double offset = (pts - firstPicture) / 90.0;
    unit.shownMs += offset;
    if (unit.hiddenMs >= 0) unit.hiddenMs += offset;
    seen.push_back(unit);
  }
  return seen;
}

// What a unit must show.
struct Authored {
  const char* what;
  int stream;
  std::vector<int> area;  // x, y, width, height
  int shownFrames;        // on the title's (or menu's) time line, 25 a second
  int hiddenFrames;       // -1: no display stop
  bool forced;
  std::vector<int> codes;  // of the picture as the rule turns them
};

class SubPictureDisc : public CreateDvdMenuTest {
 protected:
  void SetUp() override {
    pal = true;
    CreateDvdMenuTest::SetUp();
    // The program's encoder in the place of the test encoder.
    InstallDataTrackEncoder();
  }

  // A PAL sub-picture of a framed picture of the size, named, its display
  // start at the area, contrasts that show all but the background, and a
  // display stop after `stopFrames` (none for 0).
  OSubPic* Caption(const std::u16string& name, int width, int height, int x, int y, int stopFrames,
                   bool forced) {
    const std::string path = media.File(MString(name.c_str()).ToUtf8() + ".bmp");
    EXPECT_TRUE(overlextest::WriteBmp(
        path, overlextest::FromCodes(width, height, overlextest::FramedCodes(width, height))));
    OSubPic* made = Keep(OSubPic::Create(kResolutionPAL));
    root->AddData(made);
    EXPECT_TRUE(made->SetFilePath(MString::FromUtf8(path)));
    made->SetName(name, false, false);
    OSubPicDcsDisplayStart* start = made->GetDisplayStart();
    SpsSetAreas(*start, {x, y, x + width - 1, y + height - 1, 0, height - 1});
    start->SetForcedStart(forced);
    SpsSetLevels(start->GetColor(), {1, 6, 9, 12});
    SpsSetLevels(start->GetContrast(), {0, 15, 15, 15});
    if (stopFrames) {
      EXPECT_TRUE(made->SetDisplayStopTime(SpsFrame(stopFrames, kFrameType25)));
    }
    return made;
  }
  void PlayOn(OSubPicStream* stream, OSubPic* caption, int at, int frames) {
    Play(stream, kOSubPicPlayClassId, Frame(at), caption, Frame(0), Frame(frames));
  }

  // The video manager's title menu over a 50-frame menu track showing the
  // sub-picture, one button jumping to title 1; the disc starts in it.
  void TitleMenuShowing(OSubPic* picture) {
    OVideoTrack* top = MovieTrack("top", 50, 50, {});
    PlayOn(Keep(dmAddSubPicStream(top, 1)), picture, 0, 50);
    OHighlightPlay* highlight = menubuild::Highlight(top, Frame(0), Frame(50), 1, 1, Keeper());
    ASSERT_NE(highlight, nullptr);
    ASSERT_TRUE(highlight->GetButton(0)->SetHighlightAreaRect(0, MRect(120, 120, 160, 60), true));
    OPGC* titleMenu = ManagerTitleMenu(top);
    ASSERT_NE(titleMenu, nullptr);
    C_NVCommand jump;
    jump.Set_CMD_JUMP(JUMP_TT, 1, 0, FP_DOM, MENUID_NONE);
    C_NVCommandList commands;
    commands.AddList(jump);
    ASSERT_NE(menubuild::MenuOf(titleMenu, top->GetScene(1), highlight, commands, u"Buttons"), nullptr);
    FirstPlayCallsMenu(VMGM_DOM_with_MenuID, MENUID_TITLE);
  }

  // The sub-picture of the name in the (reopened) project.
  OSubPic* Named(const std::u16string& name) {
    std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database.Get(), kOSubPicClassId, nullptr, true));
    for (ooObj* found = ooIterator::SafeCurrent(walk.get()); found;
         found = ooIterator::SafeNext(walk.get())) {
      auto* subPic = dynamic_cast<OSubPic*>(found);
      if (subPic && dmNameOf(subPic).view() == name) return Keep(subPic);
    }
    return nullptr;
  }

  // Builds the disc; true when "Create DVD Video" answered 0 with no
  // error on the way.
  bool Build() {
    const createdvd::Run run = Create(false);
    for (const std::string& m : run.messages) EXPECT_NE(m.rfind("E:", 0), 0u) << m;
    return run.status == 0;
  }

  // The units of the VOB against what was authored, in order.
  void Judge(const std::string& vobName, const std::vector<Authored>& authored) {
    const std::vector<SeenUnit> seen = UnitsIn(Dvd() + "/VIDEO_TS/" + vobName);
    ASSERT_EQ(seen.size(), authored.size()) << vobName;
    const double frame = 40.0;
    for (size_t i = 0; i < seen.size(); ++i) {
      const Authored& a = authored[i];
      const SeenUnit& s = seen[i];
      SCOPED_TRACE(a.what);
      EXPECT_EQ(s.stream, a.stream);
      EXPECT_EQ(std::vector<int>({s.unit.x, s.unit.y, s.unit.w, s.unit.h}), a.area);
      EXPECT_NEAR(s.shownMs, a.shownFrames * frame, frame);
      if (a.hiddenFrames < 0) {
        EXPECT_LT(s.hiddenMs, 0);
      } else {
        EXPECT_NEAR(s.hiddenMs, a.hiddenFrames * frame, frame);
      }
      EXPECT_EQ(s.unit.forced, a.forced);
      ASSERT_EQ(s.unit.codes.size(), a.codes.size());
      int wrong = 0;
      for (size_t k = 0; k < a.codes.size(); ++k) wrong += (s.unit.codes[k] & 3) != a.codes[k];
      EXPECT_EQ(wrong, 0);
    }
  }
};

TEST_F(SubPictureDisc, EveryUnitShowsWhatWasAuthoredAndAnEditReachesTheNextDisc) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  ODefaultInfoDE::GetDefaultInfoDE(database.Get())->SetResolution(kResolutionPAL);
  OVideoTrack* movie = MovieTrack("movie", 200, 200, {});
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, movie), nullptr);
  // Stream 1: two captions at 160,480, shown 2 and 3 seconds.
  OSubPicStream* first = Keep(dmAddSubPicStream(movie, 1));
  PlayOn(first, Caption(u"Hello", 400, 40, 160, 480, 50, false), 10, 50);
  PlayOn(first, Caption(u"World", 400, 40, 160, 480, 75, false), 90, 75);
  // Stream 2: one at 100,60 shown 4 seconds, fading in over its first
  // second.
  OSubPic* fading = Caption(u"Fading", 300, 30, 100, 60, 100, false);
  auto* fade = Keep(dynamic_cast<OSubPicDcsFade*>(ooObj::CreateHeld(kOSubPicDcsFadeClassId)));
  CDuration span = fade->GetDurationRecord();
  span.SetFrameType(kFrameType25);
  span.SetDuration(CTimecode(0, 0, 0, 0, kFrameType25) + 25);
  fade->SetDurationRecord(span, false);
  fade->OPlayReference::SetStartTimeToVideo(SpsFrame(1, kFrameType25), false);
  SpsSetLevels(fade->GetStartContrast(), {0, 0, 0, 0});
  SpsSetLevels(fade->GetStopContrast(), {0, 15, 15, 15});
  ASSERT_TRUE(fading->AddCommand(fade, false));
  PlayOn(Keep(dmAddSubPicStream(movie, 2)), fading, 20, 100);

  // The menu's picture: its rule turns magenta into the background, blue
  // into the pattern, black into emphasis 1 and red into emphasis 2.
  OSubPic* menu = Caption(u"Menu", 240, 120, 100, 100, 0, true);
  const int rule[4][3] = {{255, 0, 255}, {0, 0, 255}, {0, 0, 0}, {255, 0, 0}};
  for (int kind = 0; kind < 4; ++kind) {
    ORGBColor* colour = menu->GetConversionRule()->GetConversion(kind)->GetRGBColor();
    colour->SetRed(int16_t(rule[kind][0]));
    colour->SetGreen(int16_t(rule[kind][1]));
    colour->SetBlue(int16_t(rule[kind][2]));
  }
  TitleMenuShowing(menu);

  const std::vector<int> caption = overlextest::FramedCodes(400, 40),
                         small = overlextest::FramedCodes(300, 30);
  // Drawn magenta 0, black 1, blue 3 (the built-in rule's codes): by the
  // menu's rule 0, 2 and 1.
  std::vector<int> menuCodes = overlextest::FramedCodes(240, 120);
  for (int& code : menuCodes) code = code == 1 ? 2 : code == 3 ? 1 : code;
  const std::vector<Authored> title = {
      {"Hello", 0x20, {160, 480, 400, 40}, 10, 60, false, caption},
      {"Fading", 0x21, {100, 60, 300, 30}, 20, 120, false, small},
      {"World", 0x20, {160, 480, 400, 40}, 90, 165, false, caption},
  };
  ASSERT_TRUE(Build());
  Judge("VTS_01_1.VOB", title);
  Judge("VIDEO_TS.VOB", {{"Menu", 0x20, {100, 100, 240, 120}, 0, -1, true, menuCodes}});

  // The display commands edited: "Hello" moves up and stays a second
  // longer, "World" is forced; each clears its mark.
  OSubPic* hello = Named(u"Hello");
  OSubPic* world = Named(u"World");
  ASSERT_NE(hello, nullptr);
  ASSERT_NE(world, nullptr);
  ASSERT_TRUE(hello->IsEncoded());
  // As the property list sets the area: its setters, heard and stored.
  ODisplayArea* area = hello->GetDisplayStart()->GetDisplayArea();
  area->SetLeft(200, true);
  area->SetTop(300, true);
  ASSERT_TRUE(hello->SetDisplayStopTime(SpsFrame(60, kFrameType25)));
  world->GetDisplayStart()->SetForcedStart(true);
  EXPECT_FALSE(hello->IsEncoded());
  EXPECT_FALSE(world->IsEncoded());
  ASSERT_TRUE(Build());
  Judge("VTS_01_1.VOB", {
                            {"Hello moved", 0x20, {200, 300, 400, 40}, 10, 70, false, caption},
                            {"Fading", 0x21, {100, 60, 300, 30}, 20, 120, false, small},
                            {"World forced", 0x20, {160, 480, 400, 40}, 90, 165, true, caption},
                        });
}

}  // namespace

#endif
