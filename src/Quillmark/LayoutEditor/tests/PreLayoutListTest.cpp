// The pre-layout file list by format kind over small lists written here,
// its bytes judged by head, tail and iconv; the "Can't open" question for
// a missing list; and the settings' refusal of a directory too long.
#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "InputFileListFormat.h"
#include "LayoutSettings.h"
#include "LayoutThread.h"
#include "ListJudges.h"
#include "OutsideJudge.h"
#include "ScriptedAnswerer.h"
#include "SectoristParams.h"

namespace {

using FormatLines = std::vector<std::string>;

// The header goes in as 8-bit bytes ahead of the UTF-16LE lines; left empty, the text starts at
// byte 0 as in a version-100 list.
std::string Utf16Lines(const FormatLines& lines, const std::string& header = "") {
  std::string bytes = header;
  for (const std::string& line : lines)
    InputFileList::AppendUtf16le(bytes, MString::FromUtf8(line + "\n").view());
  return bytes;
}

const auto FileLine = layouttest::EntryText;

// One build and the list it must give: two root lines for the folder in root, then body. The name
// of the PC folder is given with and without its last separator on purpose.
struct ListCase {
  const char* name;
  uint32_t kind;
  bool jacket;
  bool oldFsList;        // version 100: no header line
  std::string pcFolder;  // below the test folder
  std::string root;      // the root lines' folder, below the test folder ("" none)
  FormatLines body;      // after the root lines
};

TEST(PreLayoutList, FormatKinds) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/iconv"), "iconv");
  filetest::TempFolder folder;
  const std::string t = folder.Path();
  const FormatLines generated = {FileLine('d', t + "/dvd/VIDEO_TS", "\\VIDEO_TS"),
                                 FileLine('f', t + "/dvd/VIDEO_TS/VIDEO_TS.IFO", "\\VIDEO_TS\\VIDEO_TS.IFO")};
  const FormatLines jacket = {FileLine('f', t + "/J.JPG", "\\JACKET_P\\J00___5L.MP2")};
  const FormatLines pc = {FileLine('f', t + "/pc/setup.exe", "\\setup.exe")};
  FormatLines enhanced = generated;
  enhanced.insert(enhanced.end(), jacket.begin(), jacket.end());
  enhanced.insert(enhanced.end(), pc.begin(), pc.end());
  FormatLines withJacket = generated;
  withJacket.insert(withJacket.end(), jacket.begin(), jacket.end());
  // This list has no header, so its first line is an ordinary one and must come through to the
  // output; taking it for a header would lose it.
  FormatLines oldWhole = {"# an old list's first line"};
  oldWhole.insert(oldWhole.end(), generated.begin(), generated.end());
  // An Enhanced DVD joins all three sources in the order generated, jacket, PC. For DVD-ROM
  // without the last separator the root lines name the folder above, the test folder itself, since
  // the path is cut at its last separator.
  const ListCase cases[] = {
      {"DVD-Video without jacket pictures", 0, false, false, "", "/dvd", generated},
      {"DVD-Video with jacket pictures", 0, true, false, "", "/dvd", withJacket},
      {"version-100 fslist.lst copied whole", 0, false, true, "", "/dvd", oldWhole},
      {"DVD-ROM, PC folder with its separator", 1, false, false, "/pc/", "/pc", pc},
      {"DVD-ROM, PC folder without it", 1, false, false, "/pc", "", pc},
      {"Enhanced DVD", 2, true, false, "/pc/", "/dvd", enhanced},
      {"unknown kind", 7, true, false, "/pc/", "", {}},
  };
  // The jacket list has no header and the PC list has one. Both serve every case, while fslist.lst
  // is written anew for each.
  filetest::WriteAll(folder.File("jacket_fslist.lst"), Utf16Lines(jacket));
  filetest::WriteAll(folder.File("input_fslist.lst"), Utf16Lines(pc, InputFileList::kHeader));
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    filetest::WriteAll(folder.File("fslist.lst"),
                       c.oldFsList ? Utf16Lines(oldWhole) : Utf16Lines(generated, "# DVD_FSLIST 0200\n"));
    SLayoutSettings settings;
    settings.formatKind = c.kind;
    settings.jacketPictures = c.jacket;
    // The target directory ends in a slash here and has none in the next test; file names are
    // joined to it properly in both.
    ASSERT_TRUE(settings.SetTargetDirectory(MString::FromUtf8(t + "/")));
    ASSERT_TRUE(settings.SetDvdRootDirectory(MString::FromUtf8(t + "/dvd")));
    auto* layout = new SectoristParams;
    layout->m_secondFolder = MString::FromUtf8(t + c.pcFolder);
    CLayoutThread build(settings, nullptr, layout, nullptr, nullptr);
    EXPECT_EQ(build.WritePreLayoutList(), 0);
    const std::string list = folder.File("format_fslist.lst");
    EXPECT_EQ(layouttest::CommandOutput("head -c 25 " + layouttest::ShellQuoted(list)),
              "# DVD_FORMAT_FSLIST 0200\n");
    // This header is one byte longer than that of an input list, 25 against 24, so the UTF-16 text
    // starts at byte 26.
    const FormatLines lines = layouttest::IconvLinesFrom(list, 26);
    FormatLines expected;
    // An unknown kind still returns 0 and leaves a list of nothing but the header, so neither root
    // lines nor body are expected.
    if (c.kind <= 2) {
      const std::string root = c.root.empty() && c.kind == 1 ? t : t + c.root;
      expected = {"d    \"" + root + "\\.\"    \"\\.\"   0  0000000000000000  ",
                  "d    \"" + root + "\\..\"    \"\\..\"   0  0000000000000000  "};
    }
    expected.insert(expected.end(), c.body.begin(), c.body.end());
    EXPECT_EQ(lines, expected);
  }
}

TEST(PreLayoutList, MissingListIsTold) {
  filetest::TempFolder folder;
  // No list exists in the folder at all, so each kind names the first one it needs. Kind 2 would
  // also lack the PC list, but it stops at fslist.lst.
  const struct {
    uint32_t kind;
    const char* missing;
  } cases[] = {{0, "fslist.lst"}, {1, "input_fslist.lst"}, {2, "fslist.lst"}};
  for (const auto& c : cases) {
    SLayoutSettings settings;
    settings.formatKind = c.kind;
    ASSERT_TRUE(settings.SetTargetDirectory(MString::FromUtf8(folder.Path())));
    CLayoutThread build(settings, nullptr, new SectoristParams, nullptr, nullptr);
    ScriptedAnswerer answerer;
    EXPECT_EQ(build.WritePreLayoutList(), -1);
    // Exactly one question may be asked, and the check also guards the index below. The answerer
    // is made anew for each case, so nothing carries over.
    ASSERT_EQ(answerer.asked.size(), 1u);
    EXPECT_EQ(answerer.asked[0].text.ToUtf8(), "Can't open \"" + folder.File(c.missing) + "\"");
  }
}

TEST(PreLayoutList, SettingsRefuseADirectoryTooLong) {
  SLayoutSettings settings;
  ASSERT_TRUE(settings.SetTargetDirectory(MString(u"/short")));
  // A directory may have 1023 characters, as the terminator takes the last of 1024 places. The
  // refused text of 1024 must leave the earlier value whole and not cut or partly overwritten.
  EXPECT_FALSE(settings.SetTargetDirectory(MString(std::u16string(1024, u'a'))));
  EXPECT_EQ(MString(settings.targetDirectory).ToUtf8(), "/short");
  EXPECT_TRUE(settings.SetDvdRootDirectory(MString(std::u16string(1023, u'a'))));
  EXPECT_EQ(settings.dvdRootDirectory[1023], u'\0');
}

}  // namespace
