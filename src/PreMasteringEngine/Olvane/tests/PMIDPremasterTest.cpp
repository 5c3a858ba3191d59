// The MID premaster of one layer: the MID info file and the "#PMID" dump
// list of a single-layer disc against golden lines (the list judged by
// iconv and read back by our dump-list reader), the padding rule, layer 1
// of a dual opposite-path disc, the events, the copy-management list's two
// forms and the failures (a missing lead-in file fails the step).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Clock.h"
#include "DdpTestSupport.h"
#include "DiscInfo.h"
#include "DumpList.h"
#include "FileTestSupport.h"
#include "FsList.h"
#include "OutsideJudge.h"
#include "PMIDPremaster.h"
#include "OlvaneApp.h"
#include "PremasterArgs.h"
#include "TapeTestSupport.h"

namespace {

using ddptest::CgmsEntry;
using ddptest::StillClock;
using ddptest::Wide;
using ddptest::k5February2004Noon;
using filetest::Exists;
using filetest::MessageLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

// The defaults describe a single-layer disc of 1000 sectors of 2048 bytes, which is 2,048,000
// bytes. Its main data runs from 30000H to 30000H + 999 = 303e7H.
struct MidDisc {
  int32_t sectors = 1000;
  int32_t sectorSize = 2048;
  int32_t layerType = 0;
  int32_t layerNumber = 0;
  int32_t layer0Size = 0;
  int32_t trackStart = 0;
  int32_t trackEnd = 0;
  std::string discName = "My Disc";
};

// The files of one MID build in a fresh folder and the record naming them.
struct MidBuild {
  // Writes the inputs MakeMIDPremaster reads (image, lead-in, disc info and copy-management list)
  // and then points arg at them. Tests may change the files or arg between construction and the
  // build.
  explicit MidBuild(const MidDisc& disc, bool withLeadin = true) {
    // The work folder has to exist before cgmsinfo.lst is written into it below.
    std::filesystem::create_directory(Work());
    image = folder.Path() + "/image.img";
    WriteAll(image, "");
    // resize_file needs an existing file, hence the empty write before it; the added bytes read as
    // zeros. The cast comes before the multiplication so the product is not computed in 32 bits.
    std::filesystem::resize_file(image, static_cast<uintmax_t>(disc.sectors) * disc.sectorSize);
    leadin = folder.Path() + "/leadin.dvd";
    // Without the lead-in, arg still names its path, so the build meets a missing file rather than
    // an unset setting.
    if (withLeadin) WriteAll(leadin, std::string(32768, '\0'));
    DiscInfo info;
    info.SetLayerType(disc.layerType);
    info.SetLayerNumber(disc.layerNumber);
    info.SetLayer0Size(disc.layer0Size);
    info.SetText(DiscInfo::kDiscName, MString::FromUtf8(disc.discName));
    info.AddTrack(Wide(image), disc.sectors, disc.sectorSize, disc.trackStart, disc.trackEnd);
    EXPECT_EQ(info.WriteTo(Wide(folder.Path() + "/discinfo.ifo")), 0);

    // The first entry covers sectors 100 to 100 + 50 - 1 = 149, which the descriptor shows as
    // 30064H to 30095H. The second, with zero flags, must give no event line.
    FsList list;
    list.Append(CgmsEntry("/dvd/VIDEO_TS/VTS_01_1.VOB", 100, 50, 1, 0, 2));
    list.Append(CgmsEntry("/dvd/VIDEO_TS/VTS_01_0.IFO", 90, 10, 0, 0, 0));
    EXPECT_EQ(list.WriteCgmsInfo(Wide(Work() + "/cgmsinfo.lst")), 0);

    arg.SetWorkFolder(Wide(Work() + "/").c_str());
    arg.SetDiscInfoPath(Wide(folder.Path() + "/discinfo.ifo").c_str());
    arg.SetDumpListPath(Wide(DumpList()).c_str());
    arg.SetLeadinPath(Wide(leadin).c_str());
  }
  std::string Work() const { return folder.Path() + "/work"; }
  std::string DumpList() const { return folder.Path() + "/dump.lst"; }
  std::string MidInfo(int layer) const { return Work() + "/pmidinfo." + std::to_string(layer); }
  std::string Padding(int layer) const { return Work() + "/midpad_" + std::to_string(layer) + ".dat"; }
  // The descriptor text, without the padding.
  std::string Descriptor(int layer) const {
    // The descriptor is text followed by zero bytes, so the first zero marks its end.
    const std::string bytes = ReadAll(MidInfo(layer));
    return bytes.substr(0, bytes.find('\0'));
  }
  // The dump list mixes encodings: an 8-bit first line, then entries in UTF-16LE. Cutting right
  // after the first newline byte leaves whole two-byte units for iconv; one byte more or less
  // would garble the text.
  std::string EntryLines() const {
    const std::string list = ReadAll(DumpList());
    const std::string path = folder.Path() + "/entries.utf16";
    WriteAll(path, list.substr(list.find('\n') + 1));
    return filetest::RunAndCapture({"/usr/bin/iconv", "-f", "UTF-16LE", "-t", "UTF-8", path});
  }

  TempFolder folder;
  std::string image;
  std::string leadin;
  MMIDFormatArg arg;
};

TEST(PMIDPremaster, SingleLayerSetAgainstGoldenLines) {
  QM_REQUIRE_JUDGE(Exists("/usr/bin/iconv"), "iconv");
  // The still clock fixes AuthoringDate at 2004/02/05. It is declared before the scoped clock that
  // refers to it, so it is destroyed after it.
  StillClock clock(k5February2004Noon);
  CScopedClock useClock(clock);
  MidBuild build(MidDisc{});
  ASSERT_EQ(MakeMIDPremaster(build.arg), 0);

  // The file has a fixed size of 32768 bytes, although the Index line for it says 32765.
  const std::string info = ReadAll(build.MidInfo(0));
  EXPECT_EQ(info.size(), 32768u);
  EXPECT_EQ(build.Descriptor(0),
            "[ Mastering Information Descriptor ]\n"
            "   Version = 1.8\n"
            "   Descriptor = MID/DVD\n"
            "[ RM Information ]\n"
            "   AuthoringDate = 2004/02/05\n"
            "   AuthorName = Unknown\n"
            "   CustomerName = Unknown\n"
            "   DiscName = My Disc\n"
            "   DiscNo = 1\n"
            "   Media = DLT\n"
            "   SectorType = 2048bytes\n"
            "   Index = MIDdata( 0H, 32765bytes )\n"
            "   Index = CONTROLdata( 1H, 32768bytes )\n"
            "   Index = MAINdata( 2H, 2048000bytes )\n"
            "[ Disc Information ]\n"
            "   ApplicationType = Video\n"
            "   DiscSize = 12cm\n"
            "   SideNo = 1/1\n"
            "   LayerNo = 1/1\n"
            "   TrackPath = void\n"
            "   Area = MAINdata( 30000H, 303e7H )\n"
            "[ Copyright Information ]\n"
            "   ProtectionType = 00H\n"
            "   RegionCode = c0H\n"
            "   Event = VTS_01_1.VOB( a0H, 30064H, 30095H )\n"
            "[ End of Description ]\n");
  // Nothing but zeros may follow the text up to the end of the file.
  EXPECT_EQ(info.find_first_not_of('\0', build.Descriptor(0).size()), std::string::npos);

  // 2,048,000 data bytes round up to 63 blocks of 32 KB.
  EXPECT_EQ(ReadAll(build.Padding(0)), std::string(16384, '\0'));

  const std::string list = ReadAll(build.DumpList());
  EXPECT_EQ(list.substr(0, list.find('\n') + 1), "#DUMPLIST 0200 #PMID 0180\n");
  // The order of the entries is part of the check: descriptor and lead-in, a flush, the disc
  // image, a flush, the padding and the closing FM. The DISC1 line has no sector fields because
  // the track start and end are both 0.
  EXPECT_EQ(build.EntryLines(), "MID  0  \"" + build.MidInfo(0) + "\"  32768  8192 \n" + "LEADIN  0  \"" +
                                    build.leadin + "\"  32768  8192 \n" + "FLUSH  0  \"-\"  0  0\n" +
                                    "DISC1  0  \"" + build.image + "\"  2048000  8192\n" +
                                    "FLUSH  0  \"-\"  0  0\n" + "PADDING  0  \"" + build.Padding(0) +
                                    "\"  16384  8192\n" + "FM  0  \"-\"  0  0\n");
  // Reads the same file through CDumpList, so writer and reader must agree on the format; seven is
  // the number of entry lines compared above.
  CDumpList read;
  ASSERT_TRUE(read.Read(Wide(build.DumpList())));
  EXPECT_EQ(read.GetCount(), 7u);
}

TEST(PMIDPremaster, PaddingAndLayerCases) {
  StillClock clock(k5February2004Noon);
  CScopedClock useClock(clock);
  {
    SCOPED_TRACE("whole 32 KB blocks: no padding");
    MidDisc disc;
    // 1024 sectors of 2048 bytes are 2,097,152 bytes, exactly 64 blocks of 32 KB, so neither a
    // padding file nor a PADDING entry may appear.
    disc.sectors = 1024;
    MidBuild build(disc);
    ASSERT_EQ(MakeMIDPremaster(build.arg), 0);
    EXPECT_FALSE(Exists(build.Padding(0)));
    // The entries are UTF-16LE, so the search text has a zero after each letter but the last. The
    // explicit length 5 is needed because a plain C string would stop at the first zero.
    EXPECT_EQ(ReadAll(build.DumpList()).find(std::string("P\0A\0D", 5)), std::string::npos);
  }
  {
    SCOPED_TRACE("layer 1 of a dual opposite-path disc");
    MidDisc disc;
    disc.layerType = 1;
    disc.layerNumber = 1;
    // Layer 1 begins where layer 0 ends, at sector 512, and the track end is exclusive: 1000 - 512
    // = 488 sectors, or 999,424 bytes, the size expected in the Index line.
    disc.layer0Size = 512;
    disc.trackStart = 512;
    disc.trackEnd = 1000;
    MidBuild build(disc);
    ASSERT_EQ(MakeMIDPremaster(build.arg), 0);
    const std::string text = build.Descriptor(1);
    // With no control data on this layer, the main data moves up to index 1H; on the single layer
    // it is 2H.
    EXPECT_NE(text.find("   Index = MIDdata( 0H, 32765bytes )\n   Index = MAINdata( 1H, 999424bytes )\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("CONTROLdata"), std::string::npos);
    EXPECT_NE(text.find("   LayerNo = 2/2\n   TrackPath = Opposite\n"), std::string::npos) << text;
    // The only protected file ends before the layer starts.
    EXPECT_NE(text.find("   Event = void\n"), std::string::npos) << text;
    EXPECT_EQ(ReadAll(build.DumpList()).find(std::string("L\0E\0A\0D\0I\0N", 11)), std::string::npos);
  }
}

TEST(PMIDPremaster, CopyManagementListForms) {
  StillClock clock(k5February2004Noon);
  CScopedClock useClock(clock);
  // The same entry as the protected file in MidBuild, so a good line must lead to the event
  // already known from the single-layer test.
  FsListEntry entry = CgmsEntry("/dvd/VIDEO_TS/VTS_01_1.VOB", 100, 50, 1, 0, 2);
  const std::string line = entry.FormatCgmsLine().ToUtf8();
  {
    SCOPED_TRACE("UTF-16 list with a malformed line stops the step");
    MidBuild build(MidDisc{});
    std::string bytes;
    // Adding a zero after each ASCII character gives UTF-16LE without a byte order mark. The good
    // line comes first, so the failure is due to the line of blanks after it.
    for (const std::string& text : {line + "\n", std::string("   \n")}) {
      for (char c : text) {
        bytes += c;
        bytes += '\0';
      }
    }
    WriteAll(build.Work() + "/cgmsinfo.lst", bytes);
    MessageLog log;
    EXPECT_LT(MakeMIDPremaster(build.arg), 0);
    // The step must stop before it leaves a dump list behind that could be taken for a finished
    // set.
    EXPECT_FALSE(Exists(build.DumpList()));
  }
  {
    SCOPED_TRACE("8-bit list with a malformed line goes on");
    MidBuild build(MidDisc{});
    // Replaces the list MidBuild wrote. The comment line and the line of blanks are passed over,
    // and the event from the good line still has to arrive in the descriptor.
    WriteAll(build.Work() + "/cgmsinfo.lst", "# comment\n" + line + "\n   \n");
    ASSERT_EQ(MakeMIDPremaster(build.arg), 0);
    EXPECT_NE(build.Descriptor(0).find("   Event = VTS_01_1.VOB( a0H, 30064H, 30095H )\n"),
              std::string::npos);
  }
}

TEST(PMIDPremaster, Failures) {
  {
    SCOPED_TRACE("missing lead-in file fails the step");
    MidBuild build(MidDisc{}, false);
    MessageLog log;
    EXPECT_LT(MakeMIDPremaster(build.arg), 0);
    // As with the malformed list, a failed step leaves no dump list.
    EXPECT_FALSE(Exists(build.DumpList()));
  }
  {
    SCOPED_TRACE("no target directory");
    MidBuild build(MidDisc{});
    build.arg.SetWorkFolder(u"");
    MessageLog log;
    EXPECT_EQ(MakeMIDPremaster(build.arg), -1);
    // Searches the log for the message instead of comparing the whole log, so further messages do
    // not matter.
    EXPECT_NE(
        std::find(log.messages.begin(), log.messages.end(), "E:Error: Please specify target directory.\n"),
        log.messages.end());
  }
  {
    SCOPED_TRACE("missing copy-management list");
    MidBuild build(MidDisc{});
    // The list is removed after construction because MidBuild always writes one.
    std::filesystem::remove(build.Work() + "/cgmsinfo.lst");
    MessageLog log;
    EXPECT_EQ(MakeMIDPremaster(build.arg), -1);
    const std::string expected =
        "E:CAppPMID::UploadCGMSInfo200: Open failed. (File: " + build.Work() + "/cgmsinfo.lst)";
    EXPECT_NE(std::find(log.messages.begin(), log.messages.end(), expected), log.messages.end());
  }
}

// A MID set sent through the tape output to the emulated DLT drive: every
// tape file equals what dd and cat make of its batches, one file mark ends
// the tape, the transfer rewinds before and after, and the compare passes.
// Layer 0 of a dual-layer disc of 2054-byte sectors is cut at 2054-byte
// sectors although its blocks are 8,192 bytes.
TEST(PMIDPremaster, SetOnTape) {
  for (const char* tool : {"/usr/bin/dd", "/usr/bin/cat", "/usr/bin/cmp", "/usr/bin/truncate"})
    QM_REQUIRE_JUDGE(Exists(tool), tool);
  StillClock clock(k5February2004Noon);
  CScopedClock useClock(clock);
  // The image keeps the default 1000 sectors while the track of layer 0 ends at 608, so the image
  // file is longer than the track.
  MidDisc dual;
  dual.sectorSize = 2054;
  dual.layerType = 1;
  dual.layerNumber = 0;
  dual.layer0Size = 608;
  dual.trackStart = 0;
  dual.trackEnd = 608;
  const struct {
    const char* name;
    MidDisc disc;
    int32_t type;
  } cases[] = {{"single layer, 2048-byte sectors", MidDisc{}, 20},
               {"dual layer 0, 2054-byte sectors", dual, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MidBuild build(c.disc);
    // Replaces the zero-filled image and lead-in with patterns of the same sizes, made with
    // different last arguments. With zeros, data written in the wrong place could still compare
    // equal.
    std::string image = filetest::Pattern(static_cast<size_t>(c.disc.sectors) * c.disc.sectorSize, 11);
    WriteAll(build.image, image);
    WriteAll(build.leadin, filetest::Pattern(32768, 12));
    ASSERT_EQ(MakeMIDPremaster(build.arg), 0);

    tapetest::TapeOutputRig rig(build.folder.Path(), c.type, build.arg.GetDumpListPath(),
                                build.arg.GetDiscInfoPath());
    MOlvaneApp app(rig.arg);
    MessageLog log;
    const bool written = app.DumpToTape();
    // The compare runs only after a successful write; on failure the collected messages are
    // printed with the result.
    EXPECT_TRUE(written && app.CompareTape()) << ::testing::PrintToString(log.messages);
    // Keeps three SCSI tape commands from the drive's log: 01 rewind, 0A write and 10 write file
    // marks. Reads and status commands are dropped, so the positions checked below refer to these
    // three alone.
    std::vector<uint8_t> moves;
    for (const auto& e : rig.set.GetLog())
      if (e.cdb[0] == 0x01 || e.cdb[0] == 0x0A || e.cdb[0] == 0x10) moves.push_back(e.cdb[0]);
    // The shortest sound sequence is rewind, write, file mark, rewind. The assertion also protects
    // front, back and the size - 2 index from a list that is too short.
    ASSERT_GE(moves.size(), 4u);
    EXPECT_EQ(moves.front(), 0x01);
    EXPECT_EQ(moves.back(), 0x01);
    EXPECT_EQ(moves[moves.size() - 2], 0x10);
    // Together with the check before it, this places the single file mark directly ahead of the
    // last rewind, with no write after it.
    EXPECT_EQ(std::count(moves.begin(), moves.end(), 0x10), 1);

    EXPECT_EQ(
        tapetest::JudgeMedium(build.DumpList(), rig.medium, build.folder.Path(), c.disc.sectorSize, false),
        1);
    const std::vector<std::string> files = tapetest::TapeFiles(ReadAll(rig.medium));
    // The one file mark splits the medium into two: the data before it and an empty file after it.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_TRUE(files[1].empty());
    // A lower bound: the track end when one is set, otherwise the whole disc, at 2048 bytes a
    // sector. For the dual layer that is 608 * 2048 = 1,245,184 bytes. The tape file must be
    // larger, since it also holds the descriptor and the lead-in.
    EXPECT_GT(files[0].size(),
              static_cast<size_t>(c.disc.trackEnd > 0 ? c.disc.trackEnd : c.disc.sectors) * 2048);
  }
}

}  // namespace
