// The Cinemaster board binding against a fake driver: the missing library's
// answers, the entry cache, opening and closing the driver, the decoder's
// construction, stream configuration (picture, audio bit rates, the quick
// path, the first failing status), speed, sending by board state, signals,
// driver messages and the display's erase answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CinemasterDecoder.h"
#include "FakeCinemasterDriver.h"

namespace {

using namespace fakecinemaster;
using Calls = std::vector<std::string>;

// The value of a tag in the last configuration of the units that sets it.
std::string TagValue(const Calls& calls, const std::string& units, const std::string& tag) {
  // Searches from the newest call back and passes over configurations without the tag, so a value
  // set earlier is still found. From "{20080004=2D0 20080005=1E0}" the tag 20080004 gives "2D0":
  // the value runs from behind the equals sign to the next space or brace. An empty result means
  // that no logged call set the tag on those units.
  for (auto c = calls.rbegin(); c != calls.rend(); ++c) {
    if (c->rfind("ConfigureUnits " + units + " ", 0) != 0) continue;
    const size_t at = c->find(tag + "=");
    if (at == std::string::npos) continue;
    const size_t end = c->find_first_of(" }", at);
    return c->substr(at + tag.size() + 1, end - at - tag.size() - 1);
  }
  return "";
}

// The table pairs each entry's answer with the expected one: entries that return a status give the
// error value, those that return a count, a location or a state give 0. The null arguments show
// that no entry needs a real driver here.
TEST(CinemasterBinding, WithoutTheLibraryEveryEntryAnswersItsTableValue) {
  const CNoLibraryScope unloaded;
  EXPECT_FALSE(LoadCinemasterLibrary());
  EXPECT_FALSE(CinemasterDriver().libraryInUse);
  ASSERT_NE(CLibraryCinemaster::gObj, nullptr);
  CLibraryCinemaster& library = *CLibraryCinemaster::gObj;
  EXPECT_FALSE(library.CanUseCinemaster());
  EXPECT_FALSE(OpenCinemasterDriver());
  constexpr uint32_t kError = 0x80000000u;
  VDRHandleStruct* handle = nullptr;
  UnitSetClass* units = nullptr;
  uint16_t value = 0;
  const TAG end{0, 0};
  const std::vector<std::pair<uint32_t, uint32_t>> answers = {
      {library.VDR_OpenDriver(u"CINEMST2", 0, &handle), kError},
      {library.VDR_CloseDriver(nullptr), kError},
      {library.VDR_AvailUnits(nullptr), 0},
      {library.VDR_OpenUnits(nullptr, 0xB0000, &units), kError},
      {library.VDR_OpenSubUnits(nullptr, 0x80000, &units), kError},
      {library.VDR_CloseUnits(nullptr), kError},
      {library.VDR_ConfigureUnits(nullptr, &end), kError},
      {library.VDR_LockUnits(nullptr), kError},
      {library.VDR_UnlockUnits(nullptr), kError},
      {library.VDR_ActivateUnits(nullptr), kError},
      {library.VDR_PassivateUnits(nullptr), kError},
      {library.VDR_EnablePIP(nullptr, 1), kError},
      {library.VDR_UpdatePIP(nullptr), kError},
      {library.VDR_GrabFrame(nullptr, nullptr, 1, 1, 1, 0), kError},
      {library.VDR_OptimizeBuffer(nullptr, value), kError},
      {library.VDR_SendMPEGData(nullptr, nullptr, 10), 0},
      {library.VDR_SendMPEGCommand(nullptr, kMpegPlay, 1000, nullptr), kError},
      {library.VDR_DoMPEGCommand(nullptr, kMpegStop, 0), kError},
      {library.VDR_CompleteMPEGCommand(nullptr, 1), kError},
      {library.VDR_MPEGCommandPending(nullptr, 1), 0},
      {library.VDR_CurrentMPEGLocation(nullptr), 0},
      {library.VDR_CurrentMPEGTransferLocation(nullptr), 0},
      {static_cast<uint32_t>(library.VDR_CurrentMPEGState(nullptr)), 0},
      {library.VDR_InstallMPEGWinHooks(nullptr, nullptr, 1, 2, 3), kError},
      {library.VDR_RemoveMPEGWinHooks(nullptr), kError},
      {library.VDR_CompleteMPEGRefillMessage(nullptr), kError},
  };
  // The index is printed with a failure, since the values alone do not tell which entry was wrong.
  for (size_t n = 0; n < answers.size(); ++n) EXPECT_EQ(answers[n].first, answers[n].second) << n;
  library.VDR_CompleteMPEGData(nullptr);  // answers nothing and calls nothing
  // The failing open calls must leave the caller's pointers as they were.
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(units, nullptr);
}

TEST(CinemasterBinding, EntriesAreLookedUpOnceAndTheDriverOpensAndCloses) {
  CFakeDriverScope scope;
  CLibraryCinemaster::gObj->VDR_ActivateUnits(Units());
  CLibraryCinemaster::gObj->VDR_ActivateUnits(Units());
  // Two calls, one lookup: the entry found by the first call is kept for the second. The name
  // looked up is the decorated stdcall one, whose suffix gives the argument bytes.
  EXPECT_EQ(Fake().lookups["_VDR_ActivateUnits@4"], 1);
  scope.Take();

  EXPECT_TRUE(OpenCinemasterDriver());
  EXPECT_EQ(scope.Take(),
            (Calls{"OpenDriver CINEMST2 0", "OpenUnits B0000", "ConfigureUnits U {2008000B=0 20060002=3}"}));
  EXPECT_EQ(CinemasterDriver().units, Units());
  // Closing goes in the reverse order of opening, units before driver, and clears both handles so
  // that a later close has nothing to do.
  CloseCinemasterDriver();
  EXPECT_EQ(scope.Take(), (Calls{"CloseUnits U", "CloseDriver D"}));
  EXPECT_EQ(CinemasterDriver().units, nullptr);
  EXPECT_EQ(CinemasterDriver().driver, nullptr);

  // A driver that does not open ends the step, which still answers true.
  Fake().openDriverStatus = 0x80000005u;
  // The true answer here says only that the library is in use, so callers must look at the handles
  // to know whether the driver opened. The log shows that no units are opened after the failure.
  EXPECT_TRUE(OpenCinemasterDriver());
  EXPECT_EQ(scope.Take(), (Calls{"OpenDriver CINEMST2 0"}));
  CinemasterDriver().libraryInUse = false;
  EXPECT_FALSE(OpenCinemasterDriver());
  CloseCinemasterDriver();
  // Neither the failed open nor the refused one left a handle, so closing makes no driver call.
  EXPECT_TRUE(scope.Take().empty());
}

TEST(CinemasterBinding, DecoderConstructionConfiguresTheDefaults) {
  CFakeDriverScope scope;
  {
    // The inner block ends the decoder's life before the second Take, which is how the
    // destructor's calls get into the log. Values are logged in hexadecimal: the default picture
    // 2D0 by 1E0 is 720 x 480, and BB80 is 48000 Hz.
    CCinemasterDecoder decoder(nullptr, Units());
    EXPECT_EQ(
        scope.Take(),
        (Calls{"OpenSubUnits U 80000", "InstallMPEGWinHooks U 1000 1001 1003",
               "ConfigureUnits U {20081031=1 20081003=1}",
               "ConfigureUnits M {20081011=0 20081032=0 2008000F=4C4B40 20080010=6ACFC0 20080004=2D0 "
               "20080005=1E0 20080006=7530 20080026=100 20080007=2 20080013=0 20081030=0 20080001=493E0 "
               "20080024=BB80 20081001=1 20081021=0 20081023=10 20081024=2 20081040=20}"}));
  }
  // The decoder closes only the sub-units M that it opened; U belongs to the caller and stays
  // open. The window hooks go before the units are closed.
  EXPECT_EQ(scope.Take(), (Calls{"PassivateUnits M", "RemoveMPEGWinHooks U", "CloseUnits M"}));
}

TEST(CinemasterBinding, StreamAttributesConfigureThePictureAndTheAudio) {
  // The expected values are the hexadecimal texts of the log, without leading zeros, so that they
  // compare directly with what TagValue returns.
  struct SCase {
    uint16_t video, audio;
    DisplayPresentationMode mode;
    const char* width;
    const char* height;
    const char* rate;
    const char* aspect;
    const char* presentation;
    const char* bitRate;
    const char* frequency;
    const char* bits;
    bool pcm;
  };
  // The aspect is height x 341 / width, rounded down: 480 x 341 / 720 gives 227, or E3, and 480 x
  // 341 / 704 gives 232, or E8. The PCM bit rate is bits x frequency x channels, 24 x 96000 x 2 =
  // 4608000, or 465000 in hexadecimal.
  const SCase cases[] = {
      // PAL, 352 x 288: aspect 288 x 341 / 352 = 279; AC-3 2 channels.
      {0x1018, 0x0001, kPresentationWide, "160", "120", "19", "117", "3", "2EE00", "BB80", "10", false},
      // NTSC 720 x 480; linear PCM, 24 bits, 96 kHz, 2 channels: 4608000.
      {0x0000, 0x8091, kPresentationLetterbox, "2D0", "1E0", "1E", "E3", "1", "465000", "17700", "18", true},
      // NTSC 704; AC-3 6 channels: 384000.
      {0x0008, 0x0005, kPresentationPanScan, "2C0", "1E0", "1E", "E8", "2", "5DC00", "BB80", "10", false},
      // MPEG-1 and MPEG-2 audio.
      {0x0010, 0x4001, kPresentationNormal, "160", "1E0", "1E", "1D1", "0", "30D40", "BB80", "10", false},
      {0x0010, 0x6001, kPresentationNormal, "160", "1E0", "1E", "1D1", "0", "7A120", "BB80", "10", false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.video << " " << c.audio);
    CFakeDriverScope scope;
    CCinemasterDecoder decoder(nullptr, Units());
    // Drops the construction's calls, so that TagValue cannot find a default where the
    // configuration failed to set a value.
    scope.Take();
    EXPECT_EQ(decoder.SetStreamAttributes(c.video, 2, c.audio, 0x43, 0, c.mode), 0u);
    const Calls calls = scope.Take();
    // An assertion and not an expectation, because front() and the last three calls are used
    // below.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "PassivateUnits M");
    EXPECT_EQ(TagValue(calls, "M", "20080004"), c.width);
    EXPECT_EQ(TagValue(calls, "M", "20080005"), c.height);
    EXPECT_EQ(TagValue(calls, "M", "20080006"), c.rate);
    EXPECT_EQ(TagValue(calls, "M", "20080026"), c.aspect);
    EXPECT_EQ(TagValue(calls, "M", "20081030"), c.presentation);
    EXPECT_EQ(TagValue(calls, "M", "20080001"), c.bitRate);
    EXPECT_EQ(TagValue(calls, "M", "20080024"), c.frequency);
    EXPECT_EQ(TagValue(calls, "M", "20081023"), c.bits);
    EXPECT_EQ(TagValue(calls, "M", "20081021"), c.pcm ? "1" : "0");
    // For other audio the tag must not be set on U at all, which TagValue reports as an empty
    // text.
    EXPECT_EQ(TagValue(calls, "U", "20081032"), c.pcm ? "1" : "");
    // The audio stream number is added to a base: stream 2 gives C2 here, and stream 5 below gives
    // C5, 85 and A5.
    EXPECT_EQ(TagValue(calls, "M", "20080002"), "C2");
    // The subpicture argument 0x43 carries the stream in its low bits and the shown flag in 0x40;
    // 0x02 below is stream 2, not shown.
    EXPECT_EQ(TagValue(calls, "M", "20081010"), "23");  // stream 3
    EXPECT_EQ(TagValue(calls, "M", "20081011"), "1");   // shown
    EXPECT_EQ(Calls(calls.end() - 3, calls.end()),
              (Calls{"SendMPEGCommand 3 0", "SendMPEGCommand 7 0", "ActivateUnits U"}));

    // The same words with another audio stream: the quick path.
    EXPECT_EQ(decoder.SetStreamAttributes(c.video, 5, c.audio, 0x02, 0, c.mode), 0u);
    // With unchanged attributes there is no PassivateUnits and no picture configuration, only the
    // stream ids and the activation.
    EXPECT_EQ(scope.Take(), (Calls{"ConfigureUnits M {20080002=C5 20081002=85 20081022=A5}",
                                   "ConfigureUnits U {20081010=22 20081011=0}", "ActivateUnits U"}));
    // No audio (stream 15): no stream ids.
    EXPECT_EQ(decoder.SetStreamAttributes(c.video, 15, c.audio, 0x02, 0, c.mode), 0u);
    EXPECT_EQ(scope.Take(), (Calls{"ConfigureUnits U {20081010=22 20081011=0}", "ActivateUnits U"}));
  }
}

TEST(CinemasterBinding, TheFirstFailingStatusEndsTheConfiguration) {
  for (int failing = 0; failing < 3; ++failing) {
    SCOPED_TRACE(failing);
    CFakeDriverScope scope;
    CCinemasterDecoder decoder(nullptr, Units());
    scope.Take();
    // The construction has already configured units, so the failing call is counted from the
    // number made so far: 0 fails the first configuration of SetStreamAttributes, 2 the third.
    Fake().failConfigure = Fake().configures + failing;
    EXPECT_EQ(decoder.SetStreamAttributes(0, 1, 0, 0, 0, kPresentationNormal), 0x80000001u);
    const Calls calls = scope.Take();
    // Passivate, then the configurations up to the failing one; nothing after.
    ASSERT_EQ(calls.size(), static_cast<size_t>(failing + 2));
    EXPECT_EQ(calls.back().rfind("ConfigureUnits", 0), 0u);
  }
}

TEST(CinemasterBinding, SpeedSendingSignalsAndMessages) {
  CFakeDriverScope scope;
  CCinemasterDecoder decoder(nullptr, Units());
  scope.Take();

  // Speed: clamped, sent only while playing, never twice.
  struct {
    unsigned short asked, stored;
    Calls sent;
  } speeds[] = {
      {10, 50, {"SendMPEGCommand 2 50"}}, {2000, 1000, {"SendMPEGCommand 2 1000"}}, {2000, 1000, {}}};
  // One decoder runs through the rows, so their order matters: the third asks for the same speed
  // as the second and must send nothing.
  for (const auto& s : speeds) {
    EXPECT_EQ(decoder.SetPlaybackSpeed(s.asked), 0u);
    EXPECT_EQ(decoder.GetPlaybackSpeed(), s.stored);
    EXPECT_EQ(scope.Take(), s.sent) << s.asked;
  }

  // Sending by board state.
  const uint8_t data[4096] = {};
  struct {
    int32_t state;
    uint32_t taken;
    Calls calls;
  } sends[] = {
      {0, 0, {}},
      {1, 0, {}},
      {8,
       4096,
       {"CompleteMPEGRefillMessage U", "DoMPEGCommand 3 0", "SendMPEGCommand 7 0",
        "SendMPEGData 4096 took 4096"}},
      {4, 4096, {"SendMPEGData 4096 took 4096"}},
      {10, 0, {}},
  };
  // The rows share the decoder too. State 8 restarts the board and its byte count before sending,
  // state 4 sends straight away, and in the other states nothing is taken and the driver is not
  // called.
  for (const auto& s : sends) {
    Fake().state = s.state;
    EXPECT_EQ(decoder.SendData(data, sizeof data), s.taken) << s.state;
    EXPECT_EQ(scope.Take(), s.calls) << s.state;
  }
  // Locations are in sectors of 2048 bytes, and the two accepted sends of 4096 bytes make 4.
  EXPECT_EQ(decoder.CurrentTransferLocation(), 4u);  // 8192 bytes since the restart

  // A signal at sector 3: a message before it is ignored and the callback
  // stays pending; one inside the transferred data fires it once.
  struct Recorder : CCinemasterDecoderCallback {
    void SignalReached(unsigned long location) override { reached.push_back(location); }
    void RefillRequest() override { ++refills; }
    std::vector<unsigned long> reached;
    int refills = 0;
  } callback;
  Fake().state = kMpegStatePlaying;
  // The board stands before sector 3, so SetSignal has to pass the location on to the driver and
  // wait instead of firing at once.
  Fake().location = 1;
  decoder.SetSignal(3, &callback);
  EXPECT_EQ(scope.Take(), (Calls{"ConfigureUnits U {2008000D=3}"}));
  // The answer is 1 although nothing fires: the message was the decoder's own, and only its
  // location came too early.
  EXPECT_EQ(decoder.CheckMessage(0x400, 0x1001, 2), 1);
  EXPECT_TRUE(decoder.IsSignalPending());
  EXPECT_TRUE(callback.reached.empty());
  EXPECT_EQ(decoder.CheckMessage(0x400, 0x1001, 3), 1);
  EXPECT_EQ(callback.reached, (std::vector<unsigned long>{3}));
  EXPECT_FALSE(decoder.IsSignalPending());
  // A signal already passed fires at once with the board's location.
  Fake().location = 9;
  decoder.SetSignal(3, &callback);
  EXPECT_EQ(callback.reached, (std::vector<unsigned long>{3, 9}));
  // The end message fires a pending signal with all ones.
  decoder.SetSignal(20, &callback);
  EXPECT_EQ(decoder.CheckMessage(0x400, 0x1003, 0), 1);
  EXPECT_EQ(callback.reached.back(), 0xFFFFFFFFul);
  // Drops the calls logged since the signal at sector 3 was first set, so that the refill's single
  // call can be compared exactly.
  scope.Take();

  // Refill without a refiller still completes the refill; with one it asks
  // first.
  EXPECT_EQ(decoder.CheckMessage(0x400, 0x1000, 0), 1);
  EXPECT_EQ(scope.Take(), (Calls{"CompleteMPEGRefillMessage U"}));
  decoder.SetRefiller(&callback);
  EXPECT_EQ(decoder.CheckMessage(0x400, 0x1000, 0), 1);
  EXPECT_EQ(callback.refills, 1);
  // 0x1002 is not among the values 1000, 1001 and 1003 given to the window hooks, and 0x401 is
  // another message; both stay unanswered for other handlers.
  EXPECT_EQ(decoder.CheckMessage(0x400, 0x1002, 0), 0);
  EXPECT_EQ(decoder.CheckMessage(0x401, 0x1000, 0), 0);
}

TEST(CinemasterBinding, DisplayShowsOnceAndHoldsTheEraseWhileVisible) {
  CFakeDriverScope scope;
  CCinemasterDisplay display(nullptr, Units());
  EXPECT_EQ(scope.Take(), (Calls{"ConfigureUnits U {20010002=0 2001000B=1 2001000C=1}"}));
  // 0x14 is WM_ERASEBKGND and 0x0F, used below, is WM_PAINT. Only the erase is answered, and only
  // between Show and Hide, so a hidden display leaves the background to the window.
  EXPECT_EQ(display.CheckMessage(0x14, 0, 0), 0);
  EXPECT_EQ(display.Show(), 0u);
  EXPECT_EQ(display.Show(), 0u);
  EXPECT_EQ(display.CheckMessage(0x14, 0, 0), 1);
  EXPECT_EQ(display.CheckMessage(0x0F, 0, 0), 0);
  EXPECT_EQ(display.Hide(), 0u);
  EXPECT_EQ(display.CheckMessage(0x14, 0, 0), 0);
  // The second Show made no driver call: one EnablePIP for showing and one for hiding.
  EXPECT_EQ(scope.Take(), (Calls{"EnablePIP U 1", "EnablePIP U 0"}));
}

}  // namespace
