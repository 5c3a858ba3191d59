// The stream control tables of title chains through "Create DVD Video": a
// title set whose first title's track carries two AC-3 streams and whose
// second title's track carries one and no sub-picture. libdvdread's IFO
// reader finds the second title's chain making only audio stream 0
// available (the title's "Adjust maximum streams" policy) and neither
// chain a sub-picture stream; "Custom" flags that make the missing audio
// stream available refuse the build, naming the chain and the stream.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD)

namespace {

TEST(CreateDvdStreamTableInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "CreateDvdProject.h"
#include "DiscJudges.h"

#include <algorithm>

namespace {

// Per program chain of title set 1: which audio and sub-picture streams
// its table makes available, as libdvdread reads them.
struct Available {
  std::vector<std::vector<int>> audio, subPictures;
  int setAudioStreams = -1;
};

Available ReadAvailable(const std::string& dvd) {
  Available read;
  dvd_reader_t* reader = DVDOpen(dvd.c_str());
  if (!reader) return read;
  if (ifo_handle_t* ifo = ifoOpen(reader, 1)) {
    read.setAudioStreams = ifo->vtsi_mat ? ifo->vtsi_mat->nr_of_vts_audio_streams : -1;
    for (int n = 0; ifo->vts_pgcit && n < ifo->vts_pgcit->nr_of_pgci_srp; ++n) {
      const pgc_t* pgc = ifo->vts_pgcit->pgci_srp[n].pgc;
      std::vector<int> audio, subPictures;
      for (int i = 0; pgc && i < 8; ++i)
        if (pgc->audio_control[i] & 0x8000) audio.push_back(i);
      for (int i = 0; pgc && i < 32; ++i)
        if (pgc->subp_control[i] & 0x80000000u) subPictures.push_back(i);
      read.audio.push_back(audio);
      read.subPictures.push_back(subPictures);
    }
    ifoClose(ifo);
  }
  DVDClose(reader);
  return read;
}

using CreateDvdStreamTableInterop = CreateDvdTest;

TEST_F(CreateDvdStreamTableInterop, AChainMakesAvailableOnlyTheStreamsItsVideoCarries) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  OVTS* set = TitleSet(1);
  ASSERT_NE(TitleFromTrack(set, 1, MovieTrack("two", 30, 30, {440, 660})), nullptr);
  ASSERT_NE(set->AddTitle(MString(u"Second")), nullptr);
  auto* second = dynamic_cast<OPGC*>(TitleFromTrack(set, 2, MovieTrack("one", 30, 30)));
  ASSERT_NE(second, nullptr);
  const std::string secondName = MString(dmNameOf(second)).ToUtf8();
  FirstPlayJumpsTo(1);

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  const Available read = ReadAvailable(Dvd());
  EXPECT_EQ(read.setAudioStreams, 2);
  EXPECT_EQ(read.audio, (std::vector<std::vector<int>>{{0, 1}, {0}}));
  EXPECT_EQ(read.subPictures, (std::vector<std::vector<int>>{{}, {}}));

  // The second title's own flags ask for its missing stream.
  OTitle* title = TitleSet(1)->GetTitle(2);
  ASSERT_NE(title, nullptr);
  ASSERT_TRUE(title->SetAudioAvailabilityFlagPolicy(1));
  ASSERT_TRUE(title->IsAudioStreamAvailable(1));
  const createdvd::Run refused = Create(false);
  EXPECT_NE(refused.status, 0);
  const std::string named =
      "PGC<" + secondName + "> has no audio stream No.<2>, which its title makes available";
  EXPECT_NE(std::find(refused.messages.begin(), refused.messages.end(), "E:" + named), refused.messages.end())
      << ::testing::PrintToString(refused.messages);
}

}  // namespace

#endif
