// Tests of the settings store (judged by Python's configparser), the
// settings file form, the standard folders and the version holder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Duration.h"
#include "FileTestSupport.h"
#include "IniFile.h"
#include "QuillmarkProfile.h"
#include "VersionControl.h"

namespace {

using filetest::Exists;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

std::string U8(const MString& text) { return text.ToUtf8(); }
MString W(const std::string& text) { return MString::FromUtf8(text); }

bool IsFolder(const std::string& path) {
  // A missing path and a plain file both answer false.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Every test runs with its own home and configuration folders and an
// executable inside the temporary folder.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mTemp.Valid());
    // The old values have to be saved before the setenv calls below replace them.
    Remember("HOME");
    Remember("XDG_CONFIG_HOME");
    ::mkdir(mTemp.File("home").c_str(), 0700);
    ::mkdir(mTemp.File("app").c_str(), 0700);
    ::setenv("HOME", mTemp.File("home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", mTemp.File("config").c_str(), 1);
    // No such program is created. The path alone supplies the program folder "app/" and the name
    // "qmtool" for the settings file.
    CQuillmarkDirectories::SetExecutablePath(W(mTemp.File("app/qmtool")));
  }
  void TearDown() override {
    // Profile and executable path are static state, so they are reset here; otherwise they would
    // still refer to this test's temporary folder.
    CQuillmarkProfile::SetProfilePath(nullptr);
    CQuillmarkDirectories::SetExecutablePath(nullptr);
    for (const auto& [name, value] : mSaved) {
      // A variable that was not set at all is removed again, which differs from setting it to an
      // empty value.
      if (value.has_value()) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  void Remember(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // The value is copied at once, because a later setenv may invalidate the pointer getenv
    // returned.
    mSaved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  // The argument must begin with a slash, since it is appended directly to "home".
  std::string Home(const std::string& rest) const { return mTemp.File("home" + rest); }

  TempFolder mTemp;
  std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

struct Setting {
  std::string section, key, value;
};

// Reads the file with Python's configparser and checks that it holds
// exactly these settings; the checker's complaints, empty when all agree.
std::string JudgeWithConfigParser(const std::string& path, const std::vector<Setting>& expected) {
  // The raw parser does not expand percent signs, which matters for a value containing "%s".
  // Setting optionxform to str keeps the case of the keys, and strict mode rejects a repeated
  // section or key. The arguments after the path are read in threes as section, key and value.
  static const char* const kScript = R"(
import configparser, sys
cp = configparser.RawConfigParser(delimiters=('=',), comment_prefixes=(';', '#'), strict=True)
cp.optionxform = str
with open(sys.argv[1], encoding='utf-8') as f:
    cp.read_file(f)
args = sys.argv[2:]
want = {}
for i in range(0, len(args), 3):
    want.setdefault(args[i], {})[args[i + 1]] = args[i + 2]
got = {s: dict(cp[s]) for s in cp.sections()}
if got != want:
    print('configparser read', got, 'expected', want)
)";
  std::vector<std::string> argv = {"/usr/bin/python3", "-c", kScript, path};
  for (const Setting& s : expected) argv.insert(argv.end(), {s.section, s.key, s.value});
  // Starting at -1 makes a run that sets no status count as failed.
  int status = -1;
  std::string output = filetest::RunAndCapture(argv, &status);
  // A failing script might print nothing, and an empty result means agreement, so the exit status
  // is added to the text.
  if (status != 0) output += " (exit status " + std::to_string(status) + ")";
  return output;
}

TEST_F(ProfileTest, SettingsRoundTripAndReadWithConfigParser) {
  CQuillmarkProfile::SetAppProfile();
  // The program name appears twice, as the folder under the configuration folder and as the file's
  // own name.
  const std::string path = mTemp.File("config/qmtool/qmtool.ini");
  EXPECT_EQ(U8(CQuillmarkProfile::GetProfilePath()), path);
  EXPECT_FALSE(Exists(path));  // nothing written yet

  const std::vector<std::pair<std::string, int32_t>> integers = {
      {"Zero", 0}, {"Negative", -5}, {"Largest", INT32_MAX}, {"Smallest", INT32_MIN}};
  for (const auto& [key, value] : integers) {
    EXPECT_TRUE(CQuillmarkProfile::WriteProfileInt(u"Preference", W(key), value));
  }
  // The second value mixes non-ASCII text with a percent sign, a semicolon, a hash and an equals
  // sign, which must come back as plain text and not as syntax.
  const std::vector<Setting> texts = {
      {"QUILLMARK", "Scenario Directory", mTemp.File("home/My Scenarios/")},
      {"Scenario Editor", "Last Name", "Café – 日本 %s;#x=y"},
      {"Scenario Editor", "Empty", ""},
  };
  for (const Setting& s : texts) {
    EXPECT_TRUE(CQuillmarkProfile::WriteProfileStringW(W(s.section), W(s.key), W(s.value)));
  }
  // Rewriting a key keeps one line; names are compared ignoring case.
  EXPECT_TRUE(CQuillmarkProfile::WriteProfileInt(u"preference", u"ZERO", 0));

  // Read back from the file itself.
  CQuillmarkProfile::SetProfilePath(W(path));
  for (const auto& [key, value] : integers) {
    // The default 77 differs from each stored number, so an entry that was not found cannot pass
    // unnoticed.
    EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Preference", W(key), 77), value) << key;
  }
  for (const Setting& s : texts) {
    EXPECT_EQ(U8(CQuillmarkProfile::GetProfileStringW(W(s.section), W(s.key), u"?")), s.value);
  }
  EXPECT_EQ(U8(CQuillmarkProfile::GetProfileStringW(u"Nowhere", u"Key", u"default")), "default");
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Preference", u"Missing", 12), 12);

  std::vector<Setting> all = texts;
  // The expected section and keys keep their first spelling. The rewrite under "preference" and
  // "ZERO" must therefore neither rename the entry nor add a second one.
  for (const auto& [key, value] : integers) all.push_back({"Preference", key, std::to_string(value)});
  EXPECT_EQ(JudgeWithConfigParser(path, all), "");
}

TEST_F(ProfileTest, RefusedNamesAndTextsLeaveTheFileAlone) {
  const std::string path = mTemp.File("settings.ini");
  CQuillmarkProfile::SetProfilePath(W(path));
  ASSERT_TRUE(CQuillmarkProfile::WriteProfileStringW(u"Good", u"Key", u"value"));
  const std::string before = ReadAll(path);
  struct Case {
    const char16_t* section;
    const char16_t* key;
    const char16_t* text;
  };
  // Each row would damage the line form of the file. A line break splits the value, "]" ends the
  // section header early, "=" ends the key early, a key starting with "[" or ";" reads as a header
  // or comment, and outer blanks around a key would be lost. Empty or null names and null texts
  // are refused too.
  const Case refused[] = {
      {u"Good", u"Key", u"two\nlines"}, {u"Good", u"Key", u"cr\r"},
      {u"Bad]", u"Key", u"v"},          {u"", u"Key", u"v"},
      {u"Good", u"a=b", u"v"},          {u"Good", u"[x", u"v"},
      {u"Good", u" padded", u"v"},      {u"Good", u"", u"v"},
      {nullptr, u"Key", u"v"},          {u"Good", u"Key", nullptr},
      {u"Good", u";note", u"v"},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(CQuillmarkProfile::WriteProfileStringW(c.section, c.key, c.text));
  }
  // Comparing the bytes shows that a refused write does not even rewrite the file with the same
  // settings.
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(U8(CQuillmarkProfile::GetProfileStringW(u"Good", u"Key", u"")), "value");

  // A settings file that cannot be read is never replaced.
  const std::string unreadable = mTemp.File("folder.ini");
  ::mkdir(unreadable.c_str(), 0700);
  CQuillmarkProfile::SetProfilePath(W(unreadable));
  // Reading from a path that is really a folder gives the default, while the write below must
  // report failure.
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"Good", u"Key", 5), 5);
  EXPECT_FALSE(CQuillmarkProfile::WriteProfileInt(u"Good", u"Key", 1));
  EXPECT_TRUE(IsFolder(unreadable));
}

TEST_F(ProfileTest, IntegersReadLikeTheirText) {
  CQuillmarkProfile::SetProfilePath(nullptr);  // in memory only
  // Leading blanks and a sign are accepted, then digits up to the first other character, so "1,5"
  // gives 1. Without a digit the default 99 is returned. Numbers out of range are held at the
  // limits: 99999999999 becomes 2147483647.
  const std::vector<std::pair<const char16_t*, int32_t>> cases = {
      {u"42", 42},
      {u"  -7", -7},
      {u"+3", 3},
      {u"12abc", 12},
      {u"abc", 99},
      {u"", 99},
      {u"-", 99},
      {u"1,5", 1},
      {u"99999999999", INT32_MAX},
      {u"-99999999999999999999999", INT32_MIN},
  };
  for (const auto& [text, value] : cases) {
    ASSERT_TRUE(CQuillmarkProfile::WriteProfileStringW(u"S", u"K", text));
    EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"S", u"K", 99), value) << U8(text);
  }
  EXPECT_EQ(CQuillmarkProfile::GetProfilePath(), MString());
}

TEST_F(ProfileTest, HandWrittenFilesKeepTheirCommentsAndOrder) {
  const std::string path = mTemp.File("hand.ini");
  // The byte E9 followed by a line end is not valid UTF-8, so the text falls back to the Windows
  // code page and reads as "café".
  WriteAll(path,
           "; settings\r\n[First]\r\nA = 1\r\n\r\n[Second]\r\n# note\r\nName=  \"  spaced  \"  \r\n"
           "Latin=caf\xE9\r\n");
  CQuillmarkProfile::SetProfilePath(W(path));
  EXPECT_EQ(CQuillmarkProfile::GetProfileIntW(u"first", u"a", 0), 1);
  // Blanks outside the quotes are dropped and those inside are kept; the quotes themselves are not
  // part of the value.
  EXPECT_EQ(U8(CQuillmarkProfile::GetProfileStringW(u"Second", u"Name", u"")), "  spaced  ");
  EXPECT_EQ(U8(CQuillmarkProfile::GetProfileStringW(u"Second", u"Latin", u"")), "café");
  EXPECT_TRUE(CQuillmarkProfile::WriteProfileInt(u"First", u"B", 2));
  EXPECT_TRUE(CQuillmarkProfile::WriteProfileStringW(u"Second", u"Name", u" x "));
  // Saving turns the line ends into plain line feeds and the Latin text into UTF-8. "A = 1" keeps
  // its spacing because it was not changed, B goes after the last key of its section and before
  // the blank line, and " x " gets quotes to protect its outer blanks.
  EXPECT_EQ(ReadAll(path), "; settings\n[First]\nA = 1\nB=2\n\n[Second]\n# note\nName=\" x \"\nLatin=café\n");
}

TEST_F(ProfileTest, ProgramFolders) {
  EXPECT_EQ(U8(CQuillmarkDirectories::GetAppDirectory()), mTemp.File("app/"));
  EXPECT_EQ(U8(CQuillmarkDirectories::GetAppProfile()), mTemp.File("config/qmtool/qmtool.ini"));
  EXPECT_EQ(U8(CQuillmarkDirectories::GetSystemDrive()), mTemp.File("home"));
  // Asking for this folder also creates it, as the next check shows. The documentation folder
  // below is only named, not made.
  EXPECT_EQ(U8(CQuillmarkDirectories::GetSupportDataDirectory()), mTemp.File("app/Data/"));
  EXPECT_TRUE(IsFolder(mTemp.File("app/Data")));
  EXPECT_EQ(U8(CQuillmarkDirectories::GetProjectTemplateDirectory()), mTemp.File("app/Project Templates/"));
  EXPECT_TRUE(IsFolder(mTemp.File("app/Project Templates")));
  EXPECT_EQ(U8(CQuillmarkDirectories::GetDocumentationDirectory()), mTemp.File("app/Documentation/"));
  EXPECT_FALSE(Exists(mTemp.File("app/Documentation")));
  // Made with the folders above it that are missing.
  EXPECT_EQ(U8(CQuillmarkDirectories::GetTemplateDirectory()), mTemp.File("app/My Scenarios/Templates/"));
  EXPECT_TRUE(IsFolder(mTemp.File("app/My Scenarios/Templates")));

  const std::string data = mTemp.File("app/Data/");
  EXPECT_EQ(U8(CQuillmarkDirectories::GetDefaultSubPicBackgroundNTSCVideo()), data + "defaultStill_NTSC.mps");
  EXPECT_EQ(U8(CQuillmarkDirectories::GetDefaultSubPicBackgroundPALVideo()), data + "defaultStill_PAL.mps");
  struct Case {
    MString (*get)(resolution_t);
    const char* ntsc;
    const char* pal;
  };
  const Case cases[] = {
      {CQuillmarkDirectories::GetDefaultBackgroundImageFile, "bg_ntsc.mps", "bg_pal.mps"},
      {CQuillmarkDirectories::GetPlaceHolderWarningMpegFile, "w_ph_ntsc.mps", "w_ph_pal.mps"},
      {CQuillmarkDirectories::GetMissingVobWarningMpegFile, "w_vob_ntsc.mps", "w_vob_pal.mps"},
      {CQuillmarkDirectories::GetPlaceHolderWarningVobFile, "w_ph_ntsc.vob", "w_ph_pal.vob"},
      {CQuillmarkDirectories::GetMissingVobWarningVobFile, "w_vob_ntsc.vob", "w_vob_pal.vob"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(c.get(kResolutionNTSC)), data + c.ntsc);
    EXPECT_EQ(U8(c.get(kResolutionPAL)), data + c.pal);
    // The value 7 is neither of the two resolutions and takes the PAL file, so anything but NTSC
    // must fall through to PAL here.
    EXPECT_EQ(U8(c.get(static_cast<resolution_t>(7))), data + c.pal);
  }

  CQuillmarkDirectories::SetExecutablePath(u"qmtool");
  // A bare name has no folder part. The answer is then the text "Error" and not an empty string,
  // so a caller testing for empty would miss it.
  EXPECT_EQ(U8(CQuillmarkDirectories::GetAppDirectory()), "Error");
  CQuillmarkDirectories::SetExecutablePath(nullptr);
  // The settings file is named after the running program.
  const std::string program = program_invocation_short_name;
  EXPECT_EQ(U8(CQuillmarkDirectories::GetAppProfile()),
            mTemp.File("config/" + program + "/" + program + ".ini"));
  // Without XDG_CONFIG_HOME the settings live under the home folder.
  ::unsetenv("XDG_CONFIG_HOME");
  // The fallback is the usual ".config" folder below HOME, with the same folder and file names
  // after it.
  EXPECT_EQ(U8(CQuillmarkDirectories::GetAppProfile()), Home("/.config/" + program + "/" + program + ".ini"));
}

TEST_F(ProfileTest, ProjectCacheFoldersAreMadeLevelByLevel) {
  const std::string project = mTemp.File("work/Film.scn");
  ::mkdir(mTemp.File("work").c_str(), 0700);
  // Only the folder "work" exists and no project file does, so the result rests on the path's text
  // alone: "Film.scn" loses its extension, " Cache" is added, and the levels below are created.
  EXPECT_EQ(U8(CQuillmarkDirectories::GetEncodedJacketDataDirectory(W(project))),
            mTemp.File("work/Film Cache/Encoded Files/Jacket Files/"));
  EXPECT_TRUE(IsFolder(mTemp.File("work/Film Cache/Encoded Files/Jacket Files")));
  EXPECT_EQ(U8(CQuillmarkDirectories::GetSubtitleTextDirectory(W(project))),
            mTemp.File("work/Film Cache/Subtitle Files/"));
  EXPECT_TRUE(IsFolder(mTemp.File("work/Film Cache/Subtitle Files")));
  EXPECT_EQ(U8(CQuillmarkDirectories::GetTempDataDirectory(W(project))), mTemp.File("work/Film Cache/"));

  struct Case {
    const char16_t* path;
    const char* directory;
    const char* body;
  };
  // Only a dot after the last separator begins an extension, so "a.b/Film" keeps its whole name.
  // Backslashes count as separators too, and "Film.tar.scn" loses just its last part.
  const Case cases[] = {
      {u"/work/Film.scn", "/work/", "/work/Film"},
      {u"/work/a.b/Film", "/work/a.b/", "/work/a.b/Film"},
      {u"D:\\Work\\Film.scn", "D:\\Work\\", "D:\\Work\\Film"},
      {u"Film.tar.scn", "", "Film.tar"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(CQuillmarkDirectories::GetDirectory(c.path)), c.directory);
    EXPECT_EQ(U8(CQuillmarkDirectories::GetBody(c.path)), c.body);
  }
}

TEST_F(ProfileTest, ScenarioAndScriptFoldersFromTheSettings) {
  CQuillmarkProfile::SetAppProfile();
  const std::string fallback = Home("/My Scenarios/");
  // An empty stored value answers the default without making it.
  ASSERT_TRUE(CQuillmarkDirectories::SetScenarioDirectory(u""));
  EXPECT_EQ(U8(CQuillmarkDirectories::GetScenarioDirectory()), fallback);
  EXPECT_FALSE(Exists(fallback));
  // No value at all: the default, made.
  CQuillmarkProfile::SetProfilePath(W(mTemp.File("other.ini")));
  // The new settings file has no entry, which is treated differently from the empty entry above:
  // this time the default folder is created.
  EXPECT_EQ(U8(CQuillmarkDirectories::GetScenarioDirectory()), fallback);
  EXPECT_TRUE(IsFolder(fallback));
  // With no script setting the folder is placed inside the default scenario folder.
  EXPECT_EQ(U8(CQuillmarkDirectories::GetScriptDirectory()), Home("/My Scenarios/Script/"));
  EXPECT_TRUE(IsFolder(Home("/My Scenarios/Script")));
  // A stored folder is made with the folders above it (the script folder
  // first: its parent is missing too).
  ASSERT_TRUE(CQuillmarkDirectories::SetScenarioDirectory(W(Home("/Projects/"))));
  ASSERT_TRUE(CQuillmarkDirectories::SetScriptDirectory(W(Home("/Missing/Scripts/"))));
  EXPECT_EQ(U8(CQuillmarkDirectories::GetScenarioDirectory()), Home("/Projects/"));
  EXPECT_TRUE(IsFolder(Home("/Projects")));
  EXPECT_EQ(U8(CQuillmarkDirectories::GetScriptDirectory()), Home("/Missing/Scripts/"));
  EXPECT_TRUE(IsFolder(Home("/Missing/Scripts")));
  // Reading the raw setting shows the section and key under which the setter stored the folder.
  EXPECT_EQ(U8(CQuillmarkProfile::GetProfileStringW(u"QUILLMARK", u"Script Directory", u"")),
            Home("/Missing/Scripts/"));
}

TEST(CVersionControl, TheLastMadeIsCurrentAndDestroyingEitherClearsIt) {
  EXPECT_EQ(CVersionControl::gVersionControl, nullptr);
  auto* first = new CVersionControl;
  EXPECT_EQ(CVersionControl::gVersionControl, first);
  // The five numbers all differ, so a setter writing to the wrong field would be noticed. 70000
  // also needs more than 16 bits.
  first->SetMajorVersion(3);
  first->SetMinorVersion(-1);
  first->SetBugFixVersion(7);
  first->SetDataFormatVersion(12);
  first->SetBuildVersion(70000);
  EXPECT_EQ(first->GetMajorVersion(), 3);
  EXPECT_EQ(first->GetMinorVersion(), -1);
  EXPECT_EQ(first->GetBugFixVersion(), 7);
  EXPECT_EQ(first->GetDataFormatVersion(), 12);
  EXPECT_EQ(first->GetBuildVersion(), 70000);
  {
    CVersionControl second;
    EXPECT_EQ(CVersionControl::gVersionControl, &second);
    // A new object starts at zero and takes nothing over from the earlier one.
    EXPECT_EQ(second.GetBuildVersion(), 0);
    // The pointer refers to the second object at this moment, yet destroying the first still
    // clears it. Code using the pointer must therefore expect null while a version object is
    // alive.
    delete first;
    EXPECT_EQ(CVersionControl::gVersionControl, nullptr);
  }
  EXPECT_EQ(CVersionControl::gVersionControl, nullptr);
}

}  // namespace
