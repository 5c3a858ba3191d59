// Copying a VOB set's units into the VIDEO_TS files: the split below
// 1 GiB, the bytes, the layer marker, the file-system list lines and a
// cancelled copy.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "VobSet.h"

namespace {

using gentest::Row;

// The ASCII text of the file-system list lines written to a memory file.
std::string ListText(const C_FsList& list) {
  const std::string& bytes = static_cast<const gentest::MemoryFile*>(list.file.get())->bytes;
  std::string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back(bytes[i]);
  return text;
}

struct VobCopyTest : ::testing::Test {
  filetest::TempFolder folder;
  CGenFilesRun run;
  C_VobSet set{"vts01_title"};
  const int isTitle = 1;

  void SetUp() override {
    set.SetRun(&run);
    run.fsList.SetFile(std::make_unique<gentest::MemoryFile>());
    run.fsList.flags = 2;
    ASSERT_EQ(::mkdir(folder.File("VIDEO_TS").c_str(), 0700), 0);
  }

  // A sparse source of sectors sectors with the unit's number at the
  // start of every unit of unitSectors sectors.
  void MakeSource(const std::string& name, int sectors, int unitSectors, int firstUnit) {
    const int fd = ::open(folder.File(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(sectors) * 2048), 0);
    for (int unit = 0; unit < sectors / unitSectors; ++unit) {
      const std::string mark = "unit " + std::to_string(firstUnit + unit);
      ASSERT_EQ(::pwrite(fd, mark.data(), mark.size(), static_cast<off_t>(unit) * unitSectors * 2048),
                static_cast<ssize_t>(mark.size()));
    }
    ::close(fd);
    set.AddVobFile(folder.File(name));
  }

  // One out list of units units of unitSectors sectors, scenes by unit.
  void ReadUnits(int units, int unitSectors, const std::vector<std::string>& scenes) {
    std::string text = gentest::kHeader;
    for (int i = 0; i < units; ++i) {
      text += Row("VOBU", i + 1, i * unitSectors, (i + 1) * unitSectors - 1, "CEL", 1,
                  1 + i * static_cast<int>(scenes.size()) / units, scenes[i * scenes.size() / units]);
    }
    filetest::WriteAll(folder.File("out.lst"), text);
    int first = 0, last = 0;
    ASSERT_EQ(set.ReadOutList(folder.File("out.lst"), &first, &last), 0);
  }

  std::string Dir() const { return folder.File("VIDEO_TS"); }
};

// Compares the concatenation of two file lists piece by piece.
bool SameBytes(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  auto open = [](const std::vector<std::string>& paths) {
    std::vector<int> fds;
    for (const std::string& p : paths) fds.push_back(::open(p.c_str(), O_RDONLY));
    return fds;
  };
  std::vector<int> fa = open(a), fb = open(b);
  size_t ia = 0, ib = 0;
  std::vector<char> ba(1 << 20), bb(1 << 20);
  size_t na = 0, nb = 0, pa = 0, pb = 0;
  bool same = true;
  for (;;) {
    if (pa == na && ia < fa.size()) {
      const ssize_t got = ::read(fa[ia], ba.data(), ba.size());
      if (got <= 0) {
        ++ia;
        continue;
      }
      na = static_cast<size_t>(got);
      pa = 0;
    }
    if (pb == nb && ib < fb.size()) {
      const ssize_t got = ::read(fb[ib], bb.data(), bb.size());
      if (got <= 0) {
        ++ib;
        continue;
      }
      nb = static_cast<size_t>(got);
      pb = 0;
    }
    const size_t n = std::min(na - pa, nb - pb);
    if (n == 0) {
      same = (pa == na && ia >= fa.size()) && (pb == nb && ib >= fb.size());
      break;
    }
    if (std::memcmp(ba.data() + pa, bb.data() + pb, n) != 0) {
      same = false;
      break;
    }
    pa += n;
    pb += n;
  }
  for (int fd : fa) ::close(fd);
  for (int fd : fb) ::close(fd);
  return same;
}

// Fifteen units of 40000 sectors split as the limit splits them: the
// first 13 in the first file, the last 2 in the second, each unit's mark
// at its start.
void ExpectUnitMarks(const std::string& first, const std::string& second) {
  for (int unit = 0; unit < 15; ++unit) {
    const int fd = ::open((unit < 13 ? first : second).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const std::string mark = "unit " + std::to_string(unit);
    std::string got(mark.size() + 1, '?');
    const off_t at = static_cast<off_t>(unit < 13 ? unit : unit - 13) * 40000 * 2048;
    EXPECT_EQ(::pread(fd, got.data(), got.size(), at), static_cast<ssize_t>(got.size()));
    ::close(fd);
    EXPECT_EQ(got, mark + '\0') << unit;
  }
}

TEST_F(VobCopyTest, SplitsATitleSetBelowOneGibibyte) {
  // Units of 40000 sectors: 13 of them fit below the limit.
  MakeSource("a.vob", 200000, 40000, 0);
  MakeSource("b.vob", 200000, 40000, 5);
  MakeSource("c.vob", 200000, 40000, 10);
  ReadUnits(15, 40000, {"s"});
  filetest::ProgressLog progress;
  EXPECT_EQ(set.WriteVobFiles(Dir(), "VTS_01_%d.VOB", &isTitle, "0000000000000000", ""), 600000);
  EXPECT_EQ(set.GetFilesWritten(), 2);
  EXPECT_EQ(filetest::SizeOf(folder.File("VIDEO_TS/VTS_01_1.VOB")), 520000LL * 2048);
  EXPECT_EQ(filetest::SizeOf(folder.File("VIDEO_TS/VTS_01_2.VOB")), 80000LL * 2048);
  EXPECT_FALSE(filetest::Exists(folder.File("VIDEO_TS/VTS_01_3.VOB")));
  EXPECT_EQ(progress.Total(), 600000LL * 2048);
  // Every unit's mark where the split puts it (the bytes between are
  // compared piece by piece in CopiesUnitsLargerThanOnePiece).
  ExpectUnitMarks(folder.File("VIDEO_TS/VTS_01_1.VOB"), folder.File("VIDEO_TS/VTS_01_2.VOB"));
  EXPECT_EQ(ListText(run.fsList),
            "f    \"./VIDEO_TS/VTS_01_1.VOB\"    \"\\VIDEO_TS\\VTS_01_1.VOB\"   1  0000000000000000  \n"
            "f    \"./VIDEO_TS/VTS_01_2.VOB\"    \"\\VIDEO_TS\\VTS_01_2.VOB\"   1  0000000000000000  \n");
}

// Units of the given sizes from zero-filled sources, one scene each (s1 ...).
void ReadSizedUnits(C_VobSet& set, const filetest::TempFolder& folder, const std::vector<int>& sizes) {
  std::string text;
  int at = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    const std::string name = "u" + std::to_string(i) + ".vob";
    const int fd = ::open(folder.File(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(sizes[i]) * 2048), 0);
    ::close(fd);
    set.AddVobFile(folder.File(name));
    text += Row("VOBU", static_cast<int>(i) + 1, at, at + sizes[i] - 1, "CEL", 1, static_cast<int>(i) + 1,
                "s" + std::to_string(i + 1));
    at += sizes[i];
  }
  filetest::WriteAll(folder.File("sized.lst"), text);
  int first = 0, last = 0;
  ASSERT_EQ(set.ReadOutList(folder.File("sized.lst"), &first, &last), 0);
}

std::string Lines(const char* format, const std::vector<std::string>& extras) {
  std::string expected;
  for (size_t f = 0; f < extras.size(); ++f) {
    const std::string name = GenFormat(format, static_cast<int>(f) + 1);
    expected += "f    \"./VIDEO_TS/" + name + "\"    \"\\VIDEO_TS\\" + name + "\"   1  0000000000000000  " +
                extras[f] + "\n";
  }
  return expected;
}

TEST_F(VobCopyTest, LayerMarkerInOneFile) {
  struct Case {
    std::string scene;
    std::string extra;
  };
  const Case cases[] = {{"s1", ":0"}, {"s3", ":30"}, {"never", ""}, {"", ""}};
  for (const Case& c : cases) {
    C_VobSet small{"vts02_title"};
    small.SetRun(&run);
    run.fsList.SetFile(std::make_unique<gentest::MemoryFile>());
    ReadSizedUnits(small, folder, {10, 20, 30});
    filetest::MessageLog messages;
    EXPECT_EQ(small.WriteVobFiles(Dir(), "VTS_02_%d.VOB", &isTitle, "0000000000000000", c.scene), 60);
    EXPECT_EQ(ListText(run.fsList), Lines("VTS_02_%d.VOB", {c.extra})) << c.scene;
    if (c.scene == "s3") {
      EXPECT_EQ(messages.messages,
                std::vector<std::string>{"I:Layer1 starts at 30 sectors in VTS_02_1.VOB. [scene:s3]"});
    }
  }
}

TEST_F(VobCopyTest, ThreeFilesWithTheLayerAtAFilesFirstUnit) {
  // The smallest set that makes three files: 1, 524287 and 1 sectors.
  ReadSizedUnits(set, folder, {1, 524287, 1});
  EXPECT_EQ(set.WriteVobFiles(Dir(), "VTS_01_%d.VOB", &isTitle, "0000000000000000", "s3"), 524289);
  EXPECT_EQ(set.GetFilesWritten(), 3);
  EXPECT_EQ(ListText(run.fsList), Lines("VTS_01_%d.VOB", {"", "", ":0"}));
  // The zero-filled middle unit stays a hole in the copy.
  EXPECT_EQ(filetest::SizeOf(folder.File("VIDEO_TS/VTS_01_2.VOB")), 524287LL * 2048);
  struct stat status {};
  ASSERT_EQ(::stat(folder.File("VIDEO_TS/VTS_01_2.VOB").c_str(), &status), 0);
  EXPECT_LT(status.st_blocks, 2048);
}

// A unit is copied in pieces: data on either side of a piece's edge, at
// the unit's last byte, and sources that end before the out list does.
TEST_F(VobCopyTest, CopiesUnitsLargerThanOnePiece) {
  const int fd = ::open(folder.File("a.vob").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const off_t size = 7000LL * 2048 + 100;  // ends inside the last unit's sector
  ASSERT_EQ(::ftruncate(fd, size), 0);
  for (const off_t at : {off_t{0}, off_t{(4 << 20) - 1}, off_t{4 << 20}, off_t{5000LL * 2048 - 1},
                         off_t{5000LL * 2048 + 3}, size - 1}) {
    const char mark = static_cast<char>(0x40 + at % 50);
    ASSERT_EQ(::pwrite(fd, &mark, 1, at), 1);
  }
  ::close(fd);
  set.AddVobFile(folder.File("a.vob"));
  // Two units of 5000 sectors; the second is cut short by the source.
  ReadUnits(2, 5000, {"s"});
  filetest::ProgressLog progress;
  EXPECT_EQ(set.WriteVobFiles(Dir(), "VTS_01_%d.VOB", &isTitle, "", ""), 7001);
  EXPECT_EQ(progress.Total(), static_cast<long long>(size));
  EXPECT_EQ(filetest::SizeOf(folder.File("VIDEO_TS/VTS_01_1.VOB")), static_cast<long long>(size));
  EXPECT_TRUE(SameBytes({folder.File("a.vob")}, {folder.File("VIDEO_TS/VTS_01_1.VOB")}));
}

TEST_F(VobCopyTest, CancelLeavesThePartialFile) {
  // Two sources: copied unit by unit.
  MakeSource("a.vob", 20, 10, 0);
  MakeSource("b.vob", 10, 10, 2);
  ReadUnits(3, 10, {"s"});
  std::atomic<bool> stop{false};
  set.SetStopFlagPtr(&stop);
  filetest::ProgressLog progress;
  progress.onAdvance = [&] { stop = true; };
  filetest::MessageLog messages;
  EXPECT_EQ(set.WriteVobFiles(Dir(), "VTS_01_%d.VOB", &isTitle, "", ""), C_VobSet::kCancelled);
  EXPECT_EQ(messages.messages, std::vector<std::string>{"I:Cancel accepted"});
  EXPECT_EQ(filetest::SizeOf(folder.File("VIDEO_TS/VTS_01_1.VOB")), 10 * 2048);
}

// The disc's VOB is its one multiplexed file unchanged only when the units
// run from sector 0 to the file's end: that file is then placed (a hard
// link here, one file system) over any earlier output, not written again.
TEST_F(VobCopyTest, OneWholeSourceIsPlacedNotCopied) {
  struct Case {
    const char* source;
    int sourceSectors;
    bool placed;
  };
  const Case cases[] = {{"whole.vob", 30, true}, {"longer.vob", 40, false}};
  const std::string target = folder.File("VIDEO_TS/VTS_01_1.VOB");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    C_VobSet one{"vts01_title"};
    one.SetRun(&run);
    const std::string source = folder.File(c.source);
    filetest::WriteAll(source, filetest::Pattern(static_cast<size_t>(c.sourceSectors) * 2048, 5));
    one.AddVobFile(source);
    std::string rows = gentest::kHeader;
    for (int i = 0; i < 3; ++i) rows += Row("VOBU", i + 1, i * 10, i * 10 + 9, "CEL", 1, 1, "s");
    filetest::WriteAll(folder.File("whole.lst"), rows);
    int first = 0, last = 0;
    ASSERT_EQ(one.ReadOutList(folder.File("whole.lst"), &first, &last), 0);
    filetest::WriteAll(target, "an earlier disc's VOB");
    filetest::ProgressLog progress;
    EXPECT_EQ(one.WriteVobFiles(Dir(), "VTS_01_%d.VOB", &isTitle, "", ""), 30);
    EXPECT_EQ(progress.Total(), 30 * 2048);
    EXPECT_TRUE(filetest::ReadAll(target) == filetest::ReadAll(source).substr(0, 30 * 2048));
    struct stat a {
    }, b{};
    ASSERT_EQ(::stat(source.c_str(), &a), 0);
    ASSERT_EQ(::stat(target.c_str(), &b), 0);
    EXPECT_EQ(a.st_ino == b.st_ino, c.placed);
  }
}

// A title multiplexed in parts (listed in an info file) whose parts are
// exactly the files the split makes: each part is placed as its file (a
// hard link), nothing copied. Parts split elsewhere are copied, into files
// of their own even where an earlier disc's file is a link.
TEST_F(VobCopyTest, PartsOfTheSplitArePlacedEachAsItsFile) {
  struct Case {
    const char* name;
    std::vector<int> parts;  // sectors of each part, units of 40000
    bool placed;
  };
  const Case cases[] = {{"parts as the split", {520000, 80000}, true},
                        {"parts elsewhere", {480000, 120000}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    C_VobSet parted{"vts01_title"};
    parted.SetRun(&run);
    run.fsList.SetFile(std::make_unique<gentest::MemoryFile>());
    std::string list = "# Quillmark c_files \r\n";
    std::vector<std::string> partPaths;
    int firstUnit = 0;
    for (size_t k = 0; k < c.parts.size(); ++k) {
      const std::string name = "title.vob.cfx." + std::to_string(k);
      const int fd = ::open(folder.File(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(c.parts[k]) * 2048), 0);
      for (int unit = 0; unit < c.parts[k] / 40000; ++unit) {
        const std::string mark = "unit " + std::to_string(firstUnit + unit);
        ASSERT_EQ(::pwrite(fd, mark.data(), mark.size(), static_cast<off_t>(unit) * 40000 * 2048),
                  static_cast<ssize_t>(mark.size()));
      }
      firstUnit += c.parts[k] / 40000;
      ::close(fd);
      partPaths.push_back(folder.File(name));
      list += folder.File(name) + "\r\n";
    }
    filetest::WriteAll(folder.File("title.vob"), list);
    parted.AddVobFile(folder.File("title.vob"));
    std::string rows = gentest::kHeader;
    for (int i = 0; i < 15; ++i) rows += Row("VOBU", i + 1, i * 40000, (i + 1) * 40000 - 1, "CEL", 1, 1, "s");
    filetest::WriteAll(folder.File("parts.lst"), rows);
    int first = 0, last = 0;
    ASSERT_EQ(parted.ReadOutList(folder.File("parts.lst"), &first, &last), 0);
    // An earlier disc's first file, a link to a multiplexed file of its own.
    const std::string earlier = folder.File("earlier.vob");
    filetest::WriteAll(earlier, "an earlier disc's VOB");
    const std::string target1 = folder.File("VIDEO_TS/VTS_01_1.VOB");
    const std::string target2 = folder.File("VIDEO_TS/VTS_01_2.VOB");
    ::unlink(target1.c_str());
    ASSERT_EQ(::link(earlier.c_str(), target1.c_str()), 0);
    filetest::ProgressLog progress;
    EXPECT_EQ(parted.WriteVobFiles(Dir(), "VTS_01_%d.VOB", &isTitle, "0000000000000000", ""), 600000);
    EXPECT_EQ(parted.GetFilesWritten(), 2);
    EXPECT_EQ(progress.Total(), 600000LL * 2048);
    EXPECT_EQ(filetest::ReadAll(earlier), "an earlier disc's VOB");
    EXPECT_EQ(filetest::SizeOf(target1), 520000LL * 2048);
    EXPECT_EQ(filetest::SizeOf(target2), 80000LL * 2048);
    ExpectUnitMarks(target1, target2);
    for (size_t k = 0; k < 2; ++k) {
      struct stat a {
      }, b{};
      ASSERT_EQ(::stat(partPaths[k].c_str(), &a), 0);
      ASSERT_EQ(::stat((k == 0 ? target1 : target2).c_str(), &b), 0);
      EXPECT_EQ(a.st_ino == b.st_ino, c.placed) << k;
    }
    EXPECT_EQ(ListText(run.fsList),
              "f    \"./VIDEO_TS/VTS_01_1.VOB\"    \"\\VIDEO_TS\\VTS_01_1.VOB\"   1  0000000000000000  \n"
              "f    \"./VIDEO_TS/VTS_01_2.VOB\"    \"\\VIDEO_TS\\VTS_01_2.VOB\"   1  0000000000000000  \n");
    ::unlink(target1.c_str());
    ::unlink(target2.c_str());
  }
}

TEST_F(VobCopyTest, MissingSourcesAndBadOutputs) {
  filetest::MessageLog messages;
  EXPECT_EQ(set.WriteVobFiles(Dir(), "VTS_01_%d.VOB", &isTitle, "", ""), 0);
  EXPECT_TRUE(messages.messages.empty());
  set.AddVobFile(folder.File("missing.vob"));
  ReadUnits(1, 10, {"s"});
  EXPECT_LT(set.WriteVobFiles(Dir(), "VTS_01_%d.VOB", &isTitle, "", ""), 0);
  EXPECT_EQ(messages.messages, std::vector<std::string>{"E:Open failed while reading VOB. (Title)"});
  C_VobSet other{"x"};
  other.SetRun(&run);
  MakeSource("a.vob", 10, 10, 0);
  const int menu = 0;
  messages.messages.clear();
  other.AddVobFile(folder.File("a.vob"));
  filetest::WriteAll(folder.File("o.lst"), Row("VOBU", 1, 0, 9, "CEL", 1, 1, "s"));
  int first = 0, last = 0;
  ASSERT_EQ(other.ReadOutList(folder.File("o.lst"), &first, &last), 0);
  EXPECT_LT(other.WriteVobFiles(folder.File("nofolder"), "VIDEO_TS.VOB%d", &menu, "", ""), 0);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_NE(messages.messages[0].find("Open failed while writing VOB. (Language)"), std::string::npos);
  // A file-system list that cannot take the entry stops the copy.
  auto failing = std::make_unique<gentest::MemoryFile>();
  failing->failAt = 1;
  run.fsList.SetFile(std::move(failing));
  EXPECT_EQ(other.WriteVobFiles(Dir(), "VIDEO_TS_%d.VOB", &menu, "", ""), -1);
}

}  // namespace
