// The four warning VOBs of the support-data folder, judged from outside:
// ffprobe reads each as an MPEG-2 program stream of one video stream at
// the television standard's size, without a word on its error output, and
// libdvdread's navRead_PCI and navRead_DSI read every navigation pack
// without a complaint, its addresses leading to navigation packs.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD)

namespace {

TEST(WarningVobInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include "FileTestSupport.h"
#include "MuxTestSupport.h"
#include "NavPackJudge.h"

#include "Duration.h"
#include "MString.h"
#include "QuillmarkProfile.h"

#include <string>

namespace {

struct WarningVobCase {
  MString (*file)(resolution_t);
  resolution_t resolution;
  const char* name;
  int height;
};

TEST(WarningVobInterop, EachIsAStillVobThatFfprobeAndLibdvdreadRead) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(muxtest::kFfprobe), "ffprobe");
  const WarningVobCase cases[] = {
      {CQuillmarkDirectories::GetPlaceHolderWarningVobFile, kResolutionNTSC, "w_ph_ntsc.vob", 480},
      {CQuillmarkDirectories::GetPlaceHolderWarningVobFile, kResolutionPAL, "w_ph_pal.vob", 576},
      {CQuillmarkDirectories::GetMissingVobWarningVobFile, kResolutionNTSC, "w_vob_ntsc.vob", 480},
      {CQuillmarkDirectories::GetMissingVobWarningVobFile, kResolutionPAL, "w_vob_pal.vob", 576},
  };
  filetest::TempFolder folder;
  for (const WarningVobCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.file(c.resolution).ToUtf8();
    ASSERT_EQ(path.substr(path.rfind('/') + 1), c.name);
    ASSERT_TRUE(filetest::Exists(path)) << path;
    const std::string out = folder.File("probe.out"), err = folder.File("probe.err");
    EXPECT_EQ(muxtest::RunToFiles({muxtest::kFfprobe, "-v", "error", "-show_entries",
                                   "format=format_name:stream=codec_type,codec_name,width,height", "-of",
                                   "compact=nokey=0", path},
                                  out, err),
              0);
    EXPECT_EQ(filetest::ReadAll(err), "");
    const std::string probed = filetest::ReadAll(out);
    EXPECT_NE(probed.find("format|format_name=mpeg"), std::string::npos) << probed;
    EXPECT_NE(
        probed.find("codec_name=mpeg2video|codec_type=video|width=720|height=" + std::to_string(c.height)),
        std::string::npos)
        << probed;

    const navjudge::Judgement judged = navjudge::Judge(path, 0);
    ASSERT_FALSE(judged.packs.empty());
    EXPECT_EQ(judged.packs.front().pack, 0u);
    for (const navjudge::NavPack& pack : judged.packs) EXPECT_EQ(pack.complaints, "") << pack.pack;
    EXPECT_TRUE(judged.faults.empty()) << ::testing::PrintToString(judged.faults);
  }
}

}  // namespace

#endif
