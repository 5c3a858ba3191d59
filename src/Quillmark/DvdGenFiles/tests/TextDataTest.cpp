// The text data of the video manager: the tokenizer and keyword table of
// the text data file, the text tree, the file reader, the TXTDT of a
// language, the language units and the text data manager's layout and
// bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "GenTestSupport.h"
#include "TextDataInfo.h"
#include "TextElement.h"
#include "TextInfoFile.h"
#include "TextLUInfo.h"
#include "TextMgrInfo.h"
#include "TextToken.h"

namespace {

using gentest::Be16;
using gentest::Be32;

// The keyword table as the text data format lays out its item codes: runs
// of consecutive codes under one prefix ("" marks a code the format leaves
// unused), the vendor codes E0 to EF named by their own hexadecimal digits.
struct KeywordRun {
  // The keyword of an entry is this prefix joined to one of the names, so "General_" and
  // "comments" give "General_comments".
  const char* prefix;
  int keywordClass;
  // The name at index i has the code firstCode + i. In the Work_ run, "picture_feature" at index 2
  // gets 0x5C + 2 = 0x5E.
  int firstCode;
  std::vector<const char*> names;
};

// One expected row of the table, flattened from a run so that it can be compared field by field
// with the table under test.
struct DocumentedKeyword {
  std::string keyword;
  int keywordClass;
  int code;
};

// Builds the expected table in the order the real one must have, because the test compares by
// index. The three head keywords come first, then the runs by rising code, the sixteen vendor
// keywords and the sorting keyword.
std::vector<DocumentedKeyword> DocumentedKeywords() {
  // Shared by three runs, each eight codes wide (0x38, 0x40, 0x48). The two empty names hold the
  // places of indexes 5 and 6, so that "others" lands on index 7, code 0x3F in the first run.
  const std::vector<const char*> titleKinds = {"series", "movie", "video", "music_album",
                                               "song",   "",      "",      "others"};
  // A gap between codes needs either empty names or a new run. Add_admin_ stands here twice for
  // that reason: its first run ends at 0xB8 + 7 = 0xBF and its second starts at 0xC4.
  const KeywordRun runs[] = {
      {"", 4, 0x01, {"Volume", "Title", "ParentalID", "Part_of_Title", "Cell"}},
      {"", 4, 0x10, {"Audio_stream", "Sub-picture_stream", "Angle"}},
      {"", 4, 0x20, {"Audio_channel"}},
      {"General_", 5, 0x30, {"name", "comments"}},
      {"Title_name_", 5, 0x38, titleKinds},
      {"Title_name_sub_", 5, 0x40, titleKinds},
      {"Title_name_original_", 5, 0x48, titleKinds},
      {"Other_name_", 5, 0x50, {"scene", "cut", "take", "label"}},
      {"Language_", 5, 0x58, {"language", "original_language"}},
      {"Work_",
       5,
       0x5C,
       {"picture_size", "picture_color", "picture_feature", "audio_feature", "other_feature",
        "shooting_location", "country_of_production", "production_company", "production_studio",
        "awarded_prize", "original_writing", "suggested_age"}},
      {"Character_",
       5,
       0x6C,
       {"leading_actor",
        "leading_actress",
        "supporting_actor",
        "supporting_actress",
        "other_actor_actress",
        "producer",
        "director",
        "scenario_writer",
        "original_writer",
        "camera_man",
        "special_effect_director",
        "voice_act_leading_actor",
        "voice_act_leading_actress",
        "voice_act_support_actor",
        "voice_act_support_actress",
        "",
        "leading_musician",
        "musician",
        "vocalist",
        "conductor",
        "orchestra",
        "song_writer",
        "music_composer",
        "music_arranger",
        "music_producer",
        "master_of_ceremonies",
        "vocal_trainer",
        "",
        "picture_creator",
        "animator",
        "charactor_designer",
        "mechanism_designer",
        "leading_artist",
        "artist"}},
      {"Data_", 5, 0x90, {"Production", "award", "historical_background"}},
      {"Karaoke_",
       5,
       0x94,
       {"male_melody_org_vocal", "male_harmony_org_vocal", "other_male_org_vocal", "female_melody_org_vocal",
        "female_harmony_org_vocal", "other_female_org_vocal"}},
      {"Category_", 5, 0x9C, {"general", "video", "music_karaoke", "sub"}},
      {"Lyrics_", 5, 0xA0, {"lyrics", "beginning", "famous"}},
      {"Document_", 5, 0xA4, {"liner_notes", "scenario"}},
      {"Others_", 5, 0xA8, {"others"}},
      {"Admin_", 5, 0xB0, {"product_number", "POS_Code", "ISRC", "copyright", "supplier", "others"}},
      {"Add_admin_",
       5,
       0xB8,
       {"release_data", "rental_ban_info", "resale_ban_info", "printing_company", "original_products_number",
        "original_release_data", "original_supplier", "original_copyright"}},
      {"Add_admin_",
       5,
       0xC4,
       {"recording_info", "premastering_info", "encoring_info", "authoring_info", "master_tape_info",
        "other_info"}},
  };
  // These three keywords share the code -10, so the code alone can't tell them apart; only the
  // class (1, 2 or 3) does.
  std::vector<DocumentedKeyword> table = {{"TextID", 1, -10}, {"Lang", 2, -10}, {"CHRS", 3, -10}};
  for (const KeywordRun& run : runs) {
    // The index also counts the empty names that are left out of the table, which keeps the later
    // codes right. "leading_musician" stands at index 16 of the Character_ run, after one empty
    // name, and gets 0x6C + 16 = 0x7C.
    for (size_t i = 0; i < run.names.size(); ++i)
      if (*run.names[i])
        table.push_back(
            {std::string(run.prefix) + run.names[i], run.keywordClass, run.firstCode + static_cast<int>(i)});
  }
  for (int code = 0xE0; code <= 0xEF; ++code) {
    // The longest name has 31 characters of text, two digits and the closing zero, 34 bytes in
    // all, so 40 are enough. The digits come out in upper case, as in "..._EA".
    char name[40];
    std::snprintf(name, sizeof name, "Vendor_unique_Provider_defined_%02X", code);
    table.push_back({name, 5, code});
  }
  table.push_back({"Extension_sorting", 5, 0xF0});
  return table;
}

TEST(TextToken, KeywordTableAsDocumented) {
  int count = 0;
  // The table comes back as a pointer to its first row, with the number of rows stored through the
  // argument.
  const STextKeyword* table = GetTextKeywordTable(&count);
  const std::vector<DocumentedKeyword> expected = DocumentedKeywords();
  // Both sizes are asserted before the loop, which runs to the table's own count but also indexes
  // the expected rows. Had they differed, it could read past the end of one of them.
  ASSERT_EQ(expected.size(), 138u);
  ASSERT_EQ(count, 138);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(expected[i].keyword);
    // This compares the exact spelling, letter case included, although the lookups tested below
    // ignore case.
    EXPECT_EQ(table[i].keyword, expected[i].keyword);
    EXPECT_EQ(table[i].keywordClass, expected[i].keywordClass);
    EXPECT_EQ(table[i].code, expected[i].code);
  }
}

TEST(TextToken, KeywordClassesAndCodes) {
  struct Case {
    const char* keyword;
    int keywordClass;
    int code;
  };
  // Lookup ignores letter case but not punctuation: "Title-name-movie" is unknown, while the
  // hyphen in "Sub-picture_stream" belongs to that keyword. An unknown or empty word gives class 0
  // and code -1.
  const Case cases[] = {
      {"Title_name_movie", 5, 0x39},
      {"tITLE_NAME_MOVIE", 5, 0x39},
      {"Title-name-movie", 0, -1},
      {"Vendor_unique_Provider_defined_EA", 5, 0xEA},
      {"Sub-picture_stream", 4, 0x11},
      {"textid", 1, -10},
      {"LANG", 2, -10},
      {"chrs", 3, -10},
      {"", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    EXPECT_EQ(GetTextKeywordClass(c.keyword), c.keywordClass);
    EXPECT_EQ(GetTextKeywordCode(c.keyword), c.code);
    // The five questions split the classes between them. A known keyword answers yes to just the
    // one for its class, and a word of class 0 answers no to all five.
    EXPECT_EQ(IsTextIDKeyword(c.keyword), c.keywordClass == 1);
    EXPECT_EQ(IsLangKeyword(c.keyword), c.keywordClass == 2);
    EXPECT_EQ(IsCHRSKeyword(c.keyword), c.keywordClass == 3);
    EXPECT_EQ(IsTextStructKeyword(c.keyword), c.keywordClass == 4);
    EXPECT_EQ(IsTextAppKeyword(c.keyword), c.keywordClass == 5);
  }
}

TEST(TextToken, LinesByKeyword) {
  struct Case {
    const char* line;
    int keywordClass;
  };
  // The line functions take the keyword out of a whole line first. Leading blanks and a missing
  // operator do no harm, and there may or may not be blanks around the equals sign. A remark, an
  // unknown word and an empty line are of class 0.
  const Case cases[] = {
      {"textid = DISC", 1},    {"LANG = English", 2}, {"CHRS=ISO8859", 3},     {"  Volume", 4},
      {"General_name=Foo", 5}, {"# a remark", 0},     {"Unknown_word = x", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsTextIDLine(c.line), c.keywordClass == 1);
    EXPECT_EQ(IsLangLine(c.line), c.keywordClass == 2);
    EXPECT_EQ(IsCHRSLine(c.line), c.keywordClass == 3);
    EXPECT_EQ(IsTextStructLine(c.line), c.keywordClass == 4);
    EXPECT_EQ(IsTextAppLine(c.line), c.keywordClass == 5);
    // The general question is true for a line of any of the five classes, so it must agree with
    // the specific ones above.
    EXPECT_EQ(IsTextKeywordLine(c.line), c.keywordClass != 0);
  }
  // A null line is accepted and simply isn't a keyword line.
  EXPECT_FALSE(IsTextKeywordLine(nullptr));
}

TEST(TextToken, ParseModes) {
  struct Case {
    const char* line;
    // Each status is 0 when that part of the line was found and -1 when it was not. A line such as
    // "Volume" has a keyword only, so its operator and value both give -1.
    int keywordStatus, operatorStatus, valueStatus;
    const char* keyword;
    const char* value;
    std::vector<std::string> messages;
  };
  // Quotes are stripped from a value, and blanks around an unquoted one are dropped. A quoted
  // value that isn't closed before the line ends is an error: it stays empty and is reported,
  // while keyword and operator still succeed.
  const Case cases[] = {
      {"Title_name_movie = \"Blue Sky\"", 0, 0, 0, "Title_name_movie", "Blue Sky", {}},
      {"General_name=Foo", 0, 0, 0, "General_name", "Foo", {}},
      {"   General_name   =   Foo   ", 0, 0, 0, "General_name", "Foo", {}},
      // A tab is no blank: it belongs to the keyword.
      {"\tVolume", 0, -1, -1, "\tVolume", "", {}},
      {"Volume", 0, -1, -1, "Volume", "", {}},
      {"Volume\n", 0, -1, -1, "Volume", "", {}},
      {"General_name = \"Blue Sky",
       0,
       0,
       -1,
       "General_name",
       "",
       {"E:EOL<0xa> detected, buf-><General_name = \"Blue Sky> \n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    filetest::MessageLog messages;
    C_ByteToken token;
    // The delimiter is set before the parts are read, since it decides where a keyword without a
    // following blank ends, as in "General_name=Foo".
    EXPECT_EQ(TextTokenSetDelimiter(token, "="), 0);
    ASSERT_EQ(TextTokenSetBuf(token, c.line), 0);
    std::string keyword, op, value;
    // The parts are asked for in the order in which they stand in the line: keyword, operator,
    // value.
    EXPECT_EQ(token.GetKeyword(keyword), c.keywordStatus);
    EXPECT_EQ(keyword, c.keyword);
    EXPECT_EQ(token.GetOperator(op), c.operatorStatus);
    // A missing operator leaves the string empty, so a caller can tell it from a found "=" by
    // either the status or the text.
    EXPECT_EQ(op, c.operatorStatus == 0 ? "=" : "");
    EXPECT_EQ(token.GetValue(value), c.valueStatus);
    EXPECT_EQ(value, c.value);
    // Unlike GetValue, this returns 0 even for lines whose value is missing or broken, so its
    // result can't be used to detect such a line.
    EXPECT_EQ(TextTokenGetValue(token, value), 0);
    // The value is asked for twice above, once through the member and once through the function,
    // so one listed message is expected two times in the log.
    EXPECT_EQ(messages.messages.size(), 2 * c.messages.size());
    if (!c.messages.empty()) {
      EXPECT_EQ(messages.messages.front(), c.messages.front());
    }
  }
  C_ByteToken token;
  EXPECT_EQ(token.SetBuf(nullptr), -1);
  EXPECT_EQ(TextTokenSetBuf(token, nullptr), -1);
  ASSERT_EQ(token.SetBuf("   x"), 0);
  // The result is the number of blanks skipped, not the position reached. From 0 there are three
  // before the x; from 3, where the x stands, there are none.
  EXPECT_EQ(token.SkipSpace(0), 3);
  EXPECT_EQ(token.SkipSpace(3), 0);
}

// A language read from lines with one tokenizer.
int ReadLang(CTextLang& lang, const std::vector<std::string>& lines) {
  // One tokenizer serves the whole list, so the delimiter is set once and must outlast the change
  // from line to line.
  C_ByteToken token;
  token.SetDelimiter("=");
  for (const std::string& line : lines) {
    // Reading stops at the first negative status and hands it on. The structure or application a
    // line belongs to depends on the lines before it, so the order of the lines matters.
    const int status = lang.UplaodFromLine(token, line.c_str());
    if (status < 0) return status;
  }
  return 0;
}

TEST(TextTree, CharacterSets) {
  const std::pair<const char*, int> cases[] = {
      {"ShiftJIS", 0x12}, {"shiftjis", 0x12}, {"ISO646", 0x01}, {"JIS_Roman_Kanji", 0x10},
      {"iso8859", 0x11},  {"Latin1", -1},     {"", -1}};
  for (const auto& [name, code] : cases) {
    CTextLang lang;
    // An unknown character set doesn't fail the reading: the line is taken with status 0, and only
    // the code asked for afterwards shows -1.
    ASSERT_EQ(ReadLang(lang, {"Lang = English", std::string("CHRS = ") + name}), 0);
    EXPECT_EQ(lang.GetCharSetCode(), code) << name;
  }
}

TEST(TextTree, StructuresAndApplications) {
  filetest::MessageLog messages;
  CTextLang lang;
  // An application line is attached to the structure read last, so "abc" goes to Volume and "Blue
  // Sky" to Title. The line with hyphens is no keyword and is passed over without an error or a
  // message.
  ASSERT_EQ(ReadLang(lang, {"Lang = English", "Volume", "General_name = abc", "Title-name-movie = ignored",
                            "Title", "Title_name_movie = \"Blue Sky\""}),
            0);
  EXPECT_EQ(lang.GetElementKind(), CTextElement::kLanguage);
  EXPECT_EQ(lang.GetLangName(), "English");
  std::string symbol;
  // The two-letter symbol is looked up from the language name, here English to "en".
  EXPECT_EQ(lang.GetLangSymbol(symbol), 0);
  EXPECT_EQ(symbol, "en");
  ASSERT_EQ(lang.GetStructs().size(), 2u);
  EXPECT_EQ(lang.GetStructs()[0]->GetCode(), 0x01);
  EXPECT_EQ(lang.GetStructs()[0]->GetElementKind(), CTextElement::kStructure);
  // One application under Volume, not two, proves that the ignored line left nothing behind.
  ASSERT_EQ(lang.GetStructs()[0]->GetApps().size(), 1u);
  ASSERT_EQ(lang.GetStructs()[1]->GetApps().size(), 1u);
  const CTextApp& movie = *lang.GetStructs()[1]->GetApps()[0];
  EXPECT_EQ(movie.GetCode(), 0x39);
  EXPECT_EQ(movie.GetElementKind(), CTextElement::kApplication);
  std::string text;
  EXPECT_EQ(movie.GetString(text), 0);
  // GetString adds a TAB after the value. The sizes and start addresses of the layout tests count
  // that extra byte.
  EXPECT_EQ(text, "Blue Sky\t");
  // Checked before the failures below, because the same log goes on collecting and is compared as
  // a whole at the end.
  EXPECT_TRUE(messages.messages.empty());

  // Failures: an application before any structure, a language without a
  // symbol, an application line that is not one.
  CTextLang early;
  EXPECT_EQ(ReadLang(early, {"Lang = English", "General_name = abc"}), -1);
  CTextLang unknown;
  // The name of a language isn't checked while reading. Klingon is stored without complaint and
  // fails only when its symbol is wanted.
  ASSERT_EQ(ReadLang(unknown, {"Lang = Klingon"}), 0);
  EXPECT_EQ(unknown.GetLangSymbol(symbol), -1);
  C_ByteToken token;
  CTextApp app;
  // Volume is a known keyword but of the structure class, so an application refuses it.
  EXPECT_EQ(app.UplaodFromLine(token, "Volume = x"), -1);
  EXPECT_EQ(messages.messages,
            (std::vector<std::string>{
                "E:pTextStruct is NULL \n", "E:Symbol is NULL, Lang<Klingon> (CTextLang::GetLangSymbol()) \n",
                "E:keyword<Volume> is not Application's (CTextApp::UplaodFromLine()) \n"}));
}

TEST(TextDataInfo, ItemsSearchPointersAndBytes) {
  struct Case {
    std::vector<std::string> lines;
    int items;
    // A structure has no text of its own and its start address is 0. An application's start counts
    // from the beginning of the text data, header included.
    std::vector<std::pair<int, int>> srps;  // IDCD, start address
    int size;
    // An address is the base plus the 4 header bytes plus 4 for each pointer before it. The third
    // pointer lies at 204 + 4 + 8 = 216. Zero means that there is no such volume or title.
    int volume, title1, title2;  // search pointer addresses from base 204
    std::string texts;
  };
  // The size is 4 + 4 * items + texts. In the first case that is 4 + 16 + 8 = 28, with the texts
  // starting at 20 and 24. In the second it is 4 + 16 + 9 = 29. A language without structures
  // still has its 4 header bytes.
  const Case cases[] = {
      {{"Lang = English", "Volume", "General_name = abc", "Title", "General_name = abc"},
       4,
       {{0x01, 0}, {0x30, 20}, {0x02, 0}, {0x30, 24}},
       28,
       208,
       216,
       0,
       "abc\tabc\t"},
      {{"Lang = English", "Title", "Title_name_movie = \"Blue Sky\"", "Title", "Title"},
       4,
       {{0x02, 0}, {0x39, 20}, {0x02, 0}, {0x02, 0}},
       29,
       0,
       208,
       216,
       "Blue Sky\t"},
      {{"Lang = English"}, 0, {}, 4, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    CTextLang lang;
    ASSERT_EQ(ReadLang(lang, c.lines), 0);
    C_TextDataInfo info;
    ASSERT_EQ(info.UploadFromTextLang(lang), 0);
    EXPECT_EQ(info.GetItemCount(), c.items);
    // The search pointers are made after the upload and before writing, because the start
    // addresses depend on the number of items and on the length of the texts before them.
    EXPECT_EQ(info.MakeSearchPointers(), 0);
    EXPECT_EQ(info.GetSize(), c.size);
    EXPECT_EQ(info.GetVolumeSrpAddress(204), c.volume);
    EXPECT_EQ(info.GetTitleSrpAddress(1, 204), c.title1);
    EXPECT_EQ(info.GetTitleSrpAddress(2, 204), c.title2);
    gentest::MemoryFile file;
    // Write returns the number of bytes written, which must match both the announced size and what
    // arrived in the file.
    ASSERT_EQ(info.Write(file), c.size);
    ASSERT_EQ(file.bytes.size(), static_cast<size_t>(c.size));
    EXPECT_EQ(Be16(file.bytes, 0), static_cast<unsigned>(c.items));
    // A search pointer takes 4 bytes: the code, a zero byte and the start address as a big-endian
    // 16-bit number.
    for (size_t i = 0; i < c.srps.size(); ++i) {
      EXPECT_EQ(static_cast<unsigned char>(file.bytes[4 + 4 * i]), c.srps[i].first) << i;
      EXPECT_EQ(file.bytes[5 + 4 * i], 0);
      EXPECT_EQ(Be16(file.bytes, 6 + 4 * i), static_cast<unsigned>(c.srps[i].second)) << i;
    }
    // The texts follow the last pointer directly, without padding, and run to the end of the data.
    EXPECT_EQ(file.bytes.substr(4 + 4 * static_cast<size_t>(c.items)), c.texts);
  }
}

TEST(TextDataInfo, FailedWritesAndUnsetItem) {
  CTextLang lang;
  ASSERT_EQ(ReadLang(lang, {"Lang = English", "Volume", "General_name = abc"}), 0);
  // Volume and General_name make two items, so the header is write 1, the pointers are writes 2
  // and 3 and the text is write 4. Each of the three stages has its own message.
  const std::pair<int, const char*> cases[] = {{1, "E:Write failed. (TXTDTI, st=-1)"},
                                               {2, "E:Write failed. (IT_TXT_SRP, st=-1)"},
                                               {4, "E:C_ItemText::Write: Write failed"}};
  for (const auto& [failAt, message] : cases) {
    C_TextDataInfo info;
    ASSERT_EQ(info.UploadFromTextLang(lang), 0);
    info.MakeSearchPointers();
    gentest::MemoryFile file;
    file.failAt = failAt;
    filetest::MessageLog messages;
    EXPECT_EQ(info.Write(file), -1) << message;
    // A failed write ends the work with one message and -1; no second error is logged on the way
    // out.
    EXPECT_EQ(messages.messages, std::vector<std::string>{message});
  }
  filetest::MessageLog messages;
  C_ItemText item;
  // Asking a fresh item for its type isn't an error but does log a warning, which is why the log
  // is opened first.
  EXPECT_EQ(item.GetItemType(), C_ItemText::kNotSet);
  EXPECT_EQ(messages.messages,
            std::vector<std::string>{"W:m_itemType is unknown!! (C_ItemText::GetItemType())"});
}

struct TextFileTest : ::testing::Test {
  filetest::TempFolder folder;
  // The counter gives every file of a test its own name, so a test can keep several at once, as
  // the part list test does.
  std::string Write(const std::string& text) {
    const std::string path = folder.File("text" + std::to_string(++files) + ".txt");
    filetest::WriteAll(path, text);
    return path;
  }
  // The test framework builds a new fixture for each test, so the count starts again from 0.
  int files = 0;
};

TEST_F(TextFileTest, Reading) {
  const std::string longValue(2000, 'x');
  struct Case {
    std::string text;
    int status;
    std::string textId;
    std::vector<std::string> langs;
    std::vector<std::string> messages;  // with %s for the file's path
  };
  // The mark must stand at the very first byte, and more text may follow it on that line. Both
  // line endings are accepted. An identifier of 12 characters passes and one of 13 fails, leaving
  // the identifier empty. Unknown words, empty lines and remarks are skipped.
  const std::vector<Case> cases = {
      {"#DVD_TEXT_INFO 1.0\nTextID = DISC\nLang = English\n", 0, "DISC", {"English"}, {}},
      {"#DVD_TEXT_INFO\r\ntextid = ABCDEFGHIJKL\r\nLANG = English\r\nLang = German\r\n",
       0,
       "ABCDEFGHIJKL",
       {"English", "German"},
       {}},
      {"#DVD_TEXT_INFO\nTextID = ABCDEFGHIJKLM\n",
       -1,
       "",
       {},
       {"E:The lenght of Text Data Identifier<13> is over than 12 \n"}},
      {" #DVD_TEXT_INFO\nLang = English\n",
       -1,
       "",
       {},
       {"E:This File<%s> is not a text info file for Quillmark. \n"}},
      {"#DVD_TEX", -1, "", {}, {"E:This File<%s> is not a text info file for Quillmark. \n"}},
      {std::string("\x00\xff\x10#DVD_TEXT_INFO\n", 18),
       -1,
       "",
       {},
       {"E:This File<%s> is not a text info file for Quillmark. \n"}},
      {"", -1, "", {}, {"E:This File<%s> is not a text info file for Quillmark. \n"}},
      {"#DVD_TEXT_INFO\nTitle_name_movie = x\nLang = English\n", -1, "", {}, {"E:pTextLang is NULL \n"}},
      {"#DVD_TEXT_INFO\nUnknown_word = x\n\n; remark\nLang = English\n", 0, "", {"English"}, {}},
      {"#DVD_TEXT_INFO\nLang = English\nVolume\nGeneral_comments = \"" + longValue + "\"\nGeneral_name = y\n",
       0,
       "",
       {"English"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const std::string path = Write(c.text);
    filetest::MessageLog messages;
    CTextInfoFile file;
    EXPECT_EQ(file.SetInfoFilePath(path.c_str()), 0);
    // Read needs the path set beforehand; ReadFrom, used further down, does both steps in one
    // call.
    EXPECT_EQ(file.Read(), c.status);
    EXPECT_EQ(file.GetTextID(), c.textId);
    if (c.status == 0) {
      ASSERT_EQ(file.GetLangCount(), static_cast<int>(c.langs.size()));
      size_t i = 0;
      // GetFirstLang starts the walk and GetNextLang carries it on until null. The count is
      // asserted first so that the walk stays within the expected names.
      for (CTextLang* lang = file.GetFirstLang(); lang; lang = file.GetNextLang()) {
        EXPECT_EQ(lang->GetLangName(), c.langs[i++]);
      }
    }
    std::vector<std::string> expected;
    for (const std::string& m : c.messages) expected.push_back(GenFormat(m.c_str(), path.c_str()));
    // The whole list is compared, so a case without messages also proves that a good file is read
    // silently.
    EXPECT_EQ(messages.messages, expected);
  }
  // The long value is read whole, and the line after it stays a line.
  CTextInfoFile file;
  // This relies on the case with the long value being the last in the list; a new case has to go
  // before it.
  ASSERT_EQ(file.ReadFrom(Write(cases.back().text).c_str()), 0);
  const CTextStruct& volume = *file.GetFirstLang()->GetStructs()[0];
  ASSERT_EQ(volume.GetApps().size(), 2u);
  std::string text;
  ASSERT_EQ(volume.GetApps()[0]->GetString(text), 0);
  EXPECT_EQ(text, longValue + "\t");
  ASSERT_EQ(volume.GetApps()[1]->GetString(text), 0);
  EXPECT_EQ(text, "y\t");
}

TEST_F(TextFileTest, PathFailures) {
  filetest::MessageLog messages;
  CTextInfoFile file;
  EXPECT_EQ(file.SetInfoFilePath(nullptr), -1);
  // The refused null path left nothing set, so Read has no file to open and says so.
  EXPECT_EQ(file.Read(), -1);
  EXPECT_EQ(file.ReadFrom(nullptr), -1);
  const std::string absent = folder.File("absent.txt");
  // Only a negative status is asked for here, not a particular one.
  EXPECT_LT(file.ReadFrom(absent.c_str()), 0);
  EXPECT_EQ(
      messages.messages,
      (std::vector<std::string>{"E:filepath is NULL!! (CTextInfoFile::SetInfoFilePath()) \n",
                                "E:Text Info File Path(m_infoFilePath) is not set!! (CTextInfoFile::Read()",
                                "E:filepath is NULL!! (CTextInfoFile::ReadFrom())",
                                "E:Text Info File<" + absent + "> Open(Read Mode) Failed \n"}));
}

TEST_F(TextFileTest, PartListIsReadAsItself) {
  // A file in the form of a part list naming a text data file is not one.
  const std::string named = Write("#DVD_TEXT_INFO\nLang = English\n");
  // The file named in the list would be read successfully by itself. Had the list been followed,
  // the result would be 0 with one language instead of -1 with none.
  const std::string path = Write("# Quillmark c_files \r\n" + named + "\r\n");
  filetest::MessageLog messages;
  CTextInfoFile file;
  EXPECT_EQ(file.ReadFrom(path.c_str()), -1);
  EXPECT_EQ(file.GetLangCount(), 0);
  EXPECT_EQ(messages.messages,
            std::vector<std::string>{"E:This File<" + path + "> is not a text info file for Quillmark. \n"});
}

TEST_F(TextFileTest, LanguageUnitWithoutTitles) {
  CTextInfoFile file;
  ASSERT_EQ(file.ReadFrom(
                Write("#DVD_TEXT_INFO\nLang = German\nCHRS = ISO8859\nVolume\nGeneral_name = abc\n").c_str()),
            0);
  C_TextLUInfo unit;
  ASSERT_EQ(unit.UploadFromDB(*file.GetFirstLang()), 0);
  EXPECT_EQ(unit.GetLangCode(), "de");
  EXPECT_EQ(unit.GetCharSetCode(), 0x11);
  // 204 bytes of addresses come first. The text data after them takes 4 for its header, 8 for two
  // pointers and 4 for "abc" with its TAB.
  EXPECT_EQ(unit.GetSize(), 204 + 16);
  ASSERT_EQ(unit.SetAddresses(), 0);
  gentest::MemoryFile out;
  ASSERT_EQ(unit.Write(out), 220);
  ASSERT_EQ(out.bytes.size(), 220u);
  EXPECT_EQ(Be16(out.bytes, 0), 0u);
  // The end address is that of the last byte, so it is one less than the size of 220.
  EXPECT_EQ(Be16(out.bytes, 2), 219u);
  EXPECT_EQ(Be16(out.bytes, 4), 208u);  // the volume's search pointer
  // The title addresses fill bytes 6 to 203, two bytes each for 99 titles. They stay zero because
  // this language has no title.
  EXPECT_EQ(out.bytes.substr(6, 198), std::string(198, '\0'));
  EXPECT_EQ(out.bytes.substr(216), "abc\t");
}

// A text data manager over a file of the given text.
struct Manager {
  // Must stay declared before the status: members are initialised in order of declaration, and the
  // status is the result of a call on this object.
  C_TextMgrInfo mgr;
  int status;
  Manager(const std::string& path) : status(mgr.UploadFromDB(path)) {}
};

TEST_F(TextFileTest, ManagerLayout) {
  struct Case {
    std::string text;
    // A unit is 204 + 4 + 8 bytes plus its text. "abc" with its TAB gives 220, and "abcdefgh" with
    // its TAB gives 225.
    std::vector<int> unitSizes;
    std::string id;
  };
  const std::vector<Case> cases = {
      {"#DVD_TEXT_INFO\n", {}, std::string(12, '\0')},
      {"#DVD_TEXT_INFO\nTextID = QUILL\nLang = English\nCHRS = ISO646\nVolume\nGeneral_name = abc\nLang = "
       "German\nCHRS = "
       "ShiftJIS\nVolume\nGeneral_name = abcdefgh\n",
       {220, 225},
       std::string("QUILL") + std::string(7, '\0')},
  };
  for (const Case& c : cases) {
    Manager m(Write(c.text));
    ASSERT_EQ(m.status, 0);
    ASSERT_EQ(m.mgr.GetCount(), static_cast<int>(c.unitSizes.size()));
    // A 20-byte header, 8 bytes of search pointer per language, then the units. Two languages give
    // 20 + 16 + 220 + 225 = 481.
    int size = 20 + 8 * static_cast<int>(c.unitSizes.size());
    for (int s : c.unitSizes) size += s;
    EXPECT_EQ(m.mgr.GetSize(), size);
    ASSERT_EQ(m.mgr.SetAddress(), 0);
    gentest::MemoryFile out;
    ASSERT_EQ(m.mgr.Write(out), size);
    ASSERT_EQ(out.bytes.size(), static_cast<size_t>(size));
    // A short identifier is filled up with zero bytes to 12, and a missing one is twelve zeros.
    EXPECT_EQ(out.bytes.substr(0, 12), c.id);
    EXPECT_EQ(Be16(out.bytes, 14), c.unitSizes.size());
    EXPECT_EQ(Be32(out.bytes, 16), static_cast<unsigned>(size - 1));
    unsigned at = 20 + 8 * static_cast<unsigned>(c.unitSizes.size());
    for (size_t i = 0; i < c.unitSizes.size(); ++i) {
      // The address is the second half of an 8-byte pointer. The units lie end to end, so the
      // first starts at 36 and the second at 36 + 220 = 256.
      EXPECT_EQ(Be32(out.bytes, 24 + 8 * i), at) << i;
      at += static_cast<unsigned>(c.unitSizes[i]);
    }
    if (c.unitSizes.size() == 2) {
      // The pointer begins with the language symbol, a zero byte and the character set code. The
      // length is given because the text contains a zero byte and would otherwise end there.
      EXPECT_EQ(out.bytes.substr(20, 4), std::string("en\0\x01", 4));
      EXPECT_EQ(out.bytes.substr(28, 4), std::string("de\0\x12", 4));
      EXPECT_EQ(Be32(out.bytes, 24), 36u);
    }
  }
}

TEST_F(TextFileTest, ManagerEndAddressAndUnitLimit) {
  // One unit: 20 + 8 + 204 + 4 + 4 * 2 + the text (value and TAB).
  const auto fileOf = [&](int managerSize) {
    // What the fixed parts leave over is the text with its TAB. A size of 32768 leaves 32524
    // bytes, so the value has 32523 characters.
    const int text = managerSize - 20 - 8 - 204 - 12;
    return Write("#DVD_TEXT_INFO\nLang = English\nVolume\nGeneral_name = " + std::string(text - 1, 'v') +
                 "\n");
  };
  // For 40000 the end address is 39999, more than a signed 16-bit number holds, so it must be kept
  // in a wider one.
  for (const int size : {32768, 40000}) {
    Manager m(fileOf(size));
    ASSERT_EQ(m.status, 0);
    EXPECT_EQ(m.mgr.GetSize(), size);
    ASSERT_EQ(m.mgr.SetAddress(), 0);
    EXPECT_EQ(Be32(std::string(reinterpret_cast<const char*>(m.mgr.GetInfo()), 20), 16),
              static_cast<unsigned>(size - 1));
  }
  // The unit is made 65537 bytes long, one more than the limit.
  const std::string path = fileOf(20 + 8 + 65537);
  Manager m(path);
  ASSERT_EQ(m.status, 0);
  filetest::MessageLog messages;
  // The upload accepts the oversized unit. The limit is enforced only when the addresses are set,
  // so that result has to be checked before writing.
  EXPECT_EQ(m.mgr.SetAddress(), -1);
  EXPECT_EQ(messages.messages,
            std::vector<std::string>{"E:The text language unit<English> of the text data file<" + path +
                                     "> is over than 65536 bytes \n"});
}

}  // namespace
