// The disc converter, loaded by absolute path as the program loads it, on
// a small disc made at test time over an ffmpeg-made VOB, judged by
// isoinfo and cmp.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "DiscInfo.h"
#include "FileTestSupport.h"
#include "FsList.h"
#include "OutsideJudge.h"
#include "PremasterArgs.h"
#include "SharedLibrary.h"
#include "LayoutDisc.h"

namespace {

using filetest::ReadAll;
using filetest::RunAndCapture;
using filetest::TempFolder;
using filetest::WriteAll;

// These sizes are set here on their own, so the checks do not lean on the converter's constants.
constexpr size_t kData = 2048;
constexpr size_t kFull = 2054;

bool Judges() {
  // The tests call these programs by the same absolute paths, so a copy elsewhere on the search
  // path does not count.
  return qm::test::JudgeProgramPresent("/usr/bin/ffmpeg") &&
         qm::test::JudgeProgramPresent("/usr/bin/xorriso") &&
         qm::test::JudgeProgramPresent("/usr/bin/isoinfo") && qm::test::JudgeProgramPresent("/usr/bin/cmp");
}

// The 2048-byte image of a 2054-byte one, headers dropped (not by the
// converter).
std::string Strip(const std::string& image) {
  // Whole sectors alone are taken; a shorter tail would be dropped, which is why the first test
  // below checks the converted size separately.
  std::string out;
  for (size_t at = 0; at + kFull <= image.size(); at += kFull) out += image.substr(at + 6, kData);
  return out;
}

// The layout disc and the converter run over its list.
class SmallDisc : public testdisc::LayoutDisc {
 public:
  // Runs the converter over the list into out (2054 bytes a sector).
  int Convert(const DiscInfo& info, const std::string& out) const {
    // The list and the disc information travel as files in the disc's folder. The converter
    // updates discinfo.ifo there, and a test can read it back afterwards. No sector sizes are
    // given, so the defaults apply: 2048 in, 2054 out.
    EXPECT_EQ(list.WriteCgmsInfo(dir.Wide("cgmsinfo.lst")), 0);
    EXPECT_EQ(info.WriteTo(dir.Wide("discinfo.ifo")), 0);
    MMorphaneArg arg;
    arg.SetDiscInfoPath(dir.Wide("discinfo.ifo").c_str());
    arg.SetCgmsInfoPath(dir.Wide("cgmsinfo.lst").c_str());
    arg.SetDestinationPath(MString::FromUtf8(out).c_str());
    return Entry()(&arg);
  }

  // The entry of libMorphane.so, loaded by absolute path.
  static int (*Entry())(MMorphaneArg*) {
    // The static object loads the library at the first call and keeps it until the program ends,
    // so the returned pointer stays valid between tests.
    static CSharedLibrary library(MString::FromUtf8(qm::test::BuiltPath("MORPHANE_LIBRARY")).c_str());
    // The extern "C" linkage lets the plain name be found. Nothing checks the cast, so it must
    // match the declaration of morphanemain.
    return reinterpret_cast<int (*)(MMorphaneArg*)>(library.LoadFunction("morphanemain"));
  }
};

// The disc information of a disc whose title keys the converter builds.
DiscInfo KeyedDisc() {
  DiscInfo info;
  // The name alone selects the key branch; the tests do not create such a file.
  info.SetEncryptedDiscKey(u"DISCKEY.BIN");
  return info;
}

void SetVobCopyControl(FsList& list, uint8_t cpSec) {
  for (FsListEntry& entry : list) {
    // Records other than the VOBs keep their values. The fields are overwritten at each call, so
    // one disc can serve several cases.
    if (entry.srcPath.ToUtf8().find(".VOB") == std::string::npos) continue;
    entry.cgms[0] = 1;
    entry.cgms[1] = cpSec;
    entry.cgms[2] = 2;
    for (int k = 0; k < 5; ++k) entry.cgms[3 + k] = static_cast<uint8_t>(0x11 * (k + 1));
    entry.size = 0x0102030405;
  }
}

TEST(MorphaneInterop, StrippedImagesEqualTheLayoutsImage) {
  QM_REQUIRE_JUDGE(Judges(), "ffmpeg, xorriso, isoinfo, cmp");
  SmallDisc disc;
  ASSERT_TRUE(disc.made);
  struct Case {
    const char* name;
    DiscInfo info;
    uint8_t cpSec;
  };
  // Each case lacks one condition for marking: the first has CP_SEC but no keys, the second has
  // keys but CP_SEC 0. Neither may change a data byte.
  const Case cases[] = {{"plain", DiscInfo(), 1}, {"key branch, CP_SEC 0", KeyedDisc(), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetVobCopyControl(disc.list, c.cpSec);
    const std::string out = disc.dir.File("DiscImage.dvd");
    ASSERT_EQ(disc.Convert(c.info, out), 0);
    const std::string converted = ReadAll(out);
    // Dividing before multiplying gives the sector count first, then its size with headers: 10
    // sectors of 20480 bytes become 20540.
    ASSERT_EQ(converted.size(), disc.image.size() / kData * kFull);
    WriteAll(disc.dir.File("stripped.img"), Strip(converted));
    // Status 0 from cmp means the two files are identical; the starting value -1 can't be taken
    // for that.
    int status = -1;
    RunAndCapture({"/usr/bin/cmp", disc.Image(), disc.dir.File("stripped.img")}, &status);
    EXPECT_EQ(status, 0);
    const std::string info = RunAndCapture({"/usr/bin/isoinfo", "-d", "-i", disc.dir.File("stripped.img")});
    EXPECT_NE(info.find("Volume id: QMTEST"), std::string::npos) << info;
  }
}

TEST(MorphaneInterop, ScrambledPacksDifferOnlyInTheirPesScramblingBit) {
  QM_REQUIRE_JUDGE(Judges(), "ffmpeg, xorriso, isoinfo, cmp");
  SmallDisc disc;
  ASSERT_TRUE(disc.made);
  SetVobCopyControl(disc.list, 1);
  const std::string out = disc.dir.File("DiscImage.dvd");
  ASSERT_EQ(disc.Convert(KeyedDisc(), out), 0);
  WriteAll(disc.dir.File("stripped.img"), Strip(ReadAll(out)));
  // With -l, cmp prints a line for each differing byte: its offset counted from 1, then both
  // values in octal.
  const std::string diff = RunAndCapture({"/usr/bin/cmp", "-l", disc.Image(), disc.dir.File("stripped.img")});
  // Every video and audio pack of the VOB is marked (full encryption).
  const size_t vobStart = disc.image.find(ReadAll(disc.Vob()).substr(0, kData)) / kData;
  // These are the offsets cmp should report. Byte 20 of a pack is the 21st when counting from 1,
  // hence + 21. Navigation and padding packs are left out, as their data must not change.
  std::vector<size_t> expected;
  const std::string vob = ReadAll(disc.Vob());
  for (size_t s = 0; s < vob.size() / kData; ++s) {
    const uint8_t id = static_cast<uint8_t>(vob[s * kData + 17]);
    if (id == 0xE0 || id == 0xBD || (id >= 0xC0 && id <= 0xDF))
      expected.push_back((vobStart + s) * kData + 21);
  }
  // An empty list would let the final comparison pass without a single marked pack.
  ASSERT_FALSE(expected.empty());
  std::istringstream lines(diff);
  std::vector<size_t> found;
  size_t offset = 0;
  std::string before, after;
  while (lines >> offset >> before >> after) {
    found.push_back(offset);
    // Setting the bit turns 0x81 into 0x91, for example, which cmp shows as 201 and 221.
    EXPECT_EQ(std::stoi(after, nullptr, 8), std::stoi(before, nullptr, 8) | 0x10) << offset;
  }
  // Both lists rise by offset, so equality shows that no expected pack was missed and no other
  // byte changed.
  EXPECT_EQ(found, expected);
}

TEST(MorphaneInterop, VolumeAndAnchorBuildEqualsTheImageConvertedAlone) {
  QM_REQUIRE_JUDGE(Judges(), "ffmpeg, xorriso, isoinfo, cmp");
  SmallDisc disc;
  ASSERT_TRUE(disc.made);
  const std::string fromList = disc.dir.File("DiscImage.dvd");
  // Without keys or copy control added, the list build should carry the same zero headers as a
  // whole-image run, so the two files can be compared with headers included.
  ASSERT_EQ(disc.Convert(DiscInfo(), fromList), 0);
  DiscInfo back;
  ASSERT_EQ(back.ReadFrom(disc.dir.Wide("discinfo.ifo")), 0);
  ASSERT_FALSE(back.GetTracks().empty());
  EXPECT_EQ(back.GetTracks().front().file.ToUtf8(), fromList);
  // The track size is in sectors and therefore equals the layout image's count of 2048-byte
  // sectors.
  EXPECT_EQ(back.GetTracks().front().size, static_cast<int32_t>(disc.image.size() / kData));

  // This run gets neither a list nor disc information; a source image is enough for SetArgument.
  MMorphaneArg alone;
  alone.SetSourceImagePath(MString::FromUtf8(disc.Image()).c_str());
  alone.SetDestinationPath(disc.dir.Wide("alone.img").c_str());
  ASSERT_EQ(SmallDisc::Entry()(&alone), 0);
  int status = -1;
  RunAndCapture({"/usr/bin/cmp", fromList, disc.dir.File("alone.img")}, &status);
  EXPECT_EQ(status, 0);

  // And back to 2048 bytes a sector: the layout's image again.
  MMorphaneArg back2048;
  back2048.SetSourceImagePath(disc.dir.Wide("alone.img").c_str());
  // The codes are reversed for the way back: 1 reads 2054-byte sectors and 0 writes 2048-byte
  // ones, dropping the headers.
  back2048.SetSourceSectorSize(1);
  back2048.SetDestinationSectorSize(0);
  back2048.SetDestinationPath(disc.dir.Wide("round.img").c_str());
  ASSERT_EQ(SmallDisc::Entry()(&back2048), 0);
  RunAndCapture({"/usr/bin/cmp", disc.Image(), disc.dir.File("round.img")}, &status);
  EXPECT_EQ(status, 0);
}

}  // namespace
