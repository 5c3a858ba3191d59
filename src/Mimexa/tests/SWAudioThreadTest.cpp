// The audio preview thread with the file sink on the test clock: the
// buffer and conversion sizes, every decoded sample played in order and
// the stop once the last one has played, short files, restarts on a new
// file, the volume table, and no sound device.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "AudioOutput.h"
#include "BoundedWait.h"
#include "Clock.h"
#include "FileTestSupport.h"
#include "OutsideJudge.h"
#include "SWAudioThread.h"

namespace {

using filetest::ReadAll;
using filetest::RunAndCapture;
using filetest::TempFolder;
using filetest::WriteAll;

constexpr char kAudioFfmpeg[] = "/usr/bin/ffmpeg";

// The overrides run on the audio thread and let the base class act first, then publish what it
// did, so a test that sees a count change knows the step behind it is finished. The two size
// getters are made public only so that the tests can reach them.
class TestAudioThread : public CQuillmarkSWAudioThread {
 public:
  using CQuillmarkSWAudioThread::GetBufferSize;
  using CQuillmarkSWAudioThread::GetConversionBufferSize;

  bool OnIdle(long count) override {
    const bool more = CQuillmarkSWAudioThread::OnIdle(count);
    passes.fetch_add(1);
    return more;
  }
  void OnPlay(unsigned w, long l) override {
    CQuillmarkSWAudioThread::OnPlay(w, l);
    // Copied right after the play is set up, on the audio thread, so a test can still check the
    // sizes once the thread has ended.
    bufferSize = GetBufferSize();
    conversionSize = GetConversionBufferSize();
    plays.fetch_add(1);
  }
  void OnStop(unsigned w, long l) override {
    // Read before the base class handles the stop, so that only a stop that ends a play is
    // counted; one that arrives while nothing plays leaves the count alone.
    const bool was = IsPlaying();
    CQuillmarkSWAudioThread::OnStop(w, l);
    if (was) stops.fetch_add(1);
  }
  void OnSetVolume(unsigned w, long l) override {
    CQuillmarkSWAudioThread::OnSetVolume(w, l);
    volumes.fetch_add(1);
  }

  // Written on the audio thread and polled from the test thread, hence atomic.
  std::atomic<int> passes{0}, plays{0}, stops{0}, volumes{0};
  std::atomic<uint32_t> bufferSize{0};
  std::atomic<size_t> conversionSize{0};
};

// A null sink that records the attenuations it is given (on the thread;
// read after it ended).
class RecordingSink : public CFileAudioSink {
 public:
  explicit RecordingSink(std::vector<int32_t>& set) : CFileAudioSink(std::string()), mSet(set) {}
  bool SetVolume(int32_t attenuation) override {
    mSet.push_back(attenuation);
    return CFileAudioSink::SetVolume(attenuation);
  }

 private:
  // Belongs to the test, which must keep it alive longer than the sink; VolumeTable does so by
  // declaring it before the thread.
  std::vector<int32_t>& mSet;
};

// Lowest byte first, as RIFF wants: 48000 is 0xBB80 and gives 80 BB 00 00.
std::string AudioLe32Bytes(uint32_t v) {
  return std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
}

// A PCM WAV file (format tag 1) of the samples.
std::string Wave(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& samples) {
  // Bytes per frame: 2 channels of 24 bits give 6, and so 288000 bytes per second at 48000 Hz.
  // Channels, align and bits are each written as one byte and a zero, so they must stay below 256.
  const uint16_t align = uint16_t(channels * bits / 8);
  const std::string fmt = std::string("fmt ") + AudioLe32Bytes(16) + std::string("\x01\x00", 2) +
                          std::string{char(channels), 0} + AudioLe32Bytes(rate) +
                          AudioLe32Bytes(rate * align) + std::string{char(align), 0} +
                          std::string{char(bits), 0};
  // The RIFF size counts all that follows it: 36 bytes of headers plus the samples.
  const std::string body = "WAVE" + fmt + "data" + AudioLe32Bytes(uint32_t(samples.size())) + samples;
  return "RIFF" + AudioLe32Bytes(uint32_t(body.size())) + body;
}

// Repeatable noise: the same seed gives the same bytes, and different seeds let a test tell two
// files apart. The top byte is used because the low bits of such a generator repeat after a short
// period.
std::string Pattern(size_t bytes, uint32_t seed) {
  std::string out;
  uint32_t x = seed;
  for (size_t i = 0; i < bytes; ++i) {
    x = x * 1664525u + 1013904223u;
    out.push_back(char(x >> 24));
  }
  return out;
}

// The data chunk of a WAV file the sink wrote.
std::string SinkData(const std::string& path) {
  const std::string wav = ReadAll(path);
  // The headers take 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the data
  // chunk's start. A shorter file gives an empty string here, where substr would throw.
  return wav.size() > 44 ? wav.substr(44) : std::string();
}

class SWAudioThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mPrevious = CQuillmarkSWAudioThread::SetOutputFactory(
        [this] { return std::unique_ptr<IAudioOutput>(new CFileAudioSink(mFolder.File("played.wav"))); });
  }
  // Also undoes the factories that single tests install, since mPrevious dates from before SetUp.
  // The fixture's own factory captures this, so it must not stay installed after the fixture is
  // gone.
  void TearDown() override { CQuillmarkSWAudioThread::SetOutputFactory(mPrevious); }

  // Moves the clock 10 ms at a time, one idle pass each, until the thread
  // has stopped stopsWanted times.
  void RunUntilStopped(TestAudioThread& thread, int stopsWanted) {
    // The bound ends the loop after 1000 s of test time if the stop never comes. Both waits also
    // accept the stop, because a stopped thread may not wait on the clock or make another pass.
    for (int step = 0; step < 100000 && thread.stops.load() < stopsWanted; ++step) {
      qm::test::PollUntil([&] { return mClock.GetWaiterCount() >= 1 || thread.stops.load() >= stopsWanted; },
                          "the audio thread to wait on the clock or stop");
      if (thread.stops.load() >= stopsWanted) break;
      // Taken before the clock moves: read afterwards, it could already include the pass that the
      // advance set off, and the wait below would miss it.
      const int passes = thread.passes.load();
      mClock.Advance(10);
      qm::test::PollUntil(
          [&] { return thread.passes.load() != passes || thread.stops.load() >= stopsWanted; },
          "the audio thread's next idle pass");
    }
  }

  MFileSpecWin Write(const std::string& name, const std::string& bytes) {
    WriteAll(mFolder.File(name), bytes);
    return MFileSpecWin(MString::FromUtf8(mFolder.File(name)));
  }

  TempFolder mFolder;
  CFakeClock mClock;
  // Declared after mClock, so it is destroyed first and the clock outlives its installation.
  CScopedClock mInstalled{mClock};
  CQuillmarkSWAudioThread::OutputFactory mPrevious;
};

TEST_F(SWAudioThreadTest, PlaysEveryDecodedSampleAndStopsAfterTheLast) {
  struct Case {
    const char* name;
    uint16_t bits;
    size_t frames;
    uint32_t buffer;
    size_t conversion;
  };
  // The 384000-byte buffer is 2 s of 16-bit stereo at 48 kHz. The first file lasts 2.5 s and
  // cannot fit in it at once; the others, of 1.5 s and 0.3 s, end before it is full. The
  // conversion buffer is the same 2 s at 24 bits, 576000 bytes, and is 0 when the file is 16-bit
  // already.
  for (const Case& c : {Case{"stereo16.wav", 16, 48000 * 5 / 2, 384000, 0},
                        Case{"stereo24.wav", 24, 48000 * 3 / 2, 384000, 576000},
                        Case{"short.wav", 16, 48000 * 3 / 10, 384000, 0}}) {
    const std::string samples = Pattern(c.frames * 2 * c.bits / 8, c.bits);
    std::string expected;
    if (c.bits == 24) {
      // 24-bit samples are expected to be cut to 16 bits without rounding: the lowest byte goes,
      // so 11 22 33 becomes 22 33.
      for (size_t i = 0; i + 3 <= samples.size(); i += 3) expected.append(samples, i + 1, 2);
    } else {
      expected = samples;
    }
    TestAudioThread thread;
    thread.SetAudioFile(Write(c.name, Wave(2, 48000, c.bits, samples)), 0, (1 << 30) - 1);
    thread.Play();
    ASSERT_TRUE(thread.CreateThread());
    RunUntilStopped(thread, 1);
    thread.Quit();
    // The sink's file is read only after the thread has ended, when nothing writes to it any more.
    thread.WaitForEnd();
    EXPECT_EQ(thread.bufferSize.load(), c.buffer) << c.name;
    EXPECT_EQ(thread.conversionSize.load(), c.conversion) << c.name;
    const std::string played = SinkData(mFolder.File("played.wav"));
    ASSERT_GE(played.size(), expected.size()) << c.name;  // not stopped early
    EXPECT_TRUE(played.compare(0, expected.size(), expected) == 0) << c.name;
    // Stopped within one idle pass after the last sample: then silence.
    EXPECT_LE(played.size(), expected.size() + 1920) << c.name;
    // The 1920 bytes allowed above are one 10 ms clock step of 16-bit stereo (48000 * 4 / 100). If
    // nothing follows the last sample, the search starts at the end and finds nothing, which
    // passes too.
    EXPECT_EQ(played.find_first_not_of('\0', expected.size()), std::string::npos) << c.name;
  }
}

TEST_F(SWAudioThreadTest, ANewFileWhilePlayingRestartsOnIt) {
  const std::string first = Pattern(48000 * 4 * 3, 1);
  const std::string second = Pattern(48000 * 4 / 2, 2);
  TestAudioThread thread;
  thread.SetAudioFile(Write("first.wav", Wave(2, 48000, 16, first)), 0, 0);
  // Written before the play begins, so that only the switch itself happens during it.
  const MFileSpecWin next = Write("second.wav", Wave(2, 48000, 16, second));
  thread.Play();
  ASSERT_TRUE(thread.CreateThread());
  // Wait for the play to start, then switch files.
  qm::test::PollUntil([&] { return thread.IsPlaying(); }, "the play to start");
  // The test clock has not moved yet, so the 3 s first file cannot have ended by itself. No second
  // Play is called: setting the file has to cause the restart, which the play count of 2 confirms.
  thread.SetAudioFile(next, 0, 0);
  RunUntilStopped(thread, 2);  // the restart stops once, the end once
  thread.Quit();
  thread.WaitForEnd();
  EXPECT_EQ(thread.plays.load(), 2);
  const std::string played = SinkData(mFolder.File("played.wav"));
  ASSERT_GE(played.size(), second.size());
  EXPECT_TRUE(played.compare(0, second.size(), second) == 0);
}

TEST_F(SWAudioThreadTest, AFileSetWhileStoppedOnlyWaitsForPlay) {
  TestAudioThread thread;
  thread.SetAudioFile(Write("quiet.wav", Wave(2, 48000, 16, Pattern(4800, 3))), 0, 0);
  ASSERT_TRUE(thread.CreateThread());
  thread.Quit();
  thread.WaitForEnd();
  EXPECT_EQ(thread.plays.load(), 0);
  // No output file means that the thread came and went without a sink writing anything.
  EXPECT_FALSE(filetest::Exists(mFolder.File("played.wav")));
}

// Destroyed while playing, without a Quit first: the thread ends before
// the buffers it decodes into go (it used to decode into freed memory).
TEST_F(SWAudioThreadTest, DestroyedWhilePlayingEndsTheThreadFirst) {
  const MFileSpecWin file = Write("long.wav", Wave(2, 48000, 16, Pattern(48000 * 4 * 3, 4)));
  for (int round = 0; round < 3; ++round) {
    // The plain class, not TestAudioThread: a derived object's counters and overrides are gone
    // before the base destructor runs, while the thread could still be using them.
    auto thread = std::make_unique<CQuillmarkSWAudioThread>();
    thread->SetAudioFile(file, 0, (1 << 30) - 1);
    thread->Play();
    ASSERT_TRUE(thread->CreateThread());
    qm::test::PollUntil([&] { return thread->IsPlaying(); }, "the audio thread to start playing");
    // One step into a 3 s file, so the play is far from its end when the object is destroyed.
    mClock.Advance(10);
    thread.reset();
  }
  EXPECT_GT(SinkData(mFolder.File("played.wav")).size(), 0u);
}

TEST_F(SWAudioThreadTest, VolumeTable) {
  const int32_t table[] = {-10000, -2000, -560, -320, -179, -100, -100, -56, -32, -18, 0};
  for (long level = 0; level <= 10; ++level)
    EXPECT_EQ(CQuillmarkSWAudioThread::GetAttenuation(level), table[level]);
  // Levels outside 0 to 10 give 0, the same as level 10.
  EXPECT_EQ(CQuillmarkSWAudioThread::GetAttenuation(11), 0);
  EXPECT_EQ(CQuillmarkSWAudioThread::GetAttenuation(-1), 0);

  // Level 8 right after the start posts nothing; the play still sets -32.
  std::vector<int32_t> set;
  CQuillmarkSWAudioThread::SetOutputFactory(
      [&] { return std::unique_ptr<IAudioOutput>(new RecordingSink(set)); });
  TestAudioThread thread;
  thread.SetAudioFile(Write("tone.wav", Wave(2, 48000, 16, Pattern(192000, 4))), 0, 0);
  thread.Play();
  thread.SetVolume(8);
  ASSERT_TRUE(thread.CreateThread());
  // Keeps the two settings apart: level 11 is sent only after the play has applied level 8, so the
  // recorded order is certain.
  qm::test::PollUntil([&] { return thread.volumes.load() >= 1; }, "the play to set its volume");
  thread.SetVolume(11);
  thread.Stop();
  thread.Quit();
  thread.WaitForEnd();
  EXPECT_EQ(thread.volumes.load(), 2);  // the play's own, then level 11
  // Level 8 gives -32 and the out-of-range 11 gives 0. The vector has no lock and is read only
  // because the thread has ended.
  EXPECT_EQ(set, (std::vector<int32_t>{-32, 0}));
}

TEST_F(SWAudioThreadTest, WithoutASoundDeviceNothingPlays) {
  CQuillmarkSWAudioThread::SetOutputFactory(nullptr);
  // Set up before the thread starts, so that the message of the failed play is caught.
  filetest::MessageLog log;
  TestAudioThread thread;
  thread.SetAudioFile(Write("tone.wav", Wave(2, 48000, 16, Pattern(19200, 5))), 0, 0);
  thread.Play();
  ASSERT_TRUE(thread.CreateThread());
  thread.Quit();
  thread.WaitForEnd();
  EXPECT_FALSE(thread.IsPlaying());
  EXPECT_EQ(log.messages, (std::vector<std::string>{"E:Failed to create DirectSound buffer."}));
}

TEST_F(SWAudioThreadTest, DecoderKindsByFileContent) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kAudioFfmpeg), "ffmpeg");
  struct Case {
    const char* name;
    std::vector<std::string> options;
    CDXDecoder::Type type;
  };
  const Case cases[] = {{"a.wav", {"-c:a", "pcm_s16le"}, CDXDecoder::kWAVE},
                        {"a.aiff", {"-c:a", "pcm_s16be"}, CDXDecoder::kAIFF},
                        {"a.ac3", {"-c:a", "ac3"}, CDXDecoder::kAC3},
                        {"a.mp2", {"-c:a", "mp2"}, CDXDecoder::kMPEG}};
  for (const Case& c : cases) {
    // Half a second of a stereo sine; ffmpeg picks the container from the output name's extension,
    // and the case's options pick the codec.
    std::vector<std::string> argv = {
        kAudioFfmpeg, "-v",    "error", "-y",
        "-f",         "lavfi", "-i",    "sine=frequency=440:sample_rate=48000:duration=0.5",
        "-ac",        "2"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.push_back(mFolder.File(c.name));
    // Starts as a failure, so a run that never reports a status does not pass the check.
    int status = -1;
    RunAndCapture(argv, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(CQuillmarkSWAudioThread::GetDecoderType(MFileSpecWin(MString::FromUtf8(mFolder.File(c.name)))),
              c.type)
        << c.name;
  }
  EXPECT_EQ(CQuillmarkSWAudioThread::GetDecoderType(Write("text.txt", "hello")), CDXDecoder::kNone);
}

}  // namespace
