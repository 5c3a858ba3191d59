// Tests of the multiplexing job's set-up: options and their log lines,
// the output VOB, the multiplexer list (angles, audio segments, refused
// lines), the cell and navigation lists, and the profile keys a job
// leaves, with stand-in packetisers made by a test factory.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "DvdMux.h"
#include "MuxProfileGuard.h"
#include "ElementStream.h"
#include "MuxScheduler.h"
#include "NavStream.h"
#include "QuillmarkProfile.h"

namespace {

using filetest::MessageLog;
using filetest::TempFolder;

MString MuxWide(const std::string& text) { return MString::FromUtf8(text); }

// Binary mode keeps each "\n" of a list as one byte and leaves WAV data unchanged. The stream
// closes on return, so the file is complete before a job reads it.
void WriteMuxText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A file that cannot be opened gives an empty string, so the caller's comparison fails instead of
// this helper.
std::string ReadMuxText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A WAV file of one second of 48 kHz stereo 16-bit silence.
void WriteWav(const std::string& path) {
  // 48000 sample frames of 2 channels with 2 bytes each: 192000 bytes.
  const uint32_t data = 48000 * 4;
  std::string bytes = "RIFF";
  // RIFF numbers are little-endian, so the lowest byte goes out first whatever the host's byte
  // order.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  auto u16 = [&](uint16_t v) {
    bytes.push_back(static_cast<char>(v & 0xFF));
    bytes.push_back(static_cast<char>(v >> 8));
  };
  // The RIFF size counts what follows this field: 4 bytes of "WAVE", 8 + 16 of the fmt chunk and 8
  // of the data chunk's head make 36, then the samples, 192036 in all.
  u32(36 + data);
  bytes += "WAVEfmt ";
  u32(16);
  // Format 1 is PCM. After it come the channels, the sample rate, the byte rate (192000), the
  // bytes per sample frame (2 * 2 = 4) and the bits per sample, which have to agree with each
  // other.
  u16(1);
  u16(2);
  u32(48000);
  u32(48000 * 4);
  u16(4);
  u16(16);
  bytes += "data";
  u32(data);
  bytes.append(data, '\0');
  WriteMuxText(path, bytes);
}

// The whole text must match, the final newline included: some of the job's messages end with "\n"
// and others do not, so an expected text has to copy that exactly.
bool HasMuxMessage(const std::vector<std::string>& messages, const std::string& text) {
  for (const auto& m : messages) {
    if (m == text) return true;
  }
  return false;
}

// A stand-in packetiser that notes its set-up.
class SetupStream : public ElementStream, public MuxSegmentSetup {
 public:
  SetupStream(int kind, int fileType, int number)
      : ElementStream(number), made_kind(kind), file_type(fileType) {}
  // Succeeds without opening anything, so the inputs can hold filler bytes instead of real video
  // or sub-pictures.
  int Open() override { return 0; }
  void SetVideoKind(int kind) override { video_kind = kind; }
  void StripFinalSequenceEnd() override { strip = true; }
  void SetLine21(int lineSwitch, int, const char16_t*, const char16_t*) override { line21 = lineSwitch; }
  void SetSegmentCapacity(int count) override { capacity = count; }
  // Keeps each segment as "file start-end", so a test can compare the whole list of segments in
  // one step. The last three arguments are not recorded.
  int AddFileSegment(const char16_t* file, int32_t start, int32_t end, int32_t, int32_t, int) override {
    segments.push_back(MString(file).ToUtf8() + " " + std::to_string(start) + "-" + std::to_string(end));
    return 0;
  }
  void SetPcmAttributes(const MuxPcmAttributes& attributes) override { pcm_channels = attributes.channels; }
  void SetContinuedFromPrevious() override { continued = true; }
  void SetScrambling(int flag) override { scrambling = flag; }
  int made_kind;
  int file_type;
  int video_kind = 0;
  bool strip = false;
  int line21 = 0;
  int capacity = 0;
  int pcm_channels = 0;
  bool continued = false;
  // -1 tells a stream whose scrambling was not set from one that was given flag 0.
  int scrambling = -1;
  std::vector<std::string> segments;
};

class MuxFactory : public MuxPacketiserFactory {
 public:
  std::unique_ptr<ElementStream> Make(int kind, int fileType, int number) override {
    // Kind 4 gets a real NavStream, which does not enter made_streams; tests reach it through the
    // scheduler's highlight list.
    if (kind == 4) return std::make_unique<NavStream>(number);
    auto made = std::make_unique<SetupStream>(kind, fileType, number);
    // The pointer has to be taken before the return moves the stream out of made.
    made_streams.push_back(made.get());
    return made;
  }
  std::vector<SetupStream*> made_streams;
};

class DvdMuxSetUp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.Valid());
    // The job looks at its input files while it reads a list, so each name used in a good line
    // must exist.
    for (const char* name : {"v1.m2v", "v2.m2v", "v3.m2v", "pci.bin", "dsi.bin", "s1.sup"}) {
      WriteMuxText(folder.File(name), std::string(2048, 'x'));
    }
    WriteWav(folder.File("a.wav"));
    WriteWav(folder.File("b.wav"));
    job = std::make_unique<DvdMux>(&factory);
    ASSERT_EQ(job->InitMux(), 0);
    // At 30 frames a second the time 00:00:09:29 is frame 9 * 30 + 29 = 299. The expected frame
    // numbers in the tests rest on this rate.
    ASSERT_EQ(job->SetPictureRate(30), 0);
  }
  std::string Path(const std::string& name) { return folder.File(name); }
  // Overwrites the same list file on each call and returns the job's own result code.
  int ReadMuxList(const std::string& text) {
    WriteMuxText(Path("mux_list"), text);
    return job->ReadMuxList(MuxWide(Path("mux_list")).c_str());
  }
  // A stream line with all four times and a track name.
  std::string Line(const std::string& keyword, int number, const std::string& mux, const std::string& file,
                   const std::string& start, const std::string& end, const std::string& rest = "") {
    // The fields are parted by tabs: keyword, stream number, mux time, quoted path, two times
    // fixed at zero, start, end, quoted track name. Extra fields in rest must bring their own
    // leading tab.
    return keyword + "\t" + std::to_string(number) + "\t" + mux + "\t\"" + Path(file) + "\"\t00:00:00:00\t" +
           "00:00:00:00\t" + start + "\t" + end + "\t\"track\"" + rest + "\n";
  }
  // Members are destroyed in reverse order, so the job goes before the factory it points to. The
  // message log is built with the fixture and is therefore in place before SetUp() calls
  // InitMux().
  ProfileGuard profile;
  TempFolder folder;
  MuxFactory factory;
  std::unique_ptr<DvdMux> job;
  MessageLog messages;
};

TEST_F(DvdMuxSetUp, AngleJobTakesOnlyItsAngleAsStreamOne) {
  // The angle has to be set before the list is read, because the reading itself drops the lines of
  // other angles: three lines give one packetiser.
  ASSERT_EQ(job->SetAngleNo(2), 0);
  ASSERT_EQ(ReadMuxList(Line("V", 1, "00:00:00:00", "v1.m2v", "00:00:00:00", "00:00:09:29") +
                        Line("V", 2, "00:00:00:00", "v2.m2v", "00:00:00:00", "00:00:09:29") +
                        Line("V", 3, "00:00:00:00", "v3.m2v", "00:00:00:00", "00:00:09:29")),
            0);
  ASSERT_EQ(factory.made_streams.size(), 1u);
  SetupStream* video = factory.made_streams[0];
  EXPECT_EQ(MString(video->GetFileName()).ToUtf8(), Path("v2.m2v"));
  EXPECT_EQ(video->video_kind, 1);
  EXPECT_EQ(video->GetMuxStart(), 0);
  // The end time names the last frame, 299, while the mux end is the frame behind it, 300.
  EXPECT_EQ(video->GetMuxEnd(), 300);
  const auto* list = job->GetScheduler()->GetVideoList(1);
  ASSERT_NE(list, nullptr);
  // Line number 2 was filed under video list 1, and the list holds the very object the factory
  // made.
  EXPECT_EQ(list->front().get(), video);
  EXPECT_EQ(job->GetScheduler()->GetBlockMode(), 1);
  EXPECT_EQ(job->GetScheduler()->GetNominalPackDuration(), 184.32);
}

TEST_F(DvdMuxSetUp, AngleJobSizesItsStillStreamByItsOwnAngle) {
  ASSERT_EQ(job->SetAngleNo(2), 0);
  // The line of angle 1 must not count towards the capacity, which would then be 4. The three
  // lines of angle 2 share one packetiser and add one segment each.
  ASSERT_EQ(ReadMuxList(Line("S", 1, "00:00:00:00", "v1.m2v", "00:00:00:00", "00:00:00:00") +
                        Line("S", 2, "00:00:00:00", "v1.m2v", "00:00:00:00", "00:00:00:00") +
                        Line("S", 2, "00:00:01:00", "v2.m2v", "00:00:00:00", "00:00:00:00") +
                        Line("S", 2, "00:00:02:00", "v3.m2v", "00:00:00:00", "00:00:00:00")),
            0);
  ASSERT_EQ(factory.made_streams.size(), 1u);
  SetupStream* stills = factory.made_streams[0];
  EXPECT_EQ(stills->made_kind, 5);
  EXPECT_EQ(stills->capacity, 3);
  EXPECT_EQ(stills->segments.size(), 3u);
}

TEST_F(DvdMuxSetUp, TwoAudioLinesMakeOnePacketiserWithTwoSegments) {
  // Each end time includes its last frame. The first line starts at mux frame 30 and lasts 29 + 1
  // frames, giving 30-60; the second starts at 60 and lasts 59 + 1, giving 60-120. The segments
  // meet without a gap.
  ASSERT_EQ(ReadMuxList(Line("A", 1, "00:00:01:00", "a.wav", "00:00:00:00", "00:00:00:29",
                             "\t2\t16\t48000\t0\t0\t0\t0") +
                        Line("A", 1, "00:00:02:00", "b.wav", "00:00:00:00", "00:00:01:29") +
                        Line("SP", 2, "00:00:00:10", "s1.sup", "00:00:00:05", "00:00:00:20", "\t1")),
            0);
  ASSERT_EQ(factory.made_streams.size(), 2u);
  SetupStream* audio = factory.made_streams[0];
  EXPECT_EQ(audio->made_kind, 2);
  EXPECT_EQ(audio->file_type, 20);  // WAV
  EXPECT_EQ(audio->capacity, 2);
  EXPECT_EQ(audio->pcm_channels, 2);
  EXPECT_TRUE(audio->continued);
  EXPECT_EQ(audio->segments, (std::vector<std::string>{Path("a.wav") + " 30-60", Path("b.wav") + " 60-120"}));
  // The stream's own range spans its segments, from the start of the first to the end of the last.
  EXPECT_EQ(audio->GetMuxStart(), 30);
  EXPECT_EQ(audio->GetMuxEnd(), 120);
  EXPECT_EQ(job->GetAudioSlot(1), audio);
  EXPECT_EQ(job->GetScheduler()->GetAudioStreamCount(), 1);
  // Mux time 10 plus end frame 20 plus 1 gives 31. If the start time of 5 counted, the segment
  // would be 5 frames shorter.
  SetupStream* sub = factory.made_streams[1];
  EXPECT_EQ(sub->made_kind, 3);
  EXPECT_EQ(sub->capacity, 1);
  // A sub-picture line starts at 00:00:00:00 whatever it says.
  EXPECT_EQ(sub->segments, (std::vector<std::string>{Path("s1.sup") + " 10-31"}));
  // One sub-picture stream exists, but its number is 2, so the slots reach up to 2.
  EXPECT_EQ(job->GetScheduler()->GetSubpictureSlots(), 2);
}

TEST_F(DvdMuxSetUp, AudioLineEndingBeforeItsStartStopsTheReading) {
  // The video line in front is valid, yet no packetiser exists afterwards: the bad audio line is
  // found before the first stream is made.
  EXPECT_EQ(ReadMuxList(Line("V", 1, "00:00:00:00", "v1.m2v", "00:00:00:00", "00:00:09:29") +
                        Line("A", 1, "00:00:00:00", "a.wav", "00:00:02:00", "00:00:01:00")),
            32);
  EXPECT_TRUE(factory.made_streams.empty());
  EXPECT_TRUE(HasMuxMessage(messages.messages,
                            "I:start_time(00:00:02:00) is more than end_time(00:00:01:00) in audio(1)\n"));
  EXPECT_TRUE(HasMuxMessage(messages.messages, "E: (You may uncheck Audio(1)'s Sync check box)"));
}

TEST_F(DvdMuxSetUp, RefusedStreamLines) {
  struct Case {
    std::string line;
    int result;
    const char* message;
  };
  // Result and message are checked separately because they need not go together: video number 12
  // is reported as an error although the reading returns 0. A null message means that just the
  // result is checked.
  const Case cases[] = {
      {Line("V", 1, "00:00:00:00", "v1.m2v", "00:00:00:00", "00:00:00:01"), 20,
       "E:(The duration is too short (3 frame(s)))"},
      {Line("V", 12, "00:00:00:00", "v1.m2v", "00:00:00:00", "00:00:09:29"), 0, "E:(VIDEO stream=12)"},
      {Line("A", 9, "00:00:00:00", "a.wav", "00:00:00:00", "00:00:01:00"), 19, "E:(AUDIO stream=9)"},
      {Line("SP", 33, "00:00:00:00", "s1.sup", "00:00:00:00", "00:00:01:00"), 19,
       "E:(SUB PICTURE stream=33)"},
      {Line("A", 1, "00:00:00:00", "v1.m2v", "00:00:00:00", "00:00:01:00"), 29,
       nullptr},  // not an audio file
  };
  for (const Case& c : cases) {
    // Each case has its own log and job, so neither a message nor a stream of an earlier case can
    // satisfy or disturb a later one.
    MessageLog log;
    DvdMux fresh(&factory);
    ASSERT_EQ(fresh.InitMux(), 0);
    WriteMuxText(Path("mux_list"), c.line);
    EXPECT_EQ(fresh.ReadMuxList(MuxWide(Path("mux_list")).c_str()), c.result) << c.line;
    if (c.message) {
      EXPECT_TRUE(HasMuxMessage(log.messages, c.message)) << c.message;
    }
  }
  EXPECT_EQ(job->ReadMuxList(MuxWide(Path("missing")).c_str()), 5);
  EXPECT_TRUE(HasMuxMessage(messages.messages, "E:cannot read mux_list \"" + Path("missing") + "\"."));
  EXPECT_EQ(job->AddStream(1, 1, u"00:00:00:00", u"00:00:00:00", u"00:00:01:00", u"", u"video"), 9);
}

TEST_F(DvdMuxSetUp, CellListLimit) {
  // 255 is the highest cell number accepted. Both lists hold two lines, so it is the number in the
  // line that meets the limit and not the count of lines.
  for (int last : {255, 256}) {
    MessageLog log;
    DvdMux fresh(&factory);
    ASSERT_EQ(fresh.InitMux(), 0);
    WriteMuxText(Path("cell_list"), "CEL\t1\t00:00:00:00\t\"first\"\nCEL\t" + std::to_string(last) +
                                        "\t00:00:05:00\t\"last\"\n");
    EXPECT_EQ(fresh.ReadCellList(MuxWide(Path("cell_list")).c_str()), last == 256 ? 34 : 0);
    // Expected for both lists: the first cell is logged even when a later line makes the reading
    // fail.
    EXPECT_TRUE(HasMuxMessage(log.messages, "I:\tCELL : type=CEL(20)  id=1  mux_time=00:00:00:00\n"));
    if (last == 256) {
      EXPECT_TRUE(HasMuxMessage(log.messages, "E:(num of cells=256)"));
    }
    if (last == 255) {
      // The search looks for a cell start later than the given frame. From 0 it finds 00:00:05:00,
      // which is 5 * 30 = 150; from 150 itself nothing later is left.
      EXPECT_EQ(fresh.GetNextCellStart(0), 150);
      EXPECT_EQ(fresh.GetNextCellStart(150), 0);  // no video: the end frame 0
    }
  }
}

TEST_F(DvdMuxSetUp, NavigationListSegments) {
  // A PCI line and a DSI line with the same number and time together describe one segment.
  auto pair = [&](int number, const std::string& time) {
    return "PCI\t" + std::to_string(number) + "\t" + time + "\t\"" + Path("pci.bin") + "\"\n" + "DSI\t" +
           std::to_string(number) + "\t" + time + "\t\"" + Path("dsi.bin") + "\"\n";
  };
  // A cell line between two pairs must not cut the segment around it, so both rounds expect the
  // same ranges.
  for (bool withCell : {false, true}) {
    DvdMux fresh(&factory);
    ASSERT_EQ(fresh.InitMux(), 0);
    WriteMuxText(Path("nav_list"), pair(1, "00:00:00:00") + (withCell ? "CEL\t1\t00:00:05:00\t\"c\"\n" : "") +
                                       pair(2, "00:00:10:00") + pair(3, "00:00:20:00"));
    ASSERT_EQ(fresh.ReadNavList(MuxWide(Path("nav_list")).c_str()), 0);
    const auto* list = fresh.GetScheduler()->GetHighlightList();
    ASSERT_NE(list, nullptr);
    // Three pairs, six lines, three streams. The loop below indexes the list, so a wrong size has
    // to stop the test here.
    ASSERT_EQ(list->size(), 3u);
    // A segment ends where the next pair starts: 10 s is frame 300 and 20 s is frame 600. The last
    // has no successor and, without a video, ends at its own start.
    const int32_t expected[3][2] = {{0, 300}, {300, 600}, {600, 600}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ((*list)[i]->GetMuxStart(), expected[i][0]) << i;
      EXPECT_EQ((*list)[i]->GetMuxEnd(), expected[i][1]) << i;
      EXPECT_EQ((*list)[i]->GetStreamNumber(), i + 1);
    }
  }
  // The DSI file exists, so the failure can come from the missing PCI file alone.
  DvdMux broken(&factory);
  ASSERT_EQ(broken.InitMux(), 0);
  WriteMuxText(Path("nav_bad"), "PCI\t1\t00:00:00:00\t\"" + Path("none.bin") + "\"\nDSI\t1\t00:00:00:00\t\"" +
                                    Path("dsi.bin") + "\"\n");
  EXPECT_EQ(broken.ReadNavList(MuxWide(Path("nav_bad")).c_str()), 8);
  EXPECT_TRUE(HasMuxMessage(messages.messages,
                            "E:Can't open input PCI stream (" + Path("none.bin") + ") (error no = 8)"));
}

TEST_F(DvdMuxSetUp, OptionsAndTheirLogLines) {
  const std::string log = Path("mux.log");
  ASSERT_EQ(job->SetLogFile(MuxWide(log).c_str()), 0);
  // The refused call leaves the log opened before in use: the lines of the later options still
  // reach it.
  EXPECT_EQ(job->SetLogFile(nullptr), 26);
  ASSERT_EQ(job->OpenOutputVob(MuxWide(Path("VTS_01_1.VOB")).c_str()), 0);
  EXPECT_EQ(job->GetVobName(), u"VTS_01_1.VOB");
  // Scrambling is asked for here but stays off in both job and scheduler, since adaptation 1 does
  // not take it. Adaptation 0 does, as the second job at the end shows.
  EXPECT_EQ(job->SetDiscAdaptation(1, 1), 0);
  EXPECT_EQ(job->GetScrambling(), 0);
  EXPECT_EQ(job->GetScheduler()->GetScrambling(), 0);
  EXPECT_EQ(job->SetDiscAdaptation(2, 0), 3);
  EXPECT_TRUE(HasMuxMessage(messages.messages, "E: Adaptation Identifier(2) is not valid."));
  EXPECT_EQ(job->SetAngleNo(10), 30);
  EXPECT_TRUE(HasMuxMessage(messages.messages, "E: Wrong angle ID (10)"));
  EXPECT_EQ(job->SetInterleaveNo(0), 31);
  EXPECT_TRUE(HasMuxMessage(messages.messages, "E: Wrong interleave ID (0)"));
  ASSERT_EQ(job->SetInterleaveNo(2), 0);
  EXPECT_TRUE(HasMuxMessage(messages.messages, "I:\t\tInterleave 2 "));
  EXPECT_EQ(job->SetPictureRate(24), 22);
  EXPECT_TRUE(HasMuxMessage(messages.messages, "E:(picture rate = 24)"));
  EXPECT_EQ(job->SetParameterFile(nullptr), 37);
  EXPECT_EQ(job->SetNextParameterFile(nullptr), 37);
  EXPECT_EQ(job->OpenOutputVob(nullptr), 13);
  EXPECT_EQ(job->OpenOutList(nullptr), 16);
  EXPECT_EQ(job->OpenOutList(MuxWide(Path("no/such/out_list")).c_str()), 16);
  // Deleting has two effects to check: the list becomes empty and the file itself is gone.
  job->AddTempFile(MuxWide(Path("v3.m2v")).c_str());
  job->DeleteTempFiles();
  EXPECT_TRUE(job->GetTempFiles().empty());
  EXPECT_FALSE(std::ifstream(Path("v3.m2v")).good());
  job->Abort();
  EXPECT_TRUE(job->GetScheduler()->IsAborted());
  // Destroying the job closes its log, so the text is complete on disk before it is read back. The
  // refused options have left no line in it.
  job.reset();
  EXPECT_EQ(ReadMuxText(log),
            "\nCreating VOB : VTS_01_1.VOB\n"
            "  VOB for a recordable DVD disc\n"
            "  Interleave no is 2.\n");

  DvdMux scrambled(&factory);
  ASSERT_EQ(scrambled.InitMux(), 0);
  MessageLog lines;
  EXPECT_EQ(scrambled.SetDiscAdaptation(0, 1), 0);
  EXPECT_EQ(scrambled.GetScheduler()->GetScrambling(), 1);
  EXPECT_TRUE(HasMuxMessage(lines.messages, "I:  PES_scrambling_control is ON\n"));
}

TEST(DvdMuxProfileTest, AJobLeavesBothKeys) {
  ProfileGuard profile;
  // Getting the default -5 back proves that the key is absent at first, so the 0 read after the
  // job must have been left by the job. The second key is written by the test beforehand.
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Multiplexer", u"ExitVobuSizeError", -5), -5);
  CQuillmarkProfile::WriteProfileInt(u"Multiplexer", u"ExitSmlsVobNumFieldsError", 0);
  {
    // The inner scope ends the job before the keys are read again, so whatever its destructor
    // stores is included.
    DvdMux job;
    EXPECT_EQ(job.GetExitVobuSizeError(), 0);
    EXPECT_EQ(job.GetExitSmlsVobNumFieldsError(), 0);
  }
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Multiplexer", u"ExitVobuSizeError", -5), 0);
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Multiplexer", u"ExitSmlsVobNumFieldsError", -5), 0);
}

}  // namespace
