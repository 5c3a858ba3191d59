// A track's stream languages and the project's defaults: each aspect
// ratio's "Set as" command stores the track's streams in that ratio's
// defaults, and "Reset to Stream Defaults" gives them back, making the
// streams it needs.
#include "dmHeardChange.h"
#include "dmLanguageEntries.h"
#include "dmTrackTest.h"

#include "OTrackDataStream.h"
#include "OTrackLanguage.h"

#include "ObjectCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tldEntry = dmLanguageEntry;

std::vector<tldEntry> tldAudioOf(OTrack* track) {
  std::vector<tldEntry> read;
  for (int16_t n = 1; n <= track->GetAudioStreamCount(); ++n)
    if (OAudioStream* stream = track->GetAudioStream(n)) read.push_back({stream->GetLanguage().ToUtf8(), 0});
  return read;
}

std::vector<tldEntry> tldSubPicsOf(OTrack* track) {
  std::vector<tldEntry> read;
  for (int16_t n = 1; n <= track->GetSubPicStreamCount(); ++n)
    if (OSubPicStream* stream = track->GetSubPicStream(n))
      read.push_back({stream->GetLanguage().ToUtf8(), stream->GetDisplayMode()});
  return read;
}

bool tldRun(OTrack* track, const char16_t* command) {
  MString text(command);
  return track->DoCommand(text, 0);
}

const char16_t* const kTldSetAs[] = {u"Set as 4:3 Default", u"Set as 16:9 Default",
                                     u"Set as 4:3 Panscan Default"};

class TrackLanguageDefaults : public dmTrackTest {
 protected:
  OTrackLanguage* Defaults(int32_t aspect) {
    switch (aspect) {
      case 0:
        return OTrackLanguage::Get4By3LanguageSettings(database.Get());
      case 1:
        return OTrackLanguage::Get16By9LanguageSettings(database.Get());
      default:
        return OTrackLanguage::Get4By3PanscanLanguageSettings(database.Get());
    }
  }
};

// Each ratio offers its own "Set as" command and the reset; a ratio
// outside 0 to 2 offers the reset only. The command stores the track's
// streams in its ratio's defaults, replacing what they held, and leaves
// the other ratios' defaults alone.
TEST_F(TrackLanguageDefaults, EachRatioStoresItsOwnDefaults) {
  for (int32_t aspect : {0, 1, 2, 3}) {
    SCOPED_TRACE(aspect);
    OTrack* track = PictureTrack(u"Track", aspect);
    ooObjectCommands commands;
    track->AddCommands(&commands);
    for (int32_t other = 0; other < 3; ++other)
      EXPECT_EQ(commands.FindCommandByString(kTldSetAs[other]) != nullptr, other == aspect) << other;
    EXPECT_NE(commands.FindCommandByString(u"Reset to Stream Defaults"), nullptr);
  }

  for (int32_t aspect : {0, 1, 2}) Defaults(aspect)->AddAudioStream(u"Japanese");
  OTrack* track = PictureTrack(u"Wide", 1);
  Keep(dmAddAudioStream(track, 1))->SetLanguage(MString(u"English"));
  Keep(dmAddAudioStream(track, 2))->SetLanguage(MString(u"French"));
  const struct {
    const char16_t* language;
    uint8_t mode;
  } subPics[] = {{u"English", 1}, {u"English", 2}, {u"German", 3}};
  int16_t number = 0;
  for (const auto& made : subPics) {
    OSubPicStream* stream = Keep(dmAddSubPicStream(track, ++number));
    stream->SetLanguage(MString(made.language));
    dmPokeMember(stream, kOSubPicStreamDisplayModeId, made.mode);
  }
  Defaults(1)->AddSubpictureStream(u"Dutch");

  EXPECT_TRUE(tldRun(track, u"Set as 16:9 Default"));
  EXPECT_EQ(dmLanguageEntries(Defaults(1)->GetAudioStreams()),
            (std::vector<tldEntry>{{"English", 0}, {"French", 0}}));
  EXPECT_EQ(dmLanguageEntries(Defaults(1)->GetSubPicStreams()),
            (std::vector<tldEntry>{{"English", 1}, {"English", 2}, {"German", 3}}));
  for (int32_t other : {0, 2}) {
    EXPECT_EQ(dmLanguageEntries(Defaults(other)->GetAudioStreams()), (std::vector<tldEntry>{{"Japanese", 0}}))
        << other;
    EXPECT_EQ(dmLanguageEntries(Defaults(other)->GetSubPicStreams()), std::vector<tldEntry>{}) << other;
  }
}

// The reset names streams 1, 2, ... after the defaults, making the
// missing ones; a stream the track cannot take is skipped after the
// track's message, and streams beyond the defaults keep what they hold.
TEST_F(TrackLanguageDefaults, ResetGivesTheDefaultsToTheStreams) {
  const char kAudioLimit[] = "Number of audio stream is less than eight.";
  const struct {
    std::vector<std::u16string> languages;
    std::vector<tldEntry> audio;
    std::vector<std::string> texts;
  } rows[] = {
      {{u"English", u"French", u"German"}, {{"English", 0}, {"French", 0}, {"German", 0}}, {}},
      {std::vector<std::u16string>(9, u"Dutch"), std::vector<tldEntry>(8, {"Dutch", 0}), {kAudioLimit}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.languages.size());
    OTrackLanguage* defaults = Defaults(1);
    defaults->ClearAudioStreams();
    for (const std::u16string& language : row.languages) defaults->AddAudioStream(language);
    OTrack* track = PictureTrack(u"Track", 1);
    Keep(dmAddAudioStream(track, 1))->SetLanguage(MString(u"Japanese"));
    const dmHeardChange heard =
        dmHearChange(track, [&] { return tldRun(track, u"Reset to Stream Defaults"); });
    EXPECT_TRUE(heard.answer);
    EXPECT_EQ(heard.texts, row.texts);
    EXPECT_EQ(tldAudioOf(track), row.audio);
  }

  OTrackLanguage* defaults = Defaults(2);
  defaults->AddSubpictureStream(u"English")->SetDisplayMode(5);
  defaults->AddSubpictureStream(u"French")->SetDisplayMode(1);
  OTrack* track = PictureTrack(u"Panscan", 2);
  for (int16_t n : {1, 2, 3}) {
    OSubPicStream* stream = Keep(dmAddSubPicStream(track, n));
    stream->SetLanguage(MString(u"Italian"));
    dmPokeMember(stream, kOSubPicStreamDisplayModeId, uint8_t(4));
  }
  EXPECT_TRUE(tldRun(track, u"Reset to Stream Defaults"));
  EXPECT_EQ(tldSubPicsOf(track), (std::vector<tldEntry>{{"English", 5}, {"French", 1}, {"Italian", 4}}));
}

}  // namespace
