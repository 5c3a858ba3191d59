// Video assets: the attributes read from streams that ffmpeg makes at test
// time and ffprobe judges, the DVD-Video refusal, captions found in the
// stream, GOP alignment against ffprobe's key frames, the icon against
// ffmpeg's decode, the rules of place holders without tracks, a used asset
// refusing another resolution and an asset read back from its project.
#include "dmAssetTest.h"
#include "dmVideoMedia.h"
#include "dmRowRecorder.h"

#include "BoundedWait.h"
#include "FileTestSupport.h"
#include "MpegProbeSupport.h"
#include "MpegStreamBuilder.h"
#include "OutsideJudge.h"

#include "OVideo.h"

#include "OPlayReference.h"

#include "ExportFilePathList.h"

#include "FrameGrabber.h"
#include "MpegVideoData.h"
#include "ScopeLocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

namespace {

using mpegprobe::Fixture;
using mpegprobe::Number;
using mpegprobe::Record;

// A stream of ffmpeg's from a lavfi source: the options (split at blanks)
// and closed GOPs of gop pictures, I and P only.
Fixture VaStream(const char* name, int encoding, int tvSystem, const std::string& options, const char* gop) {
  // The blank is the one separator and no quoting is understood, so a lavfi graph must be written
  // without blanks to stay a single word. Two blanks in a row would yield an empty word.
  std::vector<std::string> words;
  for (size_t at = 0; at < options.size();) {
    // Taking the smaller of npos and the length lets the last word end at the end of the text. The
    // next start is then one past the length, which ends the loop.
    const size_t blank = std::min(options.find(' ', at), options.size());
    words.push_back(options.substr(at, blank - at));
    at = blank + 1;
  }
  words.insert(words.end(), {"-g", gop, "-bf", "0", "-flags", "+cgop", "-sc_threshold", "1000000000"});
  return {name, encoding, tvSystem, false, words, {}};
}

// One colour a second (30 pictures at 29.97), GOPs of 15: every GOP is of
// one colour.
const Fixture kVaNtscColours = VaStream(
    "va-ntsc-colours.m2v", 2, 0,
    "color=c=red:s=720x480:r=30000/1001:d=1[a];color=c=lime:s=720x480:r=30000/1001:d=1[b];"
    "color=c=blue:s=720x480:r=30000/1001:d=1[c];[a][b][c]concat=n=3[out0] -r 30000/1001 -c:v mpeg2video "
    "-b:v 4M -maxrate 6M -bufsize 1835k -aspect 16:9 -timecode 01:00:00;02",
    "15");
// 36 pictures in GOPs of 12 give key pictures 0, 12 and 24, the numbers the alignment tests are
// written around.
const Fixture kVaPalGop12 =
    VaStream("va-pal-gop12.m2v", 2, 1,
             "testsrc=size=720x576:rate=25 -frames:v 36 -c:v mpeg2video -b:v 3M -maxrate 5M "
             "-bufsize 1835k -aspect 4:3 -timecode 10:20:30:12",
             "12");
// Equal minimum, maximum and target rates make the stream constant in rate. No time code is asked
// for, and 30 pictures leave a short last GOP of six.
const Fixture kVaMpeg1 =
    VaStream("va-ntsc-mpeg1.m1v", 1, 0,
             "testsrc=size=352x240:rate=30000/1001 -frames:v 30 -c:v mpeg1video -b:v 1150k "
             "-minrate 1150k -maxrate 1150k -bufsize 327680 -aspect 4:3",
             "12");
// A frame size that DVD-Video does not have.
const Fixture kVaVga = VaStream("va-vga.m2v", 2, 0,
                                "testsrc=size=640x480:rate=30000/1001 -frames:v 15 -c:v mpeg2video -b:v 2M "
                                "-maxrate 4M -bufsize 1835k",
                                "15");

// Takes a picture number counted from 0, while the total of a CTimecode counts from 1: picture 0
// has total 1, picture 12 has total 13. For the same reason the tests subtract 1 from
// GetTotalFrame before they compare it with ffprobe's numbering.
CTimecode VaFrame(int32_t index, frame_type_t type) {
  CTimecode time;
  time.SetTotalFrame(index + 1, type);
  return time;
}

// Keeps the order of arrival. Comparing the whole vector with an expected one therefore also
// proves that no further message of that kind was sent.
std::vector<std::string> VaTexts(const dmMessageCapture& capture, int32_t kind) {
  std::vector<std::string> texts;
  for (const auto& m : capture.messages)
    if (m.kind == kind) texts.push_back(m.text);
  return texts;
}

class VideoAssets : public dmAssetTest {
 protected:
  // The asset joins the root folder before the flag is set. The second argument false sets the
  // flag without the checks and follow-up work of a normal change, so a place holder can be made
  // here before it has a file. Answers null when the object made is no OVideo.
  OVideo* NewVideo(bool placeHolder) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    if (!video) return nullptr;
    root->AddData(video);
    if (placeHolder) video->SetPlaceHolder(true, false);
    return video;
  }
  // The fixture copied into the project's folder (its information file
  // then lies there too); empty when the fixture cannot be made.
  std::string Copy(const Fixture& fixture, const std::string& name = "") {
    // A name of its own gives the copy its own information file too, since that file's path is
    // derived from the stream's path.
    return dmCopyFixture(fixture, folder.Path(name.empty() ? fixture.name : name));
  }
  // Paths are held as UTF-8 in the tests and converted here for the setters; results are converted
  // back with ToUtf8 before comparing.
  static MString Wide(const std::string& path) { return MString::FromUtf8(path); }
};

// ---- reading a file -----------------------------------------------------------------

TEST_F(VideoAssets, AttributesOfANewFileAreFfprobes) {
  for (const Fixture* fixture : {&kVaNtscColours, &kVaPalGop12, &kVaMpeg1}) {
    SCOPED_TRACE(fixture->name);
    const std::string path = Copy(*fixture);
    // An empty path means that the fixture could not be made, so this has to stand before the
    // probe and the asset use the path.
    QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg, ffprobe or mpeg2enc");
    // The stream, its counted frames and its pictures from one ffprobe.
    const std::string probed = filetest::RunAndCapture(
        {mpegprobe::kFfprobe, "-v", "error", "-count_frames", "-show_entries",
         "stream=codec_name,width,height,display_aspect_ratio,bit_rate,nb_read_frames:"
         "stream_side_data=max_bitrate:frame=pict_type:frame_tags=timecode",
         "-of", "compact", path});
    const std::vector<Record> streams = mpegprobe::CompactRecords(probed, "stream");
    ASSERT_EQ(streams.size(), 1u);
    const Record& stream = streams[0];
    // A raw MPEG video stream carries no picture total in its headers, so the number exists just
    // because -count_frames makes ffprobe decode the stream to its end.
    const long frames = Number(stream, "nb_read_frames");
    const std::vector<Record> pictures = mpegprobe::CompactRecords(probed, "frame");
    ASSERT_FALSE(pictures.empty());

    OVideo* video = NewVideo(false);
    ASSERT_NE(video, nullptr);
    // The capture starts just before the call under test, so messages from making the asset do not
    // count. Messages of other kinds than errors are tolerated.
    dmMessageCapture messages;
    ASSERT_TRUE(video->SetFilePath(Wide(path)));
    EXPECT_TRUE(VaTexts(messages, kMessageKindError).empty());

    // The height decides the television system: 576 lines is PAL, while the fixtures of 480 and
    // 240 lines are NTSC.
    const bool pal = Number(stream, "height") == 576;
    EXPECT_EQ(video->GetResolution(), pal ? kResolutionPAL : kResolutionNTSC);
    // The duration follows the same counting from 1: a stream of 36 pictures has a duration whose
    // total is 37.
    EXPECT_EQ(video->GetDuration().GetTotalFrame() - 1, frames);
    // The qualified call switches off virtual dispatch and reads the width that OImage itself
    // holds.
    EXPECT_EQ(video->OImage::GetWidth(), Number(stream, "width"));
    EXPECT_EQ(video->OImage::GetHeight(), Number(stream, "height"));
    // The size code depends on width and system together: 720x480 is 0, 352x240 is 3 and 720x576
    // is 4. Code 7, PAL at 352, is reached by none of these fixtures; the place holder test below
    // sets it.
    const int32_t size = Number(stream, "width") == 352 ? (pal ? 7 : 3) : (pal ? 4 : 0);
    EXPECT_EQ(video->GetSize(), size);
    // Whatever ffprobe reports other than exactly 16:9 counts as ratio 0, so a 4:3 stream whose
    // ratio is rounded differently still passes.
    EXPECT_EQ(video->GetAspectRatio(), stream.at("display_aspect_ratio") == "16:9" ? 1 : 0);
    const bool mpeg1 = stream.at("codec_name") == "mpeg1video";
    EXPECT_EQ(video->GetEncodeType(), mpeg1 ? 1 : 0);
    // For MPEG-2 the asset holds the peak rate and not the average: the colour stream is asked for
    // 4M on average with a maximum of 6M, and the maximum is compared. The constant-rate MPEG-1
    // stream has one rate for both.
    EXPECT_EQ(video->GetBitRate(), Number(stream, mpeg1 ? "bit_rate" : "max_bitrate"));

    // The start is the first GOP's time code, at the stream's rate.
    const CTimecode start = video->GetStartTime();
    EXPECT_EQ(start.GetFrameType(), pal ? kFrameType25 : kFrameType30);
    // ffprobe may give the first picture no time code tag; the start is then expected to be zero.
    const auto tag = pictures[0].find("tag:timecode");
    const std::string timecode = tag == pictures[0].end() ? "00:00:00:00" : tag->second;
    char text[32];
    // The ninth character of ffprobe's text, a colon or a semicolon before the pictures, is copied
    // into the text built here. The comparison thus covers the four numbers and leaves the
    // drop-frame mark out.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d%c%02d", start.GetHour(), start.GetMinute(),
                  start.GetSecond(), timecode[8], start.GetFrame());
    EXPECT_EQ(std::string(text), timecode);
    EXPECT_EQ(video->GetLine21Switch1(), 0);
  }
}

TEST_F(VideoAssets, AFileDvdVideoCannotCarryIsRefusedWithItsReport) {
  const std::string good = Copy(kVaPalGop12);
  const std::string vga = Copy(kVaVga);
  QM_REQUIRE_JUDGE(!good.empty() && !vga.empty(), "ffmpeg, ffprobe or mpeg2enc");
  OVideo* video = NewVideo(false);
  ASSERT_TRUE(video->SetFilePath(Wide(good)));
  // A copy by value, because the record behind the pointer belongs to the asset and could be
  // changed by the next SetFilePath.
  const CDuration before = *video->GetDurationRecord();
  dmMessageCapture messages;
  // A refusal has to be complete: path and duration stay those of the earlier file, and the caller
  // gets one error that names the refused file and has the asset as its sender.
  EXPECT_FALSE(video->SetFilePath(Wide(vga)));
  EXPECT_EQ(video->GetFilePath().ToUtf8(), good);
  EXPECT_TRUE(*video->GetDurationRecord() == before);
  std::vector<dmMessageCapture::Message> errors;
  for (const auto& m : messages.messages)
    if (m.kind == kMessageKindError) errors.push_back(m);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].text.find(vga), std::string::npos) << errors[0].text;
  EXPECT_EQ(errors[0].sender, static_cast<const void*>(video));
  // The reader answers for the asset's own file again.
  CTimecode out;
  // Picture 13 lies in the GOP that starts at picture 12, whose total is 13. Had the reader stayed
  // with the refused file, whose 15 pictures form one GOP, the answer would be picture 0.
  EXPECT_TRUE(video->AlignToGop(VaFrame(13, kFrameType25), kAlignGopBefore, out));
  EXPECT_EQ(out.GetTotalFrame(), 13);
}

// Caption user data after every GOP header turns Line21 Switch1 on; a file
// without it later leaves the switch on. The rows lock the Line 21 entries
// while the stream carries its own.
TEST_F(VideoAssets, CaptionsInTheStreamTurnTheSwitchOnAndLockTheRows) {
  const std::string plain = Copy(kVaNtscColours);
  QM_REQUIRE_JUDGE(!plain.empty(), "ffmpeg, ffprobe or mpeg2enc");
  // The length is passed because the start code begins with zero bytes; built from the pointer
  // alone, the string would end at the first of them and be empty.
  const std::string gopHeader("\x00\x00\x01\xB8", 4);
  const std::string caption =
      mpegtest::StreamBuilder::CaptionData(0x82, std::string("\xFF\x14\x2C\xFE\x80\x80", 6));
  std::string bytes = filetest::ReadAll(plain);
  // A GOP header is its four-byte start code and four bytes of time code and flags, so user data
  // may begin eight bytes on. The search resumes behind those eight bytes, or it would find the
  // same header for ever.
  for (size_t at = bytes.find(gopHeader); at != std::string::npos; at = bytes.find(gopHeader, at + 8))
    bytes.insert(at + 8, caption);
  const std::string captioned = folder.Path("va-captioned.m2v");
  filetest::WriteAll(captioned, bytes);

  OVideo* video = NewVideo(false);
  ASSERT_TRUE(video->SetFilePath(Wide(captioned)));
  // Just the first switch has captions in the stream, yet the loop below expects both switches and
  // both file entries to be locked.
  EXPECT_EQ(video->GetLine21Switch1(), 1);
  EXPECT_EQ(video->GetLine21Switch2(), 0);
  EXPECT_TRUE(video->GetStreamLine21Switch(1));
  EXPECT_FALSE(video->GetStreamLine21Switch(2));
  for (const uint32_t id :
       {kOVideoLine21Switch1Id, kOVideoLine21Switch2Id, kOVideoLine21File1Id, kOVideoLine21File2Id})
    EXPECT_FALSE(video->CanModify(nullptr, id)) << std::hex << id;

  ASSERT_TRUE(video->SetFilePath(Wide(plain)));
  // The switch keeps its value while the rows open again, so the lock follows what the present
  // stream carries and not the state of the switch.
  EXPECT_EQ(video->GetLine21Switch1(), 1);
  EXPECT_TRUE(video->CanModify(nullptr, kOVideoLine21Switch1Id));
  EXPECT_TRUE(video->CanModify(nullptr, kOVideoLine21File2Id));
}

// ---- GOP alignment -----------------------------------------------------------------------

TEST_F(VideoAssets, AlignmentAtEveryFrameFollowsFfprobesKeyFrames) {
  const std::string path = Copy(kVaPalGop12);
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg, ffprobe or mpeg2enc");
  std::vector<int32_t> keys;
  const std::vector<Record> frames = mpegprobe::Probe(path, "frame=key_frame", "frame");
  for (size_t i = 0; i < frames.size(); ++i)
    if (Number(frames[i], "key_frame") == 1) keys.push_back(int32_t(i));
  // Makes sure that the encoder kept to the requested GOPs; otherwise a wrong alignment could not
  // be told from an unexpected stream.
  ASSERT_EQ(keys, (std::vector<int32_t>{0, 12, 24}));

  OVideo* video = NewVideo(false);
  ASSERT_TRUE(video->SetFilePath(Wide(path)));
  // With the file closed, the first AlignToGop of the loop has to open it again by itself.
  video->CloseVideoFile();
  for (int32_t n = 0; n < int32_t(frames.size()); ++n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    // own becomes the last key picture at or before n, and next the first at or after n, or -1
    // behind the last one. On a key picture both are n.
    int32_t own = 0, next = -1;
    for (const int32_t key : keys) {
      if (key <= n) own = key;
      if (key >= n && next < 0) next = key;
    }
    // The nearer start, the later one on a tie; the last GOP's own start.
    const int32_t nearest = next >= 0 && next - n <= n - own ? next : own;
    // After fails for the pictures behind 24, since no GOP starts there, and Exact fails for each
    // picture that is not itself a key picture. Where a failure is expected, the output time is
    // not examined.
    const struct {
      int32_t mode;
      bool found;
      int32_t frame;
    } modes[] = {{kAlignGopNearest, true, nearest},
                 {kAlignGopBefore, true, own},
                 {kAlignGopAfter, next >= 0, next},
                 {kAlignGopExact, own == n, n}};
    for (const auto& m : modes) {
      CTimecode out;
      EXPECT_EQ(video->AlignToGop(VaFrame(n, kFrameType25), m.mode, out), m.found) << "mode " << m.mode;
      if (m.found) {
        EXPECT_EQ(out.GetTotalFrame() - 1, m.frame) << "mode " << m.mode;
        EXPECT_EQ(out.GetFrameType(), kFrameType25);
      }
    }
  }
  // Any other mode answers true and leaves the time.
  CTimecode untouched = VaFrame(3, kFrameType25);
  // The output was set to picture 3, total 4, and the request is for picture 7. Still finding 4
  // shows that neither the request nor an aligned time was written.
  EXPECT_TRUE(video->AlignToGop(VaFrame(7, kFrameType25), 4, untouched));
  EXPECT_EQ(untouched.GetTotalFrame(), 4);
}

// A worker aligns (under the object layer's lock, as workers read) while
// the rows on the engine thread open and close the same reader.
TEST_F(VideoAssets, AWorkerAlignsWhileTheRowsUseTheReader) {
  const std::string path = Copy(kVaPalGop12);
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg, ffprobe or mpeg2enc");
  OVideo* video = NewVideo(false);
  ASSERT_TRUE(video->SetFilePath(Wide(path)));
  // Declared before the future on purpose: the destructor of a future from std::async waits for
  // its task, so the flag and the asset outlive the worker even when the test is left early.
  std::atomic<bool> done{false};
  // The async policy forces a thread of its own. A deferred task would not start until get, after
  // the loop below had ended, and nothing would run side by side.
  std::future<int> wrong = std::async(std::launch::async, [&] {
    int misses = 0;
    for (int round = 0; round < 10; ++round) {
      for (int32_t n = 0; n < 36; ++n) {
        // Taken anew for each picture and released at the end of the round, so that the engine
        // thread gets its turn between two alignments. Held around both loops, it would keep the
        // two sides from mixing.
        StGlobalLock lock;
        CTimecode out;
        // Integer division gives the expected start: 17 / 12 * 12 is 12. Misses are counted and
        // checked after the worker has ended instead of being reported from its thread.
        if (!video->AlignToGop(VaFrame(n, kFrameType25), kAlignGopBefore, out) ||
            out.GetTotalFrame() - 1 != n / 12 * 12)
          ++misses;
      }
    }
    done = true;
    return misses;
  });
  // Ends as soon as the worker is done, and after 1000 rounds at the latest, so a stuck worker
  // cannot keep this loop running.
  for (int i = 0; i < 1000 && !done; ++i) {
    EXPECT_TRUE(video->CanModify(nullptr, kOVideoLine21Switch1Id));
    video->CloseVideoFile();
  }
  // Comes before get, which by itself would block without a time limit.
  qm::test::WaitReady(wrong, "the aligning worker");
  EXPECT_EQ(wrong.get(), 0);
}

TEST_F(VideoAssets, APlaceHolderAlignsToItselfWithoutAReader) {
  const std::string path = Copy(kVaPalGop12, "va-holder.m2v");
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg, ffprobe or mpeg2enc");
  OVideo* video = NewVideo(true);
  ASSERT_TRUE(video->SetFilePath(Wide(path)));
  // Picture 7 starts no GOP in this file, so a real asset would move or fail in these modes. The
  // time also keeps its 30-frame type although the file is PAL.
  for (const int32_t mode : {0, 1, 2, 3}) {
    CTimecode out;
    EXPECT_TRUE(video->AlignToGop(VaFrame(7, kFrameType30), mode, out));
    EXPECT_EQ(out, VaFrame(7, kFrameType30));
  }
  // The information file would lie beside the stream if the file had been analysed, so its absence
  // shows that alignment and setting the path left the stream unread.
  const std::string info = MpegVideoData::GetMpegInfoFile(MFileSpecWin(Wide(path))).GetFilePath().ToUtf8();
  EXPECT_FALSE(filetest::Exists(info)) << info;
}

// ---- the icon --------------------------------------------------------------------------------

TEST_F(VideoAssets, TheIconShowsTheColourOfTheFrameAtIconTime) {
  const std::string path = Copy(kVaNtscColours);
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg, ffprobe or mpeg2enc");
  CObjectFrameGrabber grabber;
  OVideo* video = NewVideo(false);
  ASSERT_TRUE(video->SetFilePath(Wide(path)));
  std::vector<std::vector<int>> seen;
  // One picture from each second: 3 is in the red part (0 to 29), 40 in the green (30 to 59) and
  // 77 in the blue (60 to 89).
  for (const int32_t n : {3, 40, 77}) {
    SCOPED_TRACE("frame " + std::to_string(n));
    // ffmpeg's select filter counts pictures from 0, as VaFrame does. The comma inside eq is
    // escaped because a bare comma separates filters, and passthrough keeps ffmpeg from filling
    // the gap before the chosen picture with copies.
    const std::string decoded =
        filetest::RunAndCapture({mpegprobe::kFfmpeg, "-v", "error", "-i", path, "-vf",
                                 "select=eq(n\\," + std::to_string(n) + "),scale=60:40", "-frames:v", "1",
                                 "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    // Three bytes for each of 60 x 40 pixels, 7200 in all; a shorter answer would make the index
    // below run past the end.
    ASSERT_EQ(decoded.size(), 60u * 40 * 3);
    ASSERT_TRUE(video->SetIconTime(VaFrame(n, kFrameType30), true));
    OIcon* icon = video->GetIcon();
    ASSERT_NE(icon, nullptr);
    const dmIconPicture picture = dmReadIcon(icon);
    ASSERT_EQ(picture.width, 60);
    ASSERT_EQ(picture.height, 40);
    // The icon keeps two bits a colour.
    const size_t middle = (20 * 60 + 30) * 3;
    // The decoded byte is shifted right by six to match: 255 and 250 both become 3, so small
    // differences between the two decoders disappear. The cast to unsigned matters because a plain
    // char may be negative above 127.
    const std::vector<int> colour = picture.TwoBitColourAt(30, 20);
    for (size_t c = 0; c < 3; ++c)
      EXPECT_EQ(colour[c], static_cast<uint8_t>(decoded[middle + c]) >> 6) << "channel " << c;
    seen.push_back(colour);
  }
  // Different neighbours prove that the icon was made anew for each time and not kept from the one
  // before.
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
}

// ---- without tracks ----------------------------------------------------------------------------

TEST_F(VideoAssets, ANewAssetIsEncodedAndKeepsIconTimeWithinItsLength) {
  OVideo* video = NewVideo(true);
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->IsEncoded());
  EXPECT_FALSE(video->SetEncoded(false));
  EXPECT_TRUE(video->IsEncoded());
  EXPECT_EQ(video->GetBitrateType(), 0);
  EXPECT_TRUE(video->GetIconTime().IsZero());
  ASSERT_NE(video->GetChapterBreakList(), nullptr);

  // One frame beyond the end. With true the limit is enforced and a refusal leaves the old time;
  // the duration itself is still accepted, so the limit is inclusive. With false the same time is
  // stored unchecked.
  CTimecode past = video->GetDuration();
  past.IncreaseFrame();
  EXPECT_FALSE(video->SetIconTime(past, true));
  EXPECT_TRUE(video->GetIconTime().IsZero());
  EXPECT_TRUE(video->SetIconTime(video->GetDuration(), true));
  EXPECT_TRUE(video->SetIconTime(past, false));
  EXPECT_EQ(video->GetIconTime(), past);
}

// A place holder plays the stock video but keeps, names itself after and
// is checked by its own File.
TEST_F(VideoAssets, APlaceHolderPlaysTheStockVideoAndKeepsItsOwnFile) {
  OVideo* video = NewVideo(true);
  ASSERT_NE(video, nullptr);
  // No such file is needed: a place holder accepts the path without looking for it, and the asset
  // takes its name from the file name without folder and extension.
  ASSERT_TRUE(video->SetFilePath(u"/nowhere/intro.m2v"));
  char16_t name[256];
  EXPECT_EQ(MString(video->GetName(name)).ToUtf8(), "intro");
  const std::string stock = video->GetFilePath().ToUtf8();
  EXPECT_EQ(stock, video->GetMediaFilePath().ToUtf8());
  // 21 is the length of the expected ending, so the folder in front of it may be any.
  EXPECT_EQ(stock.substr(stock.size() - 21), "/data/PlaceHolder.mps");
  MString stored;
  // The property gives the asset's own path, while GetFilePath gives the stock video's as long as
  // the flag is set.
  ASSERT_TRUE(video->GetPropertyValue(nullptr, kODataFileFileId, &stored));
  EXPECT_EQ(stored.ToUtf8(), "/nowhere/intro.m2v");
  EXPECT_EQ(video->GetFrameImage(CTimecode()), nullptr);
  dmMessageCapture messages;
  // The one-argument form checks the asset's own file and refuses when it is not there. The
  // two-argument form with false, used further down, drops the flag in spite of that.
  EXPECT_FALSE(video->SetPlaceHolder(false));
  EXPECT_EQ(VaTexts(messages, kMessageKindError),
            std::vector<std::string>{"Can't find file. [/nowhere/intro.m2v]"});

  // The start: a place holder takes it, a real asset keeps its own unless
  // the time comes in unadjusted (a paste or an import).
  const CTimecode later(1, 0, 0, 0, kFrameType30);
  EXPECT_TRUE(video->SetStartTime(later, true));
  EXPECT_EQ(video->GetStartTime(), later);
  ASSERT_TRUE(video->SetPlaceHolder(false, false));
  EXPECT_FALSE(video->SetStartTime(CTimecode(2, 0, 0, 0, kFrameType30), true));
  EXPECT_EQ(video->GetStartTime(), later);
  EXPECT_TRUE(video->SetStartTime(CTimecode(2, 0, 0, 0, kFrameType30), false));

  // A real asset without its file fails the clean-up after a paste.
  messages.messages.clear();
  EXPECT_FALSE(video->CleanUp(nullptr, kMessageTargetGeneral));
  EXPECT_EQ(VaTexts(messages, kMessageKindError),
            std::vector<std::string>{"Video file(/nowhere/intro.m2v) does not exist in intro"});
}

TEST_F(VideoAssets, FilesCollectedAndBitrateTypesCompared) {
  OVideo* video = NewVideo(true);
  OVideo* other = NewVideo(true);
  ASSERT_TRUE(video && other);
  video->SetName(u"main", true, false);
  other->SetName(u"angle", true, false);
  ASSERT_TRUE(video->SetFilePath(u"/clips/main.m2v"));
  ASSERT_TRUE(video->SetLine21File2(u"/clips/main.scc"));
  dmCollectedPaths list;
  video->CollectFiles(&list);
  // The first caption file was not set and gives no entry, so an empty path is left out of the
  // list.
  EXPECT_EQ(list.paths, (std::vector<std::string>{"0 /clips/main.m2v", "5 /clips/main.scc"}));

  dmMessageCapture messages;
  // Both types are still 0 here and nothing is reported, so the single error expected below comes
  // from the second call. It names the argument first and the asked asset second.
  EXPECT_TRUE(video->CheckSameBitrateType(other));
  ASSERT_TRUE(other->SetBitrateType(1));
  EXPECT_FALSE(video->CheckSameBitrateType(other));
  EXPECT_EQ(VaTexts(messages, kMessageKindError),
            std::vector<std::string>{"angle and main are different bitrate type(CBR, VBR)."});
}

TEST_F(VideoAssets, PlaceHolderRatesGopAndSizeFollowEachOther) {
  OVideo* video = NewVideo(true);
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(video->SetBitRate(6000000, true));
  ASSERT_TRUE(video->SetAverageBitrate(5000000, true));
  // The minimum lies as far below the average as the maximum lies above it, here 1000000 on each
  // side.
  EXPECT_EQ(video->GetMinimumBitrate(), 4000000);
  // A minimum above the other two rates pulls them up with it, which keeps minimum <= average <=
  // maximum.
  EXPECT_TRUE(video->SetMinimumBitrate(7000000, true));
  EXPECT_EQ(video->GetAverageBitrate(), 7000000);
  EXPECT_EQ(video->GetBitRate(), 7000000);
  EXPECT_EQ(video->GetMinimumBitrate(), 7000000);

  ASSERT_TRUE(video->SetGopSize(18, true));
  ASSERT_TRUE(video->SetIconTime(CTimecode(0, 0, 5, 20, kFrameType30), true));
  ASSERT_TRUE(video->SetResolution(kResolutionPAL));
  // 18 pictures are too many for PAL and become 15. Going back to NTSC below does not bring the 18
  // back.
  EXPECT_EQ(video->GetGopSize(), 15);
  // The fields are kept and the frame type changes, so the position in frames is not preserved:
  // 0:0:5:20 is 170 frames on at 30 a second and 145 at 25.
  EXPECT_EQ(video->GetIconTime(), CTimecode(0, 0, 5, 20, kFrameType25));
  EXPECT_EQ(video->GetSize(), 4);
  ASSERT_TRUE(video->SetResolution(kResolutionNTSC));
  EXPECT_EQ(video->GetGopSize(), 15);
  ASSERT_TRUE(video->SetResolution(kResolutionPAL));

  // Made after the last change of resolution, so that it hears nothing but the change of size.
  // Width and height follow the size code without notifications of their own.
  dmNotificationRecorder heard(video);
  EXPECT_TRUE(video->SetSize(7, true));
  EXPECT_EQ(video->OImage::GetWidth(), 352);
  EXPECT_EQ(video->OImage::GetHeight(), 288);
  for (const auto& n : heard.notifications) {
    EXPECT_NE(n.message, int32_t(kOImageWidthId));
    EXPECT_NE(n.message, int32_t(kOImageHeightId));
  }
}

TEST_F(VideoAssets, RateRowsShowOnlyWhereTheyMeanSomething) {
  // In these rows the type is shown for encode type 0 alone, and the average and minimum rates
  // need a place holder and bit-rate type 1 as well.
  const struct {
    bool placeHolder;
    int32_t encodeType;
    int32_t bitrateType;
    bool typeShown, averageShown;
  } rows[] = {
      {true, 0, 1, true, true},   {true, 0, 0, true, false},   {false, 0, 1, true, false},
      {true, 1, 1, false, false}, {false, 1, 0, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.placeHolder << row.encodeType << row.bitrateType);
    OVideo* video = NewVideo(true);
    ASSERT_NE(video, nullptr);
    video->SetEncodeType(row.encodeType, true);
    video->SetBitrateType(row.bitrateType);
    // Dropped last and unchecked, since the asset has no file that a checked change could read.
    if (!row.placeHolder) video->SetPlaceHolder(false, false);
    EXPECT_EQ(video->CanShow(nullptr, kOVideoBitrateTypeId), row.typeShown);
    EXPECT_EQ(video->CanShow(nullptr, kOMpegVideoAverageBitrateId), row.averageShown);
    EXPECT_EQ(video->CanShow(nullptr, kOMpegVideoMinimumBitrateId), row.averageShown);
    EXPECT_EQ(video->CanModify(nullptr, kOVideoBitrateTypeId), row.placeHolder && row.encodeType == 0);
    EXPECT_FALSE(video->CanShow(nullptr, kOImageWidthId));
    EXPECT_FALSE(video->CanShow(nullptr, kOImageHeightId));
  }
}

// The rows a video adds after the MPEG video's, the bit-rate type's
// choices, and Icon Time taken as it comes while pasted.
TEST_F(VideoAssets, RowsChoicesAndAPastedIconTime) {
  OVideo* video = NewVideo(true);
  ASSERT_NE(video, nullptr);
  dmRowRecorder group;
  video->AddPropertyEntry(&group);
  ASSERT_GE(group.rows.size(), 7u);
  // Counted from the end, so rows added by the base classes in front do not disturb the
  // comparison. The last row belongs to the list of breaks and not to the video.
  const std::vector<dmRowRecorder::Row> own(group.rows.end() - 7, group.rows.end());
  EXPECT_EQ(own, (std::vector<dmRowRecorder::Row>{
                     {video, kOVideoBitrateTypeId, PropertyKind("enum")},
                     {video, kOVideoIconTimeId, PropertyKind("time")},
                     {video, kOVideoLine21Switch1Id, PropertyKind("bool")},
                     {video, kOVideoLine21File1Id, PropertyKind("path")},
                     {video, kOVideoLine21Switch2Id, PropertyKind("bool")},
                     {video, kOVideoLine21File2Id, PropertyKind("path")},
                     {video->GetChapterBreakList(), kOVideoChapterBreaksId, PropertyKind("chap")},
                 }));
  dmRowRecorder choices;
  // The tag tells AddEnum which property's choices are wanted.
  choices.SetTag(kOVideoBitrateTypeId);
  video->AddEnum(&choices);
  EXPECT_EQ(choices.choices, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(choices.texts, (std::vector<std::string>{"Constant", "Variable"}));

  CTimecode past = video->GetDuration();
  past.IncreaseFrame();
  // The same value is refused without a pasting group and accepted with one, so the group decides
  // whether the limit on the icon time applies.
  EXPECT_FALSE(video->SetPropertyValue(nullptr, kOVideoIconTimeId, &past));
  dmRowRecorder pasted;
  pasted.SetPasting(true);
  EXPECT_TRUE(video->SetPropertyValue(&pasted, kOVideoIconTimeId, &past));
  CTimecode read;
  ASSERT_TRUE(video->GetPropertyValue(nullptr, kOVideoIconTimeId, &read));
  EXPECT_EQ(read, past);
}

TEST_F(VideoAssets, AnUnusedPlaceHolderTakesAFileOfAnotherResolution) {
  const std::string path = Copy(kVaPalGop12);
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg, ffprobe or mpeg2enc");
  OVideo* video = NewVideo(true);
  ASSERT_TRUE(video->SetFilePath(Wide(path)));
  // The path was taken without reading the stream, so the asset is still NTSC with a PAL file
  // behind it.
  ASSERT_EQ(video->GetResolution(), kResolutionNTSC);
  dmMessageCapture messages;
  std::vector<int32_t> sent;
  {
    dmNotificationRecorder heard(video);
    // Dropping the flag reads the file for the first time. Nothing uses the asset, so the other
    // resolution is reported but adopted: an error message here does not mean a refusal.
    EXPECT_TRUE(video->SetPlaceHolder(false));
    for (const auto& n : heard.notifications) sent.push_back(n.message);
  }
  EXPECT_FALSE(video->IsPlaceHolder());
  EXPECT_EQ(video->GetResolution(), kResolutionPAL);
  EXPECT_EQ(video->OImage::GetWidth(), 720);
  // The rows that depend on the flag are told, then the flag itself.
  const std::vector<int32_t> rows = {
      int32_t(kOVideoLine21Switch1Id),      int32_t(kOVideoLine21Switch2Id),
      int32_t(kOVideoLine21File1Id),        int32_t(kOVideoLine21File2Id),
      int32_t(kOVideoChapterBreaksId),      int32_t(kOVideoBitrateTypeId),
      int32_t(kOMpegVideoAverageBitrateId), int32_t(kOMpegVideoMinimumBitrateId),
      int32_t(kODataFilePlaceHolderId),     kODataFileShownStateMessage};
  ASSERT_GE(sent.size(), rows.size());
  // Just the tail is compared, because the attributes taken from the file may send notifications
  // of their own before it.
  EXPECT_EQ(std::vector<int32_t>(sent.end() - int(rows.size()), sent.end()), rows);
  ASSERT_FALSE(messages.messages.empty());
  const auto& first = messages.messages[0];
  EXPECT_EQ(first.text, "This Video has different resolution. [" + path + "]");
  EXPECT_EQ(first.kind, kMessageKindError);
  EXPECT_EQ(first.page, 1);
  EXPECT_EQ(first.sender, nullptr);
}

// ---- in use ------------------------------------------------------------------------------------------

TEST_F(VideoAssets, AUsedAssetRefusesAFileOfTheOtherResolution) {
  const std::string ntsc = Copy(kVaNtscColours);
  const std::string pal = Copy(kVaPalGop12);
  QM_REQUIRE_JUDGE(!ntsc.empty() && !pal.empty(), "ffmpeg, ffprobe or mpeg2enc");
  OVideo* video = NewVideo(false);
  ASSERT_TRUE(video->SetFilePath(Wide(ntsc)));
  auto* play = Keep(dynamic_cast<OPlayReference*>(ooObj::CreateHeld(kOPlayReferenceClassId)));
  ASSERT_NE(play, nullptr);
  // A dependent is enough to make the asset count as used; no track is needed. Once it is removed,
  // the same file is accepted.
  video->AddDependent(play);
  const CDuration before = *video->GetDurationRecord();
  dmMessageCapture messages;
  EXPECT_FALSE(video->SetFilePath(Wide(pal)));
  EXPECT_EQ(video->GetFilePath().ToUtf8(), ntsc);
  EXPECT_TRUE(*video->GetDurationRecord() == before);
  EXPECT_EQ(VaTexts(messages, kMessageKindError),
            std::vector<std::string>{"Data is used by track editor and cannot change resolution."});
  video->RemoveDependent(play);
  EXPECT_TRUE(video->SetFilePath(Wide(pal)));
  EXPECT_EQ(video->GetResolution(), kResolutionPAL);
}

// ---- stored ---------------------------------------------------------------------------------------------

TEST_F(VideoAssets, AnAssetReadsBackAndItsReaderReopensOnDemand) {
  const std::string path = Copy(kVaPalGop12);
  QM_REQUIRE_JUDGE(!path.empty(), "ffmpeg, ffprobe or mpeg2enc");
  OVideo* video = NewVideo(false);
  ASSERT_TRUE(video->SetFilePath(Wide(path)));
  ASSERT_TRUE(video->SetIconTime(VaFrame(5, kFrameType25), true));
  // Turned to the opposite of what the file gave (0 to 1 or 1 to 0), so that a value derived from
  // the stream again on reading could not pass for the stored one.
  const int32_t bitrateType = 1 - video->GetBitrateType();
  ASSERT_TRUE(video->SetBitrateType(bitrateType));
  // Copied before the project is reopened, as the comparisons afterwards must not go through the
  // old object.
  const CDuration record = *video->GetDurationRecord();
  const int32_t bitRate = video->GetBitRate();
  ODataGroup* data = Reopen();
  ASSERT_NE(data, nullptr);
  OVideo* read = nullptr;
  for (int32_t i = 0; i < data->GetDataList()->GetCount() && !read; ++i)
    read = dynamic_cast<OVideo*>(data->GetDataList()->GetObjectAt(i));
  ASSERT_NE(read, nullptr);
  Keep(read);
  EXPECT_EQ(read->GetFilePath().ToUtf8(), path);
  EXPECT_TRUE(*read->GetDurationRecord() == record);
  EXPECT_EQ(read->GetIconTime(), VaFrame(5, kFrameType25));
  EXPECT_EQ(read->GetBitrateType(), bitrateType);
  EXPECT_EQ(read->GetBitRate(), bitRate);
  EXPECT_EQ(read->OImage::GetWidth(), 720);

  CTimecode out;
  // Nothing has opened the stream explicitly since the project was read. Picture 20 lies between
  // the starts 12 and 24, so After gives 24 and Before, further down, gives 12.
  EXPECT_TRUE(read->AlignToGop(VaFrame(20, kFrameType25), kAlignGopAfter, out));
  EXPECT_EQ(out.GetTotalFrame() - 1, 24);
  read->CloseVideoFile();
  // Checks that the close took effect; otherwise the next alignment would not prove that the
  // reader opens its file again.
  EXPECT_FALSE(read->GetVideoReader()->IsFileOpened());
  EXPECT_TRUE(read->AlignToGop(VaFrame(20, kFrameType25), kAlignGopBefore, out));
  EXPECT_EQ(out.GetTotalFrame() - 1, 12);
  EXPECT_TRUE(read->GetVideoReader()->IsFileOpened());
}

}  // namespace
