// The message catalogue: the built-in SECTORIST table, catalogue files
// (sections, comments, the entry limit), the path rules and the undefined
// message text. Every test uses set names of its own, since sets stay
// loaded for the process's lifetime.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "FileTestSupport.h"
#include "MessageCatalogue.h"

using filetest::TempFolder;
using filetest::WriteAll;

namespace {

// Sets (or unsets) environment variables for the life of the object.
class Environment {
 public:
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    mSaved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~Environment() {
    for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

// A head folder whose tool_msg for language "C" holds the text.
void WriteToolMessages(const TempFolder& folder, const std::string& text) {
  std::filesystem::create_directories(folder.File("msg/C"));
  WriteAll(folder.File("msg/C/tool_msg"), text);
}

const char* const kBuiltIn[] = {"# BUILTIN", "built one", "built two", nullptr};

TEST(MessageCatalogue, BuiltInSectoristTable) {
  Environment env;
  for (const char* name : {"DVD_HEAD", "VCD_HEAD", "APP_TOOL_MSG"}) env.Set(name, nullptr);
  ASSERT_EQ(OpenMessages(kSectoristCategory, "SECTORIST", kSectoristMessages), 0);
  EXPECT_EQ(GetMessage(31), "Calculating file size and location ...");
  EXPECT_EQ(GetMessage(1), "Fatal error.");
  EXPECT_EQ(GetMessage(34), "skipped ");
  EXPECT_EQ(GetMessage(0), "Undefined Message number (SECTORIST:0)");
  EXPECT_EQ(GetMessage(35), "Undefined Message number (SECTORIST:35)");
  EXPECT_EQ(GetMessageOf(kSectoristCategory, "SECTORIST", 15), "Failed to open file.");
}

TEST(MessageCatalogue, ReadsSectionsOfTheCatalogueFile) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> messages;  // messages 1, 2, ...
  };
  const Case cases[] = {
      {"HDR_A", "# OTHER\nx\n#    HDR_A\none\r\n\ntwo\n# NEXT\nthree\n", {"one", "", "two"}},
      {"HDR_B", "#HDR_B2 suffix\n% comment\nalpha\n%another\nbeta", {"alpha", "beta"}},
      {"HDR_C", "# OTHER\nx\n# ANOTHER\ny\n", {"built one", "built two"}},
      {"HDR_D", "% only comments\n", {"built one", "built two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder head;
    WriteToolMessages(head, c.file);
    Environment env;
    env.Set("LANG", nullptr);
    env.Set("APP_TOOL_MSG", nullptr);
    ASSERT_EQ(OpenMessagesIn(4, c.name, kBuiltIn, head.Path().c_str()), 0);
    for (size_t n = 0; n < c.messages.size(); ++n) EXPECT_EQ(GetMessage(int32_t(n) + 1), c.messages[n]) << n;
    EXPECT_EQ(GetMessage(int32_t(c.messages.size()) + 1), "Undefined Message number (" + std::string(c.name) +
                                                              ":" + std::to_string(c.messages.size() + 1) +
                                                              ")");
  }
}

TEST(MessageCatalogue, SetIsReadOnceAndLimitedTo1024Entries) {
  // A name of its own also when the test is repeated in one process.
  static int runs = 0;
  const std::string name = "BIG" + std::to_string(runs++);
  TempFolder head;
  std::string file = "# " + name + "\n";
  for (int k = 1; k <= 1100; ++k) file += "m" + std::to_string(k) + "\n";
  WriteToolMessages(head, file);
  Environment env;
  env.Set("LANG", "C");
  env.Set("APP_TOOL_MSG", nullptr);
  testing::internal::CaptureStderr();
  ASSERT_EQ(OpenMessagesIn(4, name, nullptr, head.Path().c_str()), 0);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("dvd_message: run out of message space.\n"), std::string::npos);
  EXPECT_EQ(GetMessage(1023), "m1023");
  EXPECT_EQ(GetMessage(1024), "Undefined Message number (" + name + ":1024)");

  // Opening again reads nothing: a changed file and language do not matter.
  WriteToolMessages(head, "# " + name + "\nchanged\n");
  env.Set("LANG", "de_DE");
  ASSERT_EQ(OpenMessagesIn(4, name, nullptr, head.Path().c_str()), 0);
  EXPECT_EQ(GetMessage(1), "m1");
  EXPECT_TRUE(FindMessageSet(4, name));
  EXPECT_FALSE(FindMessageSet(5, name));
}

TEST(MessageCatalogue, PathRules) {
  Environment env;
  env.Set("LANG", nullptr);
  env.Set("APP_TOOL_MSG", nullptr);
  env.Set("APP_MUX_MSG", nullptr);
  env.Set("DVD_HEAD", nullptr);
  env.Set("VCD_HEAD", nullptr);
  EXPECT_EQ(MessageCataloguePath(4, "/head"), "/head/msg/C/tool_msg");
  EXPECT_EQ(MessageCataloguePath(4, nullptr), "");
  env.Set("LANG", "ja_JP");
  EXPECT_EQ(MessageCataloguePath(13, "/head"), "/head/msg/ja_JP/mux_msg");
  env.Set("APP_MUX_MSG", "/override");
  EXPECT_EQ(MessageCataloguePath(13, "/head"), "/override/ja_JP/mux_msg");
  EXPECT_EQ(MessageCataloguePath(0, "/head"), "");

  // No variable set: no file is read, the built-in table serves.
  EXPECT_EQ(OpenMessages(4, "NOVAR", kBuiltIn), 0);
  EXPECT_EQ(GetMessage(1), "built one");
  // Both forms of the path are read.
  TempFolder head;
  WriteToolMessages(head, "# VIAHEAD\nfrom head\n");
  env.Set("LANG", "C");
  env.Set("VCD_HEAD", head.Path().c_str());
  EXPECT_EQ(OpenMessages(4, "VIAHEAD", kBuiltIn), 0);
  EXPECT_EQ(GetMessage(1), "from head");
  TempFolder over;
  std::filesystem::create_directories(over.File("C"));
  WriteAll(over.File("C/tool_msg"), "# VIAOVERRIDE\nfrom override\n");
  env.Set("APP_TOOL_MSG", over.Path().c_str());
  EXPECT_EQ(OpenDvdMessages(4, "VIAOVERRIDE", kBuiltIn), 0);
  EXPECT_EQ(GetMessage(1), "from override");
}

TEST(MessageCatalogue, CategoriesAndUndefinedTexts) {
  Environment env;
  env.Set("APP_TOOL_MSG", nullptr);
  env.Set("DVD_HEAD", nullptr);
  env.Set("VCD_HEAD", nullptr);
  ASSERT_EQ(OpenMessages(kSectoristCategory, "SECTORIST", kSectoristMessages), 0);
  ASSERT_EQ(OpenMessages(4, "CURRENT", kBuiltIn), 0);
  EXPECT_EQ(OpenMessages(0, "ZERO", kBuiltIn), -1);
  EXPECT_EQ(OpenMessagesIn(14, "FOURTEEN", kBuiltIn, "/x"), -1);
  EXPECT_EQ(GetMessage(1), "built one");  // the current set is unchanged
  // Another set's message leaves the current set alone.
  EXPECT_EQ(GetMessageOf(4, "SECTORIST", 31), "Calculating file size and location ...");
  EXPECT_EQ(GetMessageOf(9, "UNLOADED", 1), "Undefined Message number (UNLOADED:1)");
  EXPECT_EQ(GetMessage(2), "built two");
  EXPECT_EQ(SelectMessages(9, "UNLOADED"), 0);
  EXPECT_EQ(GetMessage(1), "Undefined Message number (UNLOADED:1)");
  // A 255-character name with an undefined number is returned whole.
  const std::string longName(255, 'N');
  ASSERT_EQ(OpenMessages(4, longName, nullptr), 0);
  EXPECT_EQ(GetMessage(123456), "Undefined Message number (" + longName + ":123456)");
}

}  // namespace
