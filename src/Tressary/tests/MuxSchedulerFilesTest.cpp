// Tests of the scheduler's side files: the log and its stream dump, and
// the parameter files written at the end of a block or continued job and
// read at the start of a continuation (models, offsets, carried audio
// streams, re-timing), with damaged files read without harm.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MuxPacketiserFactory.h"
#include "SchedulerFakes.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;
using muxtest::FakeAudio;
using muxtest::FakeSubpicture;
using muxtest::FakeVideo;
using muxtest::Make;

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as empty
// text, so an empty result alone does not prove that the file exists.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces what the file held. The stream closes on return, so the text is on disk before the
// scheduler opens the file.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

MString Wide(const std::string& text) { return MString::FromUtf8(text); }

// Looks for one whole message, prefix letter included, anywhere in the log, so other messages
// around it do not matter.
bool HasFilesMessage(const std::vector<std::string>& messages, const std::string& text) {
  for (const auto& m : messages) {
    if (m == text) return true;
  }
  return false;
}

// An audio stream made from a carried record: it notes its set-up.
class CarriedAudio : public FakeAudio, public MuxSegmentSetup {
 public:
  CarriedAudio(MuxScheduler* owner, int number) : FakeAudio(owner, number, 23, 0, 0, u"") {}
  void SetSeamlessRange(int32_t first, int32_t last) override {
    seamlessFirst = first;
    seamlessLast = last;
  }
  // Notes the file with its first and last frame as one text and ignores the remaining numbers; 0
  // reports success to the scheduler.
  int AddFileSegment(const char16_t* file, int32_t, int32_t, int32_t first, int32_t last, int) override {
    files.push_back(MString(file).ToUtf8() + " " + std::to_string(first) + " " + std::to_string(last));
    return 0;
  }
  void SetPcmAttributes(const MuxPcmAttributes& attributes) override {
    pcm = attributes;
    pcmSet = true;
  }
  // The -1 stands until SetSeamlessRange is called, so a missing call shows up in the range
  // checks.
  int32_t seamlessFirst = -1;
  int32_t seamlessLast = -1;
  bool pcmSet = false;
  std::vector<std::string> files;
};

// Hands out recording audio streams and keeps plain pointers to them. The scheduler owns the
// streams, so the pointers may be used only while it still holds them.
class Factory : public MuxPacketiserFactory {
 public:
  explicit Factory(MuxScheduler* owner) : sched(owner) {}
  std::unique_ptr<ElementStream> Make(int kind, int, int number) override {
    // Kind 2 is the audio kind; a request for another kind gets null.
    if (kind != 2) return nullptr;
    auto made = std::make_unique<CarriedAudio>(sched, number);
    // The address is noted before the return gives ownership away.
    made_streams.push_back(made.get());
    return made;
  }
  MuxScheduler* sched;
  std::vector<CarriedAudio*> made_streams;
};

TEST(MuxSchedulerFilesTest, LogLinesGoToTheLogOrToInformation) {
  TempFolder folder;
  MessageLog messages;
  MuxScheduler s;
  EXPECT_EQ(s.GetLogPath(), nullptr);
  EXPECT_EQ(s.WriteLogText(u"before\n"), 0);
  EXPECT_TRUE(HasFilesMessage(messages.messages, "I:before\n"));
  const std::string path = folder.File("mux.log");
  // Text already in the file has to survive, which shows that the log is opened for appending.
  WriteText(path, "old\n");
  ASSERT_EQ(s.OpenLog(Wide(path).c_str()), 0);
  EXPECT_EQ(s.WriteLogText(u"one\n"), 0);
  s.WriteLog(u"two\n");
  EXPECT_EQ(MString(s.GetLogPath()).ToUtf8(), path);
  // A path in a folder that does not exist gives 27 and an error message naming that path.
  EXPECT_EQ(s.OpenLog(Wide(folder.File("no/such/mux.log")).c_str()), 27);
  EXPECT_TRUE(HasFilesMessage(messages.messages,
                              "E:Cannot open log file \"" + folder.File("no/such/mux.log") + "\"."));
  // The scheduler is still alive here, so the lines must have reached the file without help from
  // its destructor.
  EXPECT_EQ(ReadText(path), "old\none\ntwo\n");
}

TEST(MuxSchedulerFilesTest, DumpStreamsLines) {
  TempFolder folder;
  // Held by pointer so that it can be destroyed, and its log closed, before the file is read.
  auto scheduler = std::make_unique<MuxScheduler>();
  MuxScheduler& s = *scheduler;
  ASSERT_EQ(s.SetPictureRate(30), 0);
  const std::string path = folder.File("dump.log");
  ASSERT_EQ(s.OpenLog(Wide(path).c_str()), 0);
  FakeVideo* video = nullptr;
  auto v = Make(video, &s, 0, 100);
  video->line21_switch = 3;
  ASSERT_EQ(s.AddStream(1, 1, std::move(v)), 0);
  FakeVideo* still = nullptr;
  ASSERT_EQ(s.AddStream(1, 1, Make(still, &s, 100, 130, 7)), 0);
  FakeAudio* pcm = nullptr;
  auto a = Make(pcm, &s, 2, 24, 30, 90, u"pcm.wav");
  pcm->pcm = {2, 16, 48000, 0, 0, 1, 2};
  ASSERT_EQ(s.AddStream(2, 2, std::move(a)), 0);
  s.SetAudioStreamCount(2);
  FakeSubpicture* sub = nullptr;
  ASSERT_EQ(s.AddStream(3, 3, Make(sub, 3, 10, 20)), 0);
  s.DumpStreams();
  scheduler.reset();  // closes the log
  // Mux times come from start frames at 30 a second: frame 100 is 3 s and 10 frames, 30 is 1 s, 10
  // is 00:00:00:10. The Line21 row belongs to the stream whose switch was set, the PCM row to the
  // audio stream of type 24, and the sub-picture has no data_name row.
  EXPECT_EQ(ReadText(path),
            "    Data : V   id=1  mux_time=00:00:00:00  start=00:00:00:00  end=00:00:00:00\n"
            "               file=<video.m2v>\n"
            "               data_name=<video>\n"
            "               Line21 : switch=3  file=<cc1.scc> <cc2.scc>\n"
            "    Data : SL  id=1  mux_time=00:00:03:10  start=00:00:00:00  end=00:00:00:00\n"
            "               file=<video.m2v>\n"
            "               data_name=<video>\n"
            "    Data : A   id=2  mux_time=00:00:01:00  start=00:00:00:00  end=00:00:00:00\n"
            "               file=<pcm.wav>\n"
            "               data_name=<alias>\n"
            "               PCM attr = ch:2  q:16  f:48000  emph:0  mute:0  dy_x:1  dy_y:2\n"
            "    Data : SP  id=3  mux_time=00:00:00:10  start=00:00:00:00  end=00:00:00:00\n"
            "               file=<sub.sup>\n");
}

// A job that ends with an audio stream of the given type still holding
// input and both kinds of buffer units, with the next VOB at 900900.
struct EndedJob {
  // The steps depend on each other: the stream is added before Start, packed and ended before
  // AdvanceSegments, and the next VOB's start is set before the carried offsets, which are
  // measured against it. EXPECT is used because the ASSERT macros do not compile in a constructor.
  explicit EndedJob(int type) {
    EXPECT_EQ(s.SetPictureRate(30), 0);
    auto a = Make(audio, &s, 1, type, 0, 300, u"end.wav");
    audio->pcm = {2, 16, 48000, 0, 1, 3, 4};
    EXPECT_EQ(s.AddStream(2, 1, std::move(a)), 0);
    s.SetVideoStartTime(20000);
    EXPECT_EQ(s.Start(), 0);
    for (int i = 0; i < 3; ++i) audio->Pack();  // next time 20000 + 3 frames
    audio->MarkEnded();
    EXPECT_EQ(s.AdvanceSegments(false), 0);
    EXPECT_EQ(s.GetCurrentAudio(1), audio);  // kept for the file
    // Three units one picture (3003 ticks) apart with 5000 bytes each leave 15000 bytes in the
    // video model.
    for (double dts : {880000.0, 883003.0, 886006.0}) {
      s.PushVideoUnit(dts, 0, 0);
      s.AddVideoBytes(5000);
    }
    s.SetVideoCarriedTime(2.5);
    // The gap written later is 900900 - 880000.5 = 20899.5, cut to 20899.
    s.SetScr(880000.5);
    s.SetNextVobStart(900900);
    s.ComputeCarriedAudioOffsets();
  }
  MuxScheduler s;
  // Owned by s after AddStream, so it must not be used once s is gone.
  FakeAudio* audio = nullptr;
};

TEST(MuxSchedulerFilesTest, BlockJobWritesVideoAndAudioRecords) {
  struct Case {
    int type;
    int angle;  // 0: an interleaved block instead
    std::string audioLine;
  };
  // PCM packs last 150 ticks, so three of them end at 20450. The offset is 20450 - 900900 =
  // -880450, and 880450 / 150, cut to 5869, is the number of whole frames that still fit before
  // the next VOB; the record's last frame is thus 3 + 5869 = 5872.
  const double end = 20000 + 3 * 150.0;
  const int offset = static_cast<int>(end - 900900);
  const int gap = static_cast<int>(900900 - end) / 150;
  const std::string pcm = "A  1  " + std::to_string(offset) + "  1728  3  " + std::to_string(3 + gap) +
                          "  \"end.wav\" \"alias\" 2 16 48000 0 1 3 4\n";
  // For type 23 a frame lasts 2880 ticks: the end is 28640, the offset -872260, and 302 whole
  // frames fit, which makes the last frame 305.
  const double ac3End = 20000 + 3 * 2880.0;
  const std::string ac3 = "A  1  " + std::to_string(static_cast<int>(ac3End - 900900)) + "  4608  3  " +
                          std::to_string(3 + static_cast<int>(900900 - ac3End) / 2880) +
                          "  \"end.wav\" \"alias\"\n";
  // The interleaved block and the main angle write their audio, while angle 2 writes video records
  // alone.
  for (const Case& c : {Case{24, 0, pcm}, Case{23, 1, ac3}, Case{23, 2, ""}}) {
    TempFolder folder;
    EndedJob job(c.type);
    if (c.angle == 0) job.s.SetInterleaveNo(1);
    if (c.angle > 0) job.s.SetAngleNo(c.angle);
    const std::string path = folder.File("param");
    ASSERT_EQ(job.s.SetParameterFile(Wide(path).c_str()), 0);
    ASSERT_EQ(job.s.WriteParameterFile(), 0);
    // Records carry the angle number; an interleaved block without an angle writes 1.
    const int block = c.angle == 0 ? 1 : c.angle;
    // Unit times are written relative to the first unit (0, 3003, 6006), and the first VFRM record
    // alone also holds the carried time of 2.5.
    std::string expected = "V  " + std::to_string(block) + "  20899  15000  900900\n" + "VFRM " +
                           std::to_string(block) + " 0.000000 5000 2.500000\n" + "VFRM " +
                           std::to_string(block) + " 3003.000000 5000\n" + "VFRM " + std::to_string(block) +
                           " 6006.000000 5000\n";
    if (!c.audioLine.empty()) {
      expected += c.audioLine;
      const double step = c.type == 24 ? 150 : 2880;
      const int bytes = c.type == 24 ? 576 : 1536;
      for (int i = 0; i < 3; ++i) {
        // The cut keeps six decimals after the point, as in 150.000000, which is how the file
        // writes its times.
        expected += "AFRM 1 1 " + std::to_string(i * step).substr(0, std::to_string(i * step).find('.') + 7) +
                    " " + std::to_string(bytes) + "\n";
      }
    }
    EXPECT_EQ(ReadText(path), expected) << c.type << " " << c.angle;
  }
}

TEST(MuxSchedulerFilesTest, PlainJobLeavesAnEmptyFileAndOpenFailuresAreNamed) {
  TempFolder folder;
  MessageLog messages;
  {
    EndedJob job(23);
    const std::string path = folder.File("param");
    // Old content must go even though a job that is no block and is not continued has nothing to
    // store.
    WriteText(path, "stale\n");
    ASSERT_EQ(job.s.SetParameterFile(Wide(path).c_str()), 0);
    ASSERT_EQ(job.s.WriteParameterFile(), 0);
    EXPECT_EQ(ReadText(path), "");
  }
  const std::string missing = folder.File("none/param");
  MuxScheduler writer;
  // Being continued gives the writer something to store, so the open failure surfaces in
  // WriteParameterFile. Its message has a blank after "E:", the reader's below has none.
  writer.SetContinuedByNext(1);
  ASSERT_EQ(writer.SetParameterFile(Wide(missing).c_str()), 0);  // not a continuation: not read
  EXPECT_EQ(writer.WriteParameterFile(), 38);
  EXPECT_TRUE(HasFilesMessage(messages.messages, "E: Cannot open param file \"" + missing + "\"."));
  MuxScheduler reader;
  // For a continuation SetParameterFile reads at once, so the same missing path already fails
  // there.
  reader.SetContinuation(1);
  EXPECT_EQ(reader.SetParameterFile(Wide(missing).c_str()), 38);
  EXPECT_TRUE(HasFilesMessage(messages.messages, "E:Cannot open param file \"" + missing + "\"."));
  MuxScheduler next;
  EXPECT_EQ(next.SetNextParameterFile(Wide(missing).c_str()), 38);
  EXPECT_FALSE(next.HasNextParameterData());
}

TEST(MuxSchedulerFilesTest, ContinuationRestoresModelsOffsetsAndCarriedAudio) {
  TempFolder folder;
  const std::string path = folder.File("param");
  {
    // Uses the block so that the first job is finished and gone before its file is read back.
    EndedJob job(23);
    job.s.SetContinuedByNext(1);
    ASSERT_EQ(job.s.SetParameterFile(Wide(path).c_str()), 0);
    ASSERT_EQ(job.s.WriteParameterFile(), 0);
  }
  MuxScheduler s;
  Factory factory(&s);
  // The factory must be known before the parameter file is read, since the read itself makes the
  // carried audio streams.
  s.SetPacketiserFactory(&factory);
  ASSERT_EQ(s.SetPictureRate(30), 0);
  // Without this call first, SetParameterFile would only note the path and restore nothing.
  s.SetContinuation(1);
  ASSERT_EQ(s.SetParameterFile(Wide(path).c_str()), 0);
  EXPECT_EQ(s.GetCarriedVideoGap(), 20899);
  EXPECT_EQ(s.GetCarriedVideoFill(), 15000);
  EXPECT_EQ(s.GetCarriedVideoEntries(), 0);  // no angle model: nothing to count
  EXPECT_EQ(s.GetVideoModel()->Count(), 3);
  EXPECT_EQ(s.GetVideoModel()->GetFullness(), 15000);
  EXPECT_EQ(s.GetVideoModel()->GetCarriedTime(), 2.5);
  const double end = 20000 + 3 * 2880.0;
  EXPECT_EQ(s.GetCarriedAudioOffset(1), static_cast<int>(end - 900900));
  EXPECT_EQ(s.GetCarriedModelFill(1), 4608);
  ASSERT_EQ(factory.made_streams.size(), 1u);
  CarriedAudio* carried = factory.made_streams[0];
  // The end is 28640, so 3 + 872260 / 2880 gives 305. The stream has to fill frames 3 to 305 of
  // the same file up to the VOB's start.
  const int lastFrame = 3 + static_cast<int>(900900 - end) / 2880;
  EXPECT_EQ(carried->seamlessFirst, 3);
  EXPECT_EQ(carried->seamlessLast, lastFrame);
  ASSERT_EQ(carried->files.size(), 1u);
  EXPECT_EQ(carried->files[0], "end.wav 3 " + std::to_string(lastFrame));
  EXPECT_EQ(MString(carried->GetAliasName()).ToUtf8(), "alias");
  EXPECT_EQ(MString(s.GetCarriedAudioFile(1)).ToUtf8(), "end.wav");
  EXPECT_EQ(s.GetContinuationFrame(1), lastFrame);
  EXPECT_EQ(s.GetAudioList(1)->front().get(), carried);
  EXPECT_EQ(carried->carried, s.GetCarriedAudioOffset(1));  // handed on at registration
  BufferModel *m1 = nullptr, *m2 = nullptr;
  s.GetAudioModels(1, m1, m2);
  ASSERT_NE(m1, nullptr);
  EXPECT_EQ(m1->Count(), 3);
  EXPECT_EQ(m1->GetFullness(), 4608);

  // Start re-times the carried units: the newest video unit is due 2.5
  // frames before the first decode time, the newest audio unit one frame
  // before the stream's start.
  s.SetFirstDecodeTime(50000);
  s.SetVideoStartTime(60000);
  ASSERT_EQ(s.Start(), 0);
  const auto& units = s.GetVideoModel()->Units();
  const int32_t first = s.GetVideoModel()->ReadIndex();
  // The carried time is 2.5 pictures of 3003 ticks, or 7507.5. The newest unit is due at 50000 -
  // 7507.5 = 42492.5 and the oldest 6006 earlier, at 36486.5, so the spacing from the first job is
  // kept.
  EXPECT_EQ(units[first].dts, 50000 - (6006 - 0 + 3003 * 2.5));
  EXPECT_EQ(units[s.GetVideoModel()->LastIndex()].dts, 50000 - 3003 * 2.5);
  const double start = s.GetAudioStartTime(1);
  // The carried offset is negative: 60000 - 872260 = -812260, so this audio starts before the
  // video. The oldest of its three units lies two more frames of 2880 ticks before the newest.
  EXPECT_EQ(start, 60000 + s.GetCarriedAudioOffset(1));
  EXPECT_EQ(m1->Units()[m1->LastIndex()].dts, start - 2880);
  EXPECT_EQ(m1->Units()[m1->ReadIndex()].dts, start - (5760 + 2880));
}

TEST(MuxSchedulerFilesTest, DamagedParameterFilesAreReadWithoutHarm) {
  TempFolder folder;
  const std::string path = folder.File("param");
  // The file name is far longer than a normal line, to check that the numbers before it still
  // count and that reading goes on in step with the lines after it.
  const std::string longLine = "A  2  5  6  7  8  \"" + std::string(5000, 'x') + "\" \"y\"\n";
  WriteText(path,
            "# comment\n"
            "VFRM 2 1.0 100 0.5\n"  // before its V line: skipped
            "V  1  -3000  777  90090\n"
            "V  2  -5000  0  90090\n"
            "VFRM 1 0.100000 100 0.300000\n"
            "VFRM 1 3003.123456 200\n"
            "VFRM 2 0.0 100 0.5\n"
            "VFRM 3 0.0 100 0.5\n"  // angle 3 has no model: skipped
            "ZZZ 1 2 3\n"
            "A 9 1 2 3 4 \"f\" \"g\"\n"
            "AFRM 1 3 0.0 10\n"
            "AFRM 1 1 0.0 abc\n"
            "V x\n"
            "A\n"
            "\n" +
                longLine +
                "AFRM 9 1 0.0 10\n"
                "V  1  99999999999999999999  1  1\n");
  MuxScheduler s;
  s.SetContinuation(1);
  ASSERT_EQ(s.SetParameterFile(Wide(path).c_str()), 0);
  EXPECT_EQ(s.GetCarriedVideoGap(), -5000);  // the smaller of both angles, sign kept
  // Taken from the first V line. The last line repeats V 1 with a number too large for an integer,
  // and neither this fill nor the gap above changes.
  EXPECT_EQ(s.GetCarriedVideoFill(), 777);
  EXPECT_EQ(s.GetAngleModelCount(), 1);
  EXPECT_EQ(s.GetCarriedVideoEntries(), 2);
  const BufferModel* video = s.GetVideoModel();
  EXPECT_EQ(video->Count(), 2);
  // The file's numbers pass through single precision, so 0.3 comes back as the double value of
  // 0.3f; a comparison with plain 0.3 would fail.
  EXPECT_EQ(video->GetCarriedTime(), static_cast<double>(0.3f));
  EXPECT_EQ(video->Units()[video->ReadIndex()].dts, static_cast<double>(0.1f));
  EXPECT_EQ(video->Units()[video->LastIndex()].dts, static_cast<double>(3003.123456f));
  // Angle 2 has two VFRM records, but the one before its V line was skipped, so a single unit
  // remains.
  EXPECT_EQ(s.GetAngleModel(0)->Count(), 1);
  // The over-long A line's numbers were read; its texts were cut.
  EXPECT_EQ(s.GetCarriedAudioOffset(2), 5);
  // The record of stream 9 is refused, and asking for its offset gives 0.
  EXPECT_EQ(s.GetCarriedAudioOffset(9), 0);
  BufferModel *m1 = nullptr, *m2 = nullptr;
  s.GetAudioModels(1, m1, m2);
  // Neither AFRM record for stream 1 made a model: one has a model number of 3, the other has
  // letters where the byte count belongs.
  EXPECT_EQ(m1, nullptr);
}

TEST(MuxSchedulerFilesTest, NextParameterFileGivesTheMainAngleValues) {
  TempFolder folder;
  const std::string path = folder.File("main.param");
  WriteText(path,
            "V  1  100  2000  900900\n"
            "VFRM 1 0.000000 5000 2.500000\n"
            "A  3  -1234  0  5  9  \"a\" \"b\"\n");
  MuxScheduler s;
  // The block and continuation settings are made before the file is named, because
  // SetNextParameterFile reads it straight away.
  s.SetInterleaveNo(2);
  s.SetContinuedByNext(1);
  ASSERT_EQ(s.SetNextParameterFile(Wide(path).c_str()), 0);
  EXPECT_EQ(s.GetMainAngleEndTime(), 900900);
  // The sign is turned: the file holds -1234 and the getter gives 1234.
  EXPECT_EQ(s.GetMainAngleAudioOffset(3), 1234);
  EXPECT_TRUE(s.HasNextParameterData());
  // Unlike the job's own parameter file, this one leaves the model empty, so its VFRM record is
  // not loaded.
  EXPECT_EQ(s.GetVideoModel()->Count(), 0);
}

}  // namespace
