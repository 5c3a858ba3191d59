// Assets without a file never reach the multiplexer: an MPEG audio file
// the import refuses (ffmpeg's own mp2 encoder writes no CRC, which a DVD
// needs) leaves its asset without a file, which the track then refuses,
// so the disc is made without it; and a track that plays an asset stored
// without a file stops "Create DVD Video" at the pre-check, naming the
// track and the asset, before any VOB is made.
#include <gtest/gtest.h>

#include "CreateDvdProject.h"

#include <dirent.h>

#include <algorithm>

namespace {

using CreateDvdAssetFiles = CreateDvdTest;

// Whether a message's text holds the part.
bool SaysPart(const std::vector<dmMessageCapture::Message>& messages, const std::string& part) {
  return std::any_of(messages.begin(), messages.end(), [&](const dmMessageCapture::Message& m) {
    return m.text.find(part) != std::string::npos;
  });
}

// An MPEG audio file the import refuses leaves its asset without a file,
// and the track refuses the asset: the track is left as it was and the
// disc is made without it.
TEST_F(CreateDvdAssetFiles, ARefusedMpegAudioFileNeverReachesTheTrack) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OVideoTrack* track = MovieTrack("movie", 30, 30, {});
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, track), nullptr);
  FirstPlayJumpsTo(1);
  const std::string path = media.File("nocrc.mp2");
  ASSERT_EQ(MakeMedia(path, {muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=48000", "-ac", "2", "-t", "1", "-c:a", "mp2",
                             "-b:a", "192k"}),
            0);
  auto* audio = Keep(dynamic_cast<OMpegAudio*>(ooObj::CreateHeld(kOMpegAudioClassId)));
  root->AddData(audio);
  audio->SetName(u"nocrc", false, false);
  dmMessageCapture import;
  EXPECT_FALSE(audio->SetFilePath(MString::FromUtf8(path), true));
  EXPECT_TRUE(SaysPart(import.messages, "CRC off error."));
  EXPECT_TRUE(audio->GetFilePath().IsEmpty());
  dmMessageCapture placing;
  EXPECT_EQ(track->AddAudioPlay(audio), nullptr);
  EXPECT_TRUE(SaysPart(placing.messages, "The asset<nocrc> has no file: its file was refused."));
  EXPECT_EQ(track->GetAudioStreamCount(), 0);

  const createdvd::Run run = Create();
  EXPECT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  EXPECT_FALSE(SaysPart(run.pages, "which has no file"));
  EXPECT_FALSE(SaysPart(run.pages, "Elementary stream file name is empty"));
}

TEST_F(CreateDvdAssetFiles, ATrackPlayingAnAssetWithoutAFileStopsAtThePreCheck) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OVideoTrack* track = MovieTrack("movie", 30, 30);
  ASSERT_NE(TitleFromTrack(TitleSet(1), 1, track), nullptr);
  FirstPlayJumpsTo(1);
  auto* audio = dynamic_cast<ODataFile*>(track->GetAudioStream(1)->GetFirstPlay()->GetData());
  ASSERT_NE(audio, nullptr);
  // Stored without a file, as an asset whose file was refused.
  ASSERT_TRUE(audio->SetFilePath(MString(), false));

  const createdvd::Run run = Create();
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(SaysPart(run.pages, "The track<movie> plays <movie-a1>, which has no file."))
      << ::testing::PrintToString(run.messages);
  EXPECT_TRUE(SaysPart(run.pages, "PreCheck From DB failed")) << ::testing::PrintToString(run.messages);
  EXPECT_FALSE(SaysPart(run.pages, "Elementary stream file name is empty"));
  EXPECT_FALSE(SaysPart(run.pages, "Multiplexing"));
}

}  // namespace
