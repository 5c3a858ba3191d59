// The title set's streams: its stored per-stream attributes, the
// reference title and program chain of each stream kind, the values the
// DVD file generator reads (language codes and types, the karaoke channel
// assignment), the reference sub-picture streams of each display shape,
// the two attribute rules of its check, and the reset of a stream's
// settings when a title program chain decodes another stream.
#include "dmHeardChange.h"
#include "dmPgcStreamTest.h"

#include "AudioAppInfo.h"
#include "OAudio.h"
#include "OPGC.h"
#include "OPGCAttr.h"
#include "OTrackPlay.h"
#include "OVideo.h"

#include "ooBlob.h"

#include "MessageAction.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFirstModeId = 0x5AC05B72;
constexpr uint32_t kFirstAudioExtensionId = 0x5AC05B7C;
constexpr uint32_t kFirstInformationId = 0x52C05B86;
constexpr uint32_t kFirstSubpictureExtensionId = 0x5AC05B90;

class TitleSetStreams : public dmPgcStreamTest {
 protected:
  void SetUp() override {
    dmPgcStreamTest::SetUp();
    set = dynamic_cast<OVTS*>(title->GetParentAction());
    ASSERT_NE(set, nullptr);
  }

  OVTS* Set() {
    return dynamic_cast<OVTS*>(
        ODVD::GetDVD(database.Get())->GetScenario(false)->GetVTSList()->GetObjectAt(0));
  }

  OTitle* AddTitle(const std::u16string& name) {
    return Keep(dynamic_cast<OTitle*>(dmAppendNamed(set->GetTitleList(), kOTitleClassId, name)));
  }
  // An audio asset of the class in the root data folder; an AC-3 asset
  // has the channel mode.
  ooObj* AudioAsset(int32_t classId, int32_t channel = 0) {
    auto* audio = Keep(dynamic_cast<OData*>(ooObj::CreateHeld(classId)));
    root->AddData(audio);
    if (classId == kOAC3AudioClassId) dmPokeMember(audio, kOAC3AudioChannelId, channel);
    return audio;
  }
  // Audio stream n of the track speaks the language and plays the asset.
  void Voice(OTrack* track, int16_t number, const std::u16string& language, ooObj* asset) {
    OAudioStream* stream = track->GetAudioStream(number);
    ASSERT_NE(stream, nullptr);
    stream->SetLanguage(MString(language));
    if (asset) Keep(dmAddPlay(stream, kOAudioPlayClassId, CTimecode(0, 0, 0, 0, kFrameType30), asset));
  }
  // The track becomes the title set's only title track.
  void TitleTrack(OTrack* track) {
    set->RemoveAllTitleTracks();
    ASSERT_TRUE(set->AddTitleTrack(track, false));
  }
  static void SetAspect(OTrack* track, int32_t aspect) {
    auto* video = dynamic_cast<OVideo*>(track->GetMainData());
    ASSERT_NE(video, nullptr);
    video->SetAspectRatio(aspect, false);
  }
  // Which reference sub-picture streams of number n are present: "4:3",
  // "wide", "letterbox", "pan-scan".
  std::vector<std::string> ReferenceShapes(int32_t n) {
    ooObj *normal = nullptr, *wide = nullptr, *letterbox = nullptr, *panScan = nullptr;
    EXPECT_TRUE(set->GetReferenceSubpictureStreams(normal, wide, letterbox, panScan, n, false));
    std::vector<std::string> shapes;
    if (normal) shapes.push_back("4:3");
    if (wide) shapes.push_back("wide");
    if (letterbox) shapes.push_back("letterbox");
    if (panScan) shapes.push_back("pan-scan");
    return shapes;
  }
  static std::array<uint8_t, 24> Bytes(const CMultiChannelAudioAttr& record) { return record.GetBytes(); }
  std::array<uint8_t, 24> RecordOf(OVTS* of, int32_t n) {
    CMultiChannelAudioAttr record;
    record.SetChannel(0, 0xEE);
    of->GetAudioMultiChannelExtension(n, record);
    return record.GetBytes();
  }
  // The texts of the messages whose text starts with the prefix; each was
  // sent by the title set to the page.
  std::vector<std::string> Sent(const dmMessageCapture& capture, const std::string& prefix, int32_t page) {
    std::vector<std::string> texts;
    for (const auto& m : capture.messages) {
      if (m.text.rfind(prefix, 0) != 0) continue;
      EXPECT_EQ(m.sender, static_cast<const void*>(set));
      EXPECT_EQ(m.page, page);
      EXPECT_EQ(m.kind, kMessageKindError);
      texts.push_back(m.text);
    }
    return texts;
  }

  OVTS* set = nullptr;
};

// Without titles there are no streams: counts 0, no reference, audio code
// "zz", the sub-picture code buffer untouched, both rules quiet, and no
// per-stream row may be edited.
TEST_F(TitleSetStreams, ATitleSetWithoutTitlesHasNoStreams) {
  OScenario* scenario = ODVD::GetDVD(database.Get())->GetScenario(false);
  auto* empty = Keep(dynamic_cast<OVTS*>(dmAppendNamed(scenario->GetVTSList(), kOVTSClassId, u"Empty")));
  ASSERT_NE(empty, nullptr);
  char16_t audioCode[3] = u"xx";
  char16_t subpictureCode[3] = u"xx";
  empty->GetAudioLanguageCode(0, audioCode);
  empty->GetSubpictureLanguageCode(0, subpictureCode);
  dmMessageCapture capture;
  bool rulesPass = true;
  for (int32_t n = 0; n < 8; ++n)
    rulesPass = empty->CheckAudioStreamAttributes(kMessageTargetBuild, n) && rulesPass;
  for (int32_t n = 0; n < 32; ++n)
    rulesPass = empty->CheckSubpictureStreamAttributes(kMessageTargetBuild, n) && rulesPass;
  bool anyEditable = false;
  for (int32_t n = 0; n < 8; ++n)
    for (const uint32_t first : {kFirstModeId, kFirstAudioExtensionId, kFirstInformationId})
      anyEditable = empty->CanModify(nullptr, first + uint32_t(n)) || anyEditable;
  for (int32_t n = 0; n < 32; ++n)
    anyEditable = empty->CanModify(nullptr, kFirstSubpictureExtensionId + uint32_t(n)) || anyEditable;
  const struct {
    const char* what;
    int64_t value;
    int64_t expected;
  } rows[] = {
      {"audio stream count", empty->GetAudioStreamCount(), 0},
      {"title sub-picture stream count", empty->GetTitleSubpictureStreamCount(), 0},
      {"sub-picture stream count", empty->GetSubpictureStreamCount(), 0},
      {"audio reference PGC is null", empty->GetReferencePGC(1) == nullptr, 1},
      {"sub-picture reference PGC is null", empty->GetReferencePGC(10) == nullptr, 1},
      {"audio code is zz", std::u16string(audioCode) == u"zz", 1},
      {"sub-picture code left", std::u16string(subpictureCode) == u"xx", 1},
      {"sub-picture language type", empty->GetSubpictureLanguageType(0), 1},
      {"audio language type", empty->GetAudioLanguageType(0), 2},
      {"karaoke channel assignment", empty->GetKaraokeChannelAssignment(0), 0},
      {"both rules pass", rulesPass, 1},
      {"no rule message", int64_t(capture.messages.size()), 0},
      {"no row editable", anyEditable, 0},
  };
  for (const auto& row : rows) EXPECT_EQ(row.value, row.expected) << row.what;
}

// The reference title is the first with the strictly largest count.
TEST_F(TitleSetStreams, TheFirstTitleWithTheMostAudioStreamsIsTheReference) {
  OTitle* second = AddTitle(u"Second");
  Chain(title, {StreamTrack(0, {1, 2})});
  OPGC* richest = Chain(second, {StreamTrack(0, {1, 2, 3})});
  EXPECT_EQ(set->GetReferenceTitle(1), second);
  EXPECT_EQ(set->GetTitleWithMostAudioStreams(), second);
  EXPECT_EQ(set->GetAudioStreamCount(), 3);
  EXPECT_EQ(set->GetAudioReferencePGC(), richest);
  OPGC* tie = Chain(title, {StreamTrack(0, {1, 2, 3})});
  EXPECT_EQ(set->GetReferenceTitle(1), title);
  EXPECT_EQ(set->GetAudioReferencePGC(), tie);
  EXPECT_EQ(set->GetReferenceTitle(7), title);
  EXPECT_EQ(set->GetReferencePGC(7), nullptr);
}

// The stored attributes: a new mode clears the stream's information and
// record before it is heard; out-of-range streams answer their values and
// refuse changes; the record comes back byte for byte, also after the
// project is reopened.
TEST_F(TitleSetStreams, StoredAttributesKeepTheirRules) {
  CMultiChannelAudioAttr record;
  for (int32_t channel = 0; channel < 5; ++channel) record.SetChannel(channel, uint8_t(0x11 * (channel + 1)));
  ASSERT_TRUE(set->SetAudioMultiChannelExtension(2, record));
  ASSERT_TRUE(set->SetAudioApplicationInformation(2, 0x35));
  // What a listener reads while it hears the new mode.
  struct Reader : LResponder {
    explicit Reader(OVTS* heard) : set(heard) { set->AddResponder(this); }
    ~Reader() override { LeaveAllBroadcasters(); }
    bool Respond(int32_t, LNotifier*, int32_t, intptr_t) override {
      information = set->GetAudioApplicationInformation(2);
      return true;
    }
    OVTS* set;
    int32_t information = -1;
  } reader(set);
  const dmHeardChange first = dmHearChange(set, [&] { return set->SetAudioApplicationMode(2, 1); });
  const int8_t informationAfter = set->GetAudioApplicationInformation(2);
  const std::array<uint8_t, 24> recordAfter = RecordOf(set, 2);
  const dmHeardChange again = dmHearChange(set, [&] { return set->SetAudioApplicationMode(2, 1); });
  const struct {
    const char* what;
    int64_t value;
    int64_t expected;
  } rows[] = {
      {"mode set", first.answer, 1},
      {"mode heard once", int64_t(first.sent.size()), 1},
      {"mode id heard", first.sent.empty() ? 0 : first.sent[0], int32_t(kFirstModeId + 2)},
      {"mode stored", set->GetAudioApplicationMode(2), 1},
      {"information cleared", informationAfter, 0},
      {"information cleared when heard", reader.information, 0},
      {"record cleared", recordAfter == std::array<uint8_t, 24>{}, 1},
      {"same mode refused", again.answer, 0},
      {"same mode unheard", int64_t(again.sent.size()), 0},
      {"mode of stream 8", set->GetAudioApplicationMode(8), 3},
      {"language extension of stream 8", set->GetAudioLanguageCodeExtension(8), 5},
      {"information of stream 8", set->GetAudioApplicationInformation(8), 0},
      {"sub-picture extension of stream 32", set->GetSubpictureLanguageCodeExtension(32), 17},
      {"information of stream 8 refused", set->SetAudioApplicationInformation(8, 1), 0},
      {"mode of stream 8 refused", set->SetAudioApplicationMode(8, 1), 0},
      {"extension of stream 8 refused", set->SetAudioLanguageCodeExtension(8, 1), 0},
      {"extension of sub-picture 32 refused", set->SetSubpictureLanguageCodeExtension(32, 1), 0},
      {"record of stream 8 refused", set->SetAudioMultiChannelExtension(8, record), 0},
  };
  for (const auto& row : rows) EXPECT_EQ(row.value, row.expected) << row.what;

  // A record set and read back; stream 8 leaves the caller's record.
  ASSERT_TRUE(set->SetAudioMultiChannelExtension(5, record));
  EXPECT_EQ(RecordOf(set, 5), Bytes(record));
  CMultiChannelAudioAttr untouched;
  untouched.SetChannel(1, 0x42);
  set->GetAudioMultiChannelExtension(8, untouched);
  EXPECT_EQ(untouched.GetChannel(1), 0x42);
  ASSERT_NE(Reopen(), nullptr);
  set = Set();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(RecordOf(set, 5), Bytes(record));
  EXPECT_EQ(set->GetAudioApplicationMode(2), 1);
}

// Each setter is heard under its stream's member id when it changes
// something; the record and the resets are never heard.
TEST_F(TitleSetStreams, SettersAreHeardUnderTheStreamsMemberIds) {
  CMultiChannelAudioAttr record;
  record.SetChannel(3, 7);
  CAudioAppInfo info;
  info.SetChannelAssignment(5);
  info.SetVersion(2);
  ASSERT_TRUE(set->SetAudioApplicationMode(1, 1));
  const struct {
    const char* what;
    std::function<bool()> change;
    bool answer;
    std::vector<int32_t> sent;
  } rows[] = {
      {"extension",
       [&] { return set->SetAudioLanguageCodeExtension(3, 4); },
       true,
       {int32_t(kFirstAudioExtensionId + 3)}},
      {"equal extension", [&] { return set->SetAudioLanguageCodeExtension(3, 4); }, false, {}},
      {"sub-picture extension",
       [&] { return set->SetSubpictureLanguageCodeExtension(31, 9); },
       true,
       {int32_t(kFirstSubpictureExtensionId + 31)}},
      {"information",
       [&] { return set->SetAudioApplicationInformation(0, -3); },
       true,
       {int32_t(kFirstInformationId)}},
      {"equal signed information", [&] { return set->SetAudioApplicationInformation(0, -3); }, false, {}},
      {"karaoke information packed",
       [&] { return set->SetAudioApplicationInfo(1, info); },
       true,
       {int32_t(kFirstInformationId + 1)}},
      {"record", [&] { return set->SetAudioMultiChannelExtension(0, record); }, true, {}},
      {"reset audio",
       [&] {
         set->ResetAudioStream(1);
         return true;
       },
       true,
       {}},
      {"reset sub-picture",
       [&] {
         set->ResetSubpictureStream(31);
         return true;
       },
       true,
       {}},
  };
  for (const auto& row : rows) {
    const dmHeardChange heard = dmHearChange(set, row.change);
    EXPECT_EQ(heard.answer, row.answer) << row.what;
    EXPECT_EQ(heard.sent, row.sent) << row.what;
  }
  EXPECT_EQ(set->GetAudioApplicationInformation(0), -3);
  // The reset stream 1 holds nothing any more; stream 3 keeps its extension.
  EXPECT_EQ(set->GetAudioApplicationMode(1), 0);
  EXPECT_EQ(set->GetAudioApplicationInformation(1), 0);
  EXPECT_EQ(set->GetAudioLanguageCodeExtension(3), 4);
  EXPECT_EQ(set->GetSubpictureLanguageCodeExtension(31), 0);
}

// Karaoke takes the channel assignment from the AC-3 asset of the first
// title track's stream (channel modes 2 to 7); surround never has one.
TEST_F(TitleSetStreams, KaraokeChannelAssignmentComesFromTheTitleTrack) {
  const struct {
    const char* what;
    int32_t mode;
    int32_t assetClass;
    int32_t channel;
    int32_t fromAsset;
    int32_t assignment;
  } rows[] = {
      {"karaoke, AC-3 mode 7", 1, kOAC3AudioClassId, 7, 7, 7},
      {"karaoke, AC-3 mode 2", 1, kOAC3AudioClassId, 2, 2, 2},
      {"karaoke, AC-3 mode 1", 1, kOAC3AudioClassId, 1, 0, 0},
      {"karaoke, PCM", 1, kOPcmAudioClassId, 7, 0, 0},
      {"surround, AC-3 mode 7", 2, kOAC3AudioClassId, 7, 7, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OTrack* track = StreamTrack(0, {1, 2});
    Voice(track, 2, u"English", AudioAsset(row.assetClass, row.channel));
    TitleTrack(track);
    set->SetAudioApplicationMode(1, row.mode);
    CAudioAppInfo stored;
    stored.SetChannelAssignment(3);
    stored.SetVersion(1);
    set->SetAudioApplicationInfo(1, stored);
    CAudioAppInfo info;
    set->GetAudioApplicationInfo(1, info);
    EXPECT_EQ(info.GetChannelAssignment(), row.assignment);
    EXPECT_EQ(set->GetKaraokeChannelAssignment(1), row.fromAsset);
    EXPECT_EQ(info.GetVersion(), 1);
  }
}

// The reference program chain's sub-picture streams by the title video's
// aspect ratio and, for pan-scan video, the title display mode.
TEST_F(TitleSetStreams, ReferenceSubpictureStreamsFollowTheTitleVideo) {
  OTrack* track = StreamTrack(0, {}, {{1, u"English", 0}});
  Chain(title, {track});
  TitleTrack(track);
  const struct {
    const char* what;
    int32_t aspect;
    int32_t displayMode;
    std::vector<std::string> shapes;
  } rows[] = {
      {"pan-scan video, both permitted", 2, 0, {"wide", "letterbox", "pan-scan"}},
      {"pan-scan video, pan-scan only", 2, 1, {"wide", "pan-scan"}},
      {"pan-scan video, letterbox only", 2, 2, {"wide", "pan-scan"}},
      {"16:9", 1, 0, {"wide", "letterbox"}},
      {"4:3", 0, 0, {"4:3"}},
  };
  for (const auto& row : rows) {
    SetAspect(track, row.aspect);
    dmPokeMember(track, kOTrackDisplayModeId, row.displayMode);
    EXPECT_EQ(ReferenceShapes(0), row.shapes) << row.what;
  }
  set->RemoveAllTitleTracks();
  EXPECT_EQ(ReferenceShapes(0), std::vector<std::string>{}) << "no title track";
}

// The audio rule names the program chain, the stream and the title; the
// sub-picture rule draws one error per differing shape.
TEST_F(TitleSetStreams, RulesReportStreamsThatDifferFromTheReference) {
  ooObj* ac3 = AudioAsset(kOAC3AudioClassId, 2);
  OTrack* reference = StreamTrack(2, {1, 2}, {{1, u"English", 0}, {2, u"German", 0}});
  OTrack* other = StreamTrack(2, {1, 2}, {{1, u"English", 0}, {2, u"French", 0}});
  for (OTrack* track : {reference, other}) Voice(track, 1, u"English", ac3);
  Voice(reference, 2, u"English", ac3);
  Voice(other, 2, u"French", ac3);
  dmPokeMember(reference, kOTrackDisplayModeId, int32_t(0));
  OPGC* referenceChain = Chain(title, {reference});
  referenceChain->SetName(u"Ref", true, true);
  OPGC* otherChain = Chain(title, {other});
  otherChain->SetName(u"Other", true, true);
  OPGCSPAttr* entry = otherChain->GetSubpictureAttr(0);
  entry->SetDecodingStreamNumberWide(1, false);
  entry->SetDecodingStreamNumberPanScan(1, false);
  TitleTrack(reference);
  ASSERT_EQ(set->GetAudioReferencePGC(), referenceChain);
  ASSERT_EQ(set->GetSubpictureReferencePGC(), referenceChain);
  const std::string titleName = dmNameOf(title).ToUtf8();
  auto tail = [&](const std::string& stream) {
    return " in PGC<Other>:Stream<" + stream + ">:Title<" + titleName +
           "> is different from The Reference PGC<Ref>";
  };

  dmMessageCapture capture;
  EXPECT_FALSE(set->CheckChildren(kMessageTargetBuild));
  EXPECT_EQ(Sent(capture, "The Audio Attribute", kMessageTargetBuild),
            std::vector<std::string>{"The Audio Attribute(Language, coding mode and so on)" + tail("1")});
  EXPECT_EQ(
      Sent(capture, "The Subpicture Attribute", kMessageTargetBuild),
      (std::vector<std::string>{"The Subpicture Attribute(Language and so on) For Wide" + tail("0"),
                                "The Subpicture Attribute(Language and so on) For Pan Scan" + tail("0")}));

  // Asked with the check, the reference stream comes only when the rule
  // passes; the error goes to the general page.
  dmMessageCapture asked;
  ooObj* stream = other;
  EXPECT_FALSE(set->GetReferenceAudioStream(stream, 1, true));
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(Sent(asked, "The Audio Attribute", kMessageTargetGeneral).size(), 1u);
  EXPECT_TRUE(set->GetReferenceAudioStream(stream, 0, true));
  EXPECT_EQ(stream, reference->GetAudioStream(1));
  ooObj* data = nullptr;
  EXPECT_TRUE(set->GetReferenceAudioData(data, 0, false));
  EXPECT_EQ(data, ac3);
  EXPECT_FALSE(set->GetReferenceAudioData(data, 8, false));
  EXPECT_EQ(data, nullptr);
}

// The generator's language values: type 0 for "Not Specified", 1 with a
// language and its code, 2 without the stream; a sub-picture stream with
// a language is type 2. A name the language table lacks writes "zz".
TEST_F(TitleSetStreams, LanguageValuesComeFromTheReferenceStreams) {
  OTrack* track = StreamTrack(0, {1, 2, 3}, {{1, u"German", 0}, {2, u"Not Specified", 0}});
  Voice(track, 1, u"Not Specified", nullptr);
  Voice(track, 2, u"French", nullptr);
  Voice(track, 3, u"Klingon", nullptr);
  Chain(title, {track});
  TitleTrack(track);
  const struct {
    const char* what;
    int32_t n;
    int32_t audioType;
    std::u16string audioCode;
    int32_t subpictureType;
    std::u16string subpictureCode;
  } rows[] = {
      {"stream 0", 0, 0, u"zz", 2, u"de"},
      {"stream 1", 1, 1, u"fr", 1, u"zz"},
      {"stream 2: a name outside the table", 2, 1, u"zz", 1, u"??"},
      {"stream 3: none", 3, 2, u"zz", 1, u"??"},
      {"stream 8: out of range", 8, 2, u"??", 1, u"??"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    char16_t audio[3] = u"??";
    char16_t subpicture[3] = u"??";
    set->GetAudioLanguageCode(row.n, audio);
    set->GetSubpictureLanguageCode(row.n, subpicture);
    EXPECT_EQ(set->GetAudioLanguageType(row.n), row.audioType);
    EXPECT_EQ(std::u16string(audio), row.audioCode);
    EXPECT_EQ(set->GetSubpictureLanguageType(row.n), row.subpictureType);
    EXPECT_EQ(std::u16string(subpicture), row.subpictureCode);
  }
}

// The per-stream rows: an application mode where the carrying title
// track's stream has audio, extensions within the reference title's
// streams (or its flags under a custom sub-picture policy).
TEST_F(TitleSetStreams, RowsAreEditableForTheStreamsTheTitlesHave) {
  OTrack* track = StreamTrack(0, {1, 2}, {{1, u"German", 0}, {2, u"French", 0}});
  Voice(track, 1, u"English", AudioAsset(kOAC3AudioClassId, 2));
  Chain(title, {track});
  TitleTrack(track);
  auto editable = [&](uint32_t first, int32_t n) { return set->CanModify(nullptr, first + uint32_t(n)); };
  EXPECT_TRUE(editable(kFirstModeId, 0));
  EXPECT_FALSE(editable(kFirstModeId, 1)) << "stream 2 plays no audio";
  EXPECT_TRUE(editable(kFirstAudioExtensionId, 1));
  EXPECT_TRUE(editable(kFirstInformationId, 1));
  EXPECT_FALSE(editable(kFirstAudioExtensionId, 2));
  EXPECT_TRUE(editable(kFirstSubpictureExtensionId, 1));
  EXPECT_FALSE(editable(kFirstSubpictureExtensionId, 2));
  ASSERT_TRUE(title->SetSubpictureAvailabilityFlagPolicy(1));
  title->SetSubpictureStreamAvailable(0, false);
  title->SetSubpictureStreamAvailable(5, true);
  EXPECT_FALSE(editable(kFirstSubpictureExtensionId, 0));
  EXPECT_TRUE(editable(kFirstSubpictureExtensionId, 5));
  ASSERT_TRUE(title->SetSubpictureAvailabilityFlagPolicy(2));
  EXPECT_FALSE(editable(kFirstSubpictureExtensionId, 0));
}

// A checked change of which stream a title program chain's audio entry
// decodes clears the title set's settings of that stream, unheard, and
// the cleared settings are saved; a menu program chain's change leaves
// them.
TEST_F(TitleSetStreams, ATitleChainDecodingAnotherStreamClearsItsSettings) {
  OPGC* titleChain = Chain(title, {StreamTrack(0, {1, 2, 3})});
  OPGC* menuChain = Chain(menus, {StreamTrack(0, {1, 2, 3})});
  CMultiChannelAudioAttr record;
  record.SetChannel(2, 0x33);
  auto configure = [&] {
    set->SetAudioApplicationMode(2, 2);
    set->SetAudioLanguageCodeExtension(2, 3);
    set->SetAudioApplicationInformation(2, 0x14);
    set->SetAudioMultiChannelExtension(2, record);
  };
  auto settings = [&](OVTS* of) {
    return std::vector<int32_t>{of->GetAudioApplicationMode(2), of->GetAudioLanguageCodeExtension(2),
                                of->GetAudioApplicationInformation(2), RecordOf(of, 2)[2]};
  };
  const std::vector<int32_t> configured = {2, 3, 0x14, 0x33};
  const std::vector<int32_t> cleared = {0, 0, 0, 0};
  configure();
  ASSERT_EQ(settings(set), configured);
  const dmHeardChange menu =
      dmHearChange(set, [&] { return menuChain->GetAudioAttr(2)->SetDecodingStreamNumber(1, true); });
  EXPECT_TRUE(menu.answer);
  EXPECT_EQ(settings(set), configured) << "a menu program chain";
  const dmHeardChange unchecked =
      dmHearChange(set, [&] { return titleChain->GetAudioAttr(2)->SetDecodingStreamNumber(1, false); });
  EXPECT_TRUE(unchecked.answer);
  EXPECT_EQ(settings(set), configured) << "unchecked";
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  const dmHeardChange checked =
      dmHearChange(set, [&] { return titleChain->GetAudioAttr(2)->SetDecodingStreamNumber(2, true); });
  EXPECT_TRUE(checked.answer);
  EXPECT_TRUE(checked.sent.empty());
  EXPECT_EQ(settings(set), cleared);
  ASSERT_NE(Reopen(), nullptr);
  set = Set();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(settings(set), cleared) << "after reopening";
}

}  // namespace
