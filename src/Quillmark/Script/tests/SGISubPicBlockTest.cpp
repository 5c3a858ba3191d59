// Tests of the "SubPic" block of an older script and its display-control
// commands: the conversion rule's entries and refusals, the command
// blocks' keywords, PAL re-timing and file relocation as read from small
// hand-written blocks; then each command converted into a project command,
// and whole pictures (BMP and JPEG files drawn by gm) converted into a
// project from the data model's builder, with the refusals that must
// leave nothing behind.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ConversionRules.h"
#include "FileTestSupport.h"
#include "MSgiSubPic.h"
#include "MSubPicDcs.h"
#include "OConversion.h"
#include "ODcsStream.h"
#include "ORGBColor.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"
#include "OSubPicDcsEffect.h"
#include "OutsideJudge.h"
#include "SGIConversionContext.h"
#include "SGIConversionServices.h"
#include "SGIScriptFile.h"
#include "SGIScriptImporter.h"
#include "dmAssetTest.h"
#include "ooIterator.h"
#include "dmTrackBuilders.h"

#include "GlossenTestSupport.h"
#include "MStringList.h"
#include "SubPicEncode.h"
#ifdef SCRIPT_HAVE_AVCODEC
#include "AvcodecJudge.h"
#endif

namespace {

#ifdef SCRIPT_HAVE_AVCODEC
// A constant rather than a bare #ifdef, so that the encoding test is compiled in both builds and
// can ask at run time whether libavcodec is there.
constexpr bool kSubPicJudgeAvcodec = true;
#else
constexpr bool kSubPicJudgeAvcodec = false;
#endif

// What reading one "SubPic" block gave.
struct SubPicRead {
  // Stays false unless the file opens, its header and keyword read, and the block itself succeeds.
  bool ok = false;
  // Made up front, so the picture can be looked at even after a failed read, and held by pointer
  // so that a test can take it out of the result.
  std::unique_ptr<MSgiSubPic> picture = std::make_unique<MSgiSubPic>();
  std::vector<std::string> messages;
};

// Reads text written after the keyword "SubPic" on a script's first line.
SubPicRead ReadSubPic(const std::string& block) {
  filetest::TempFolder folder;
  filetest::WriteAll(folder.File("picture.scp"), "QuillmarkDVD.Script.3\nSubPic " + block + "\n");
  SubPicRead read;
  // The log has to exist before the file is opened, since it gathers the messages reported while
  // it lives.
  filetest::MessageLog log;
  CSGIScriptFile file;
  int32_t version = 0;
  MString keyword;
  // The order matters: the header must be consumed before the keyword, and the keyword before
  // ReadBlock, which starts right behind it. The && chain stops at the first step that fails and
  // leaves ok false.
  if (file.OpenForParse(folder.Wide("picture.scp")) == 1 && file.ReadHeader(version) == kSGIKindScript &&
      file.ReadBlockKeyword(keyword) == 1)
    read.ok = read.picture->ReadBlock(file) == 1;
  read.messages = log.messages;
  return read;
}

// The messages of the syntax errors reported, without their line.
std::vector<std::string> SyntaxErrors(const std::vector<std::string>& messages) {
  std::vector<std::string> errors;
  const std::string head = "E:syntax error: ";
  for (const std::string& message : messages)
    if (message.starts_with(head))
      errors.push_back(message.substr(head.size(), message.find(" near line") - head.size()));
  return errors;
}

// The three words of one entry, in the order red, green, blue, gathered into an array so that a
// whole entry is compared at once.
std::array<uint16_t, 3> RuleWords(const CConversionRules& rule, int32_t entry) {
  std::array<uint16_t, 3> words{};
  rule.GetValues(entry, words[0], words[1], words[2]);
  return words;
}

// Hour and minute are zero; the frame type defaults to 30 frames a second, so PAL expectations
// have to pass kFrameType25.
CTimecode At(uint16_t second, uint16_t frame, frame_type_t type = kFrameType30) {
  return CTimecode(0, 0, second, frame, type);
}

TEST(SGISubPicBlock, ConversionRuleEntries) {
  const CConversionRules defaults;
  struct Row {
    const char* rule;
    int32_t entry;  // -1: every entry keeps its default
    std::array<uint16_t, 3> words;
  };
  // In each word the low byte is the value and the high byte the flag. For (300, -1, 2, near,
  // LESSTHAN, Redundant) the values become 0x2C, 0xFF and 0x02, and the flags 0x40, 0x10 and 0x01,
  // which gives 0x402C, 0x10FF and 0x0102. Entry 0 is the background, 1 the pattern and 3 emphasis
  // 2.
  const Row rows[] = {
      {"", -1, {}},
      {"ConversionRule { Emphasis2 = (0, 0, 128, Equal, Equal, Near) }", 3, {0x0400, 0x0400, 0x4080}},
      // The flag words ignore case; values keep their low byte.
      {"ConversionRule { background = (300, -1, 2, near, LESSTHAN, Redundant) }",
       0,
       {0x402C, 0x10FF, 0x0102}},
      {"ConversionRule\n{\n Pattern = (1, 2, 3, GreaterThan, And, Mask)\n}", 1, {0x2001, 0x0202, 0xFF03}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    const SubPicRead read = ReadSubPic(std::string("{ ") + row.rule + " }");
    ASSERT_TRUE(read.ok) << testing::PrintToString(read.messages);
    // All four entries are compared, not just the named one, so a value stored under the wrong
    // entry is caught twice: where it landed and where it should have been.
    for (int32_t entry = 0; entry < 4; ++entry)
      EXPECT_EQ(RuleWords(read.picture->GetConversionRule(), entry),
                entry == row.entry ? row.words : RuleWords(defaults, entry))
          << entry;
  }
}

// Refused blocks report their own fault, then the keyword of every block
// around it.
TEST(SGISubPicBlock, RefusedBlocksNameTheirKeyword) {
  struct Row {
    const char* block;
    std::vector<std::string> errors;
  };
  // Errors are listed from the inside out. A bad member of a rule, be it too few flags, an unknown
  // flag word or an unknown entry, is reported under ConversionRule alone, while a command first
  // names its own bad member. An unknown key of the picture itself has no inner block and gives a
  // single report.
  const Row rows[] = {
      {"{ ConversionRule { Pattern = (1, 2, 3, Equal, Equal) } }",
       {"syntax error at keyword(ConversionRule)"}},
      {"{ ConversionRule { Background = (1, 2, 3, Equal, Equal, Nearly) } }",
       {"syntax error at keyword(ConversionRule)"}},
      {"{ ConversionRule { Shadow = (1, 2, 3, Equal, Equal, Near) } }",
       {"syntax error at keyword(ConversionRule)"}},
      {"{ DisplayStop { CmdStart = 00:00:01:00 CmdEnd = 00:00:02:00 } }",
       {"illegal keyword(CmdEnd)", "syntax error at keyword(DisplayStop)"}},
      {"{ Scroll { ScrollType = Sideways } }",
       {"syntax error at keyword(ScrollType)", "syntax error at keyword(Scroll)"}},
      {"{ Wipe { WipeType = Diagonal } }",
       {"syntax error at keyword(WipeType)", "syntax error at keyword(Wipe)"}},
      // A command reads only its own keywords.
      {"{ Fade { Color = (1, 2, 3, 4) } }", {"illegal keyword(Color)", "syntax error at keyword(Fade)"}},
      {"{ Name = \"p\" }", {"illegal keyword(Name)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.block);
    const SubPicRead read = ReadSubPic(row.block);
    EXPECT_FALSE(read.ok);
    // The whole list is compared, so an extra report or another order fails as well.
    EXPECT_EQ(SyntaxErrors(read.messages), row.errors) << testing::PrintToString(read.messages);
  }
}

TEST(SGISubPicBlock, MembersCommandsAndPALTimes) {
  // No "{" before the first member; keys in any case; a value given twice
  // keeps the later one.
  const SubPicRead read = ReadSubPic(
      "time = (00:00:01:02, 00:00:05:29)\n StartTime = 00:01:00:27\n FilePath = \"a.bmp\"\n"
      " FilePath = \"b.bmp\"\n Fade { CmdStart = 00:00:02:28 CmdEnd = 00:00:03:00 }\n"
      " DisplayStart { CmdStart = 00:00:00:10 }\n DisplayStop { CmdStart = 00:00:04:00 }\n}");
  ASSERT_TRUE(read.ok) << testing::PrintToString(read.messages);
  MSgiSubPic& picture = *read.picture;
  EXPECT_EQ(picture.GetFilePath().ToUtf8(), "b.bmp");
  // Two FilePath members leave one path, but commands add up: they are kept in the order of the
  // file, not of their times, with the fade at 2:28 ahead of the start at 0:10.
  ASSERT_EQ(picture.GetCommandCount(), 3);
  const int32_t types[] = {MSubPicDcs::kFade, MSubPicDcs::kDisplayStart, MSubPicDcs::kDisplayStop};
  const CTimecode starts[] = {At(2, 28), At(0, 10), At(4, 0)};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(picture.GetCommand(i).GetCommandType(), types[i]);
    // The picture gives each command's start through GetCommandStart, besides the command's own
    // GetCmdStart. Both are checked again after re-timing, since the two must not drift apart.
    EXPECT_EQ(picture.GetCommandStart(i), starts[i]);
  }
  // "CmdStart" of a display start or stop sets its end too.
  EXPECT_EQ(picture.GetCommand(2).GetCmdEnd(), At(4, 0));

  // Re-timing changes the picture in place, so the checks at 30 frames a second have to come
  // before it.
  picture.RetimeForPAL();
  // Every time keeps its digits at 25 frames a second (frames past 24 are
  // the timecode's to limit).
  EXPECT_EQ(picture.GetTimeStart(), At(1, 2, kFrameType25));
  // The end was read with frame 29 and the start time with frame 27, neither of which exists at 25
  // frames a second; hence just their rate is checked here, not their digits.
  EXPECT_EQ(picture.GetTimeEnd().GetFrameType(), kFrameType25);
  EXPECT_EQ(picture.GetStartTime().GetFrameType(), kFrameType25);
  EXPECT_EQ(picture.GetCommandStart(1), At(0, 10, kFrameType25));
  EXPECT_EQ(picture.GetCommand(1).GetCmdStart(), At(0, 10, kFrameType25));
  // The ends of commands are re-timed along with the starts, also for the stop, whose end was
  // never written in the script.
  EXPECT_EQ(picture.GetCommand(0).GetCmdEnd(), At(3, 0, kFrameType25));
  EXPECT_EQ(picture.GetCommand(2).GetCmdEnd(), At(4, 0, kFrameType25));
}

TEST(SGISubPicBlock, RelocatedFilePath) {
  const SubPicRead read = ReadSubPic("{ FilePath = \"p.bmp\" }");
  ASSERT_TRUE(read.ok);
  // Without a restore directory the path stays as the script gave it, and that counts as success.
  EXPECT_TRUE(read.picture->RelocateFilePath(nullptr, u"subpict"));
  EXPECT_EQ(read.picture->GetFilePath().ToUtf8(), "p.bmp");
  filetest::TempFolder restore;
  const MString directory = MString::FromUtf8(restore.Path());
  EXPECT_TRUE(read.picture->RelocateFilePath(&directory, u"subpict"));
  // With a directory the path becomes directory, subfolder and file name. The test puts no p.bmp
  // there, so success does not depend on finding the file.
  EXPECT_EQ(read.picture->GetFilePath().ToUtf8(), restore.File("subpict/p.bmp"));
}

// ---- in a project -------------------------------------------------------------------

constexpr char kSubPicGm[] = "/usr/bin/gm";

// Converts script commands in two ways: singly, through Made and Converted, into a loose project
// command, or as part of a whole picture through Picture, Convert and Found. Both need the
// published context, and the second also the database and root group that the base fixture
// supplies.
class SGISubPicConvert : public dmAssetTest {
 protected:
  // The class id and T must name the same class: on a mismatch dynamic_cast gives null, and
  // Converted then returns null as well. Keep is handed the object for the fixture to look after.
  template <class T>
  T* Made(int32_t classId) {
    return Keep(dynamic_cast<T*>(ooObj::CreateHeld(classId)));
  }
  // The first command of a block converted into a new project command of
  // its kind.
  template <class Project, class Script>
  Project* Converted(int32_t classId, const std::string& block) {
    return Converted<Project, Script>(Made<Project>(classId), block);
  }
  // The same into the given command.
  template <class Project, class Script>
  Project* Converted(Project* command, const std::string& block) {
    const SubPicRead read = ReadSubPic("{ " + block + " }");
    EXPECT_TRUE(read.ok) << testing::PrintToString(read.messages);
    // A block with no command or with several is refused, since the caller wants exactly one;
    // callers therefore assert that the result is not null.
    if (!read.ok || !command || read.picture->GetCommandCount() != 1) return nullptr;
    // The cast is unchecked, so Script has to match the keyword in the block, for example
    // MSubPicFade for "Fade". A conversion that fails is recorded, yet the command is still
    // returned.
    EXPECT_TRUE(static_cast<const Script&>(read.picture->GetCommand(0)).Convert(*command));
    return command;
  }
  // The levels (background, pattern, emphasis 1, emphasis 2) a fresh
  // colour set keeps of the values handed to it: the data model's rule.
  std::vector<int32_t> ColorsKept(const std::array<int32_t, 4>& handed) {
    // Expected values pass through a real OColor, so a level it limits or alters, such as -1, is
    // altered alike on both sides of the comparison.
    OColor* color = Made<OColor>(kOColorClassId);
    for (int32_t level = 0; level < 4; ++level) color->SetIndex(level, handed[size_t(level)]);
    return Levels(*color);
  }
  // Index 0 to 3 in project order, background first; the script writes its four values the other
  // way round.
  static std::vector<int32_t> Levels(OColor& color) {
    return {color.GetIndex(0), color.GetIndex(1), color.GetIndex(2), color.GetIndex(3)};
  }
  static std::vector<int32_t> Levels(OContrast& contrast) {
    return {contrast.GetContrast(0), contrast.GetContrast(1), contrast.GetContrast(2),
            contrast.GetContrast(3)};
  }
  // A pixel area is compared by its first and last line alone.
  static std::vector<int32_t> Lines(OPixelArea& area) { return {area.GetTop(), area.GetBottom()}; }

  // A picture drawn by gm: a white ground with a black, a red and a blue
  // bar, in the format the name's extension says.
  std::string Drawn(const std::string& name, int width = 64, int height = 32) {
    const std::string path = pictures.File(name);
    // Starts at a value that is no success, so a run that never sets the status fails the check
    // below.
    int status = -1;
    filetest::RunAndCapture({kSubPicGm,
                             "convert",
                             "-size",
                             std::to_string(width) + "x" + std::to_string(height),
                             "xc:#FFFFFF",
                             "-fill",
                             "#000000",
                             "-draw",
                             "rectangle 4,4 19,27",
                             "-fill",
                             "#FF0000",
                             "-draw",
                             "rectangle 24,4 39,27",
                             "-fill",
                             "#0000FF",
                             "-draw",
                             "rectangle 44,4 59,27",
                             "+matte",
                             "-type",
                             "TrueColor",
                             path},
                            &status);
    EXPECT_EQ(status, 0) << name;
    return path;
  }
  // A picture block read, or nothing.
  std::unique_ptr<MSgiSubPic> Picture(const std::string& members) {
    SubPicRead read = ReadSubPic("{ " + members + " }");
    EXPECT_TRUE(read.ok) << testing::PrintToString(read.messages);
    return read.ok ? std::move(read.picture) : nullptr;
  }
  // Stream counts from 0 here but from 1 in names, so stream 1, number 3 of "menu" is the picture
  // called menu-2-3. Gives null when the key leads to no sub-picture.
  OSubPic* Found(const std::string& set, int32_t stream, int32_t number) {
    MString key;
    MakeSubPictureKey(MString::FromUtf8(set), stream, number, key);
    return dynamic_cast<OSubPic*>(FindConvertedObjectByKey(database.Get(), key, kOSubPicClassId));
  }
  // The commands on the sub-picture's stream, in time order.
  static std::vector<OSubPicDcs*> Commands(OSubPic& subPicture) {
    std::vector<OSubPicDcs*> commands;
    ODcsStream* stream = subPicture.GetDataStream();
    for (OPlayReference* play = stream ? stream->GetFirstPlay() : nullptr; play; play = play->GetNextPlay())
      commands.push_back(dynamic_cast<OSubPicDcs*>(play));
    return commands;
  }
  // Used before and after a refused conversion to see whether objects were left behind; the count
  // itself has no meaning outside such a comparison.
  int32_t CountOf(int32_t classId) {
    std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database.Get(), classId, nullptr, true));
    int32_t count = 0;
    for (ooObj* o = ooIterator::SafeCurrent(walk.get()); o; o = ooIterator::SafeNext(walk.get())) ++count;
    return count;
  }

  // The importer must stand before the context, which is built on its root; destruction in reverse
  // order then ends the context while the tree is still alive.
  CSGIScriptImporter importer;
  CSGIConversionContext context{importer.GetRoot()};
  filetest::TempFolder pictures;
};

TEST_F(SGISubPicConvert, DisplayStartCommands) {
  // If another context were still published, this one would be refused and the conversions would
  // not work on this tree.
  ASSERT_TRUE(context.IsPublished());
  OSubPicDcsDisplayStart* fresh = Made<OSubPicDcsDisplayStart>(kOSubPicDcsDisplayStartClassId);
  // Noted from a fresh command because conversion takes just the corner of the script's area; the
  // width is compared with this value further down.
  const int16_t width = fresh->GetDisplayArea()->GetWidth();
  // Areas a command had before the script's block came.
  fresh->GetDisplayArea()->SetLeft(10, false);
  fresh->GetDisplayArea()->SetTop(100, false);
  fresh->GetPixelArea()->SetLines(0, 31);

  // Only a start: every colour handed over as the script's 0 less 1; the
  // areas stay where they were.
  OSubPicDcsDisplayStart* start =
      Converted<OSubPicDcsDisplayStart, MSubPicDispStart>(fresh, "DisplayStart { CmdStart = 00:00:01:00 }");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->GetStartTimeToVideo(), At(1, 0));
  EXPECT_FALSE(start->IsForcedStart());
  EXPECT_EQ(Levels(*start->GetColor()), ColorsKept({-1, -1, -1, -1}));
  // Contrasts are handed over unchanged, so the script's unset 0 stays 0, whereas colours lose 1.
  EXPECT_EQ(Levels(*start->GetContrast()), std::vector<int32_t>({0, 0, 0, 0}));
  EXPECT_EQ(start->GetDisplayArea()->GetLeft(), 10);
  EXPECT_EQ(start->GetDisplayArea()->GetTop(), 100);
  EXPECT_EQ(Lines(*start->GetPixelArea()), std::vector<int32_t>({0, 31}));

  // The script lists emphasis 2, emphasis 1, pattern, background. Color (1, 2, 3, 4) is turned
  // round and lowered by 1 to 3, 2, 1, 0; Contrast (15, 15, 15, 0) is only turned round, to 0, 15,
  // 15, 15.
  start = Converted<OSubPicDcsDisplayStart, MSubPicDispStart>(
      kOSubPicDcsDisplayStartClassId,
      "DisplayStart { Color = (1, 2, 3, 4) Contrast = (15, 15, 15, 0) DisplayArea = (10, 20, 300, 400) "
      "PixelArea = (2, 50) ForcedStart = True }");
  ASSERT_NE(start, nullptr);
  // Levels in project order: background, pattern, emphasis 1, emphasis 2.
  EXPECT_EQ(Levels(*start->GetColor()), std::vector<int32_t>({3, 2, 1, 0}));
  EXPECT_EQ(Levels(*start->GetContrast()), std::vector<int32_t>({0, 15, 15, 15}));
  EXPECT_EQ(start->GetDisplayArea()->GetLeft(), 10);
  EXPECT_EQ(start->GetDisplayArea()->GetTop(), 20);
  // The 300 of the script's DisplayArea is not taken over: the width is still that of a fresh
  // command.
  EXPECT_EQ(start->GetDisplayArea()->GetWidth(), width);
  EXPECT_EQ(Lines(*start->GetPixelArea()), std::vector<int32_t>({2, 50}));
  EXPECT_TRUE(start->IsForcedStart());

  // 200 is the signed byte -56: emphasis 2 is handed -57, not 199.
  start = Converted<OSubPicDcsDisplayStart, MSubPicDispStart>(kOSubPicDcsDisplayStartClassId,
                                                              "DisplayStart { Color = (200, 1, 1, 1) }");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(Levels(*start->GetColor()), ColorsKept({0, 0, 0, -57}));
  // Proves that the check above can tell the two apart: if the colour set kept the same level for
  // -57 and 199, it would show nothing about the sign.
  EXPECT_NE(ColorsKept({0, 0, 0, -57}), ColorsKept({0, 0, 0, 199}));
}

TEST_F(SGISubPicConvert, TimedCommands) {
  OSubPicDcsFade* fade =
      Converted<OSubPicDcsFade, MSubPicFade>(kOSubPicDcsFadeClassId,
                                             "Fade { CmdStart = 00:00:01:00 CmdEnd = 00:00:03:00 "
                                             "StartContrast = (1, 2, 3, 4) EndContrast = (5, 6, 7, 8) }");
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->GetStartTimeToVideo(), At(1, 0));
  // The project keeps the end relative to the command's own start: 3:00 less 1:00 is 2:00.
  EXPECT_EQ(fade->GetEndTime(), At(2, 0));
  EXPECT_EQ(Levels(*fade->GetStartContrast()), std::vector<int32_t>({4, 3, 2, 1}));
  EXPECT_EQ(Levels(*fade->GetStopContrast()), std::vector<int32_t>({8, 7, 6, 5}));
  // An end before the start: the difference stops at zero.
  fade = Converted<OSubPicDcsFade, MSubPicFade>(kOSubPicDcsFadeClassId,
                                                "Fade { CmdStart = 00:00:02:00 CmdEnd = 00:00:01:00 }");
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->GetEndTime(), At(0, 0));

  struct ScrollRow {
    const char* block;
    int32_t type;
  };
  // The first row names no type and so shows the default, down and in; the others show that the
  // type's name ignores case.
  for (const ScrollRow& row : {ScrollRow{"Scroll { CmdStart = 00:00:01:00 }", kDcsScrollDownIn},
                               ScrollRow{"Scroll { ScrollType = upin }", kDcsScrollUpIn},
                               ScrollRow{"Scroll { ScrollType = UpOut }", kDcsScrollUpOut}}) {
    OSubPicDcsScroll* scroll =
        Converted<OSubPicDcsScroll, MSubPicScroll>(kOSubPicDcsScrollClassId, row.block);
    ASSERT_NE(scroll, nullptr) << row.block;
    EXPECT_EQ(scroll->GetType(), row.type) << row.block;
  }
  OSubPicDcsScroll* scroll =
      Converted<OSubPicDcsScroll, MSubPicScroll>(kOSubPicDcsScrollClassId,
                                                 "Scroll { CmdStart = 00:00:01:00 CmdEnd = 00:00:01:10 "
                                                 "Contrast = (9, 8, 7, 6) DisplayArea = (30, 40, 1, 1) "
                                                 "PixelArea = (4, 60) }");
  ASSERT_NE(scroll, nullptr);
  // Again a difference: 1:10 less 1:00 leaves ten frames.
  EXPECT_EQ(scroll->GetEndTime(), At(0, 10));
  EXPECT_EQ(Levels(*scroll->GetContrast()), std::vector<int32_t>({6, 7, 8, 9}));
  EXPECT_EQ(scroll->GetDisplayArea()->GetLeft(), 30);
  EXPECT_EQ(scroll->GetDisplayArea()->GetTop(), 40);
  EXPECT_EQ(Lines(*scroll->GetPixelArea()), std::vector<int32_t>({4, 60}));

  // Every wipe value reaches its own getter; a top-to-bottom wipe goes
  // over as it is.
  OSubPicDcsWipe* wipe = Converted<OSubPicDcsWipe, MSubPicWipe>(
      kOSubPicDcsWipeClassId,
      "Wipe { CmdStart = 00:00:01:00 CmdEnd = 00:00:02:00 WipeType = TopToBottom Color = (1, 2, 3, 4) "
      "Contrast = (11, 12, 13, 14) PixelArea = (6, 70) DisplayArea = (50, 60, 7, 7) WipePixelAreaY = (8, 30) "
      "WipeAreaInitColor = (5, 6, 7, 8) WipeAreaInitContrast = (1, 1, 2, 2) WipeAreaChangeColor = (9, 10, "
      "11, 12) "
      "WipeAreaChangeContrast = (3, 3, 4, 4) }");
  // The block gives the two line ranges and the three colour sets different numbers, so a value
  // that went to a neighbouring member would not pass.
  ASSERT_NE(wipe, nullptr);
  EXPECT_EQ(wipe->GetType(), 3);
  EXPECT_EQ(wipe->GetEndTime(), At(1, 0));
  EXPECT_EQ(Levels(*wipe->GetColor()), std::vector<int32_t>({3, 2, 1, 0}));
  EXPECT_EQ(Levels(*wipe->GetContrast()), std::vector<int32_t>({14, 13, 12, 11}));
  EXPECT_EQ(Lines(*wipe->GetPixelArea()), std::vector<int32_t>({6, 70}));
  EXPECT_EQ(wipe->GetDisplayArea()->GetLeft(), 50);
  EXPECT_EQ(wipe->GetDisplayArea()->GetTop(), 60);
  EXPECT_EQ(Lines(*wipe->GetWipePixelArea()), std::vector<int32_t>({8, 30}));
  // Each of the three colour sets is turned round and lowered by 1, so (5, 6, 7, 8) arrives as 7,
  // 6, 5, 4; the contrast sets are turned round without the subtraction.
  EXPECT_EQ(Levels(*wipe->GetInitialColor()), std::vector<int32_t>({7, 6, 5, 4}));
  EXPECT_EQ(Levels(*wipe->GetInitialContrast()), std::vector<int32_t>({2, 2, 1, 1}));
  EXPECT_EQ(Levels(*wipe->GetChangeColor()), std::vector<int32_t>({11, 10, 9, 8}));
  EXPECT_EQ(Levels(*wipe->GetChangeContrast()), std::vector<int32_t>({4, 4, 3, 3}));
}

TEST_F(SGISubPicConvert, APictureBecomesANamedSubPicture) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kSubPicGm), "gm");
  const std::string file = Drawn("title.bmp");
  std::unique_ptr<MSgiSubPic> picture =
      Picture("FilePath = \"" + file +
              "\" ConversionRule { Emphasis2 = (0, 0, 128, Equal, Equal, Near) }"
              " DisplayStart { CmdStart = 00:00:00:05 Color = (9, 9, 9, 9) Contrast = (1, 1, 1, 1) "
              "ForcedStart = True }"
              " DisplayStart { CmdStart = 00:00:00:10 Color = (1, 2, 3, 4) Contrast = (15, 14, 13, 12) }"
              " Fade { CmdStart = 00:00:01:00 CmdEnd = 00:00:02:00 } DisplayStop { CmdStart = 00:00:04:00 }");
  ASSERT_NE(picture, nullptr);
  filetest::MessageLog log;
  // Stream 1 and number 3 lead to the name menu-2-3, as the stream is counted from 1 in the name.
  ASSERT_TRUE(picture->Convert(1, 3, kResolutionNTSC, u"menu", root, kNonDrop));
  // The map leads from the script's key, with its leading blank and 0, to the name the project
  // gave. They look alike here because the name was still free.
  EXPECT_EQ(context.GetElementNames().at(u" 0 menu-2-3").ToUtf8(), "menu-2-3");
  OSubPic* made = Found("menu", 1, 3);
  ASSERT_NE(made, nullptr);
  // The log was begun after the block had been read, so it holds the messages of the conversion
  // alone.
  EXPECT_EQ(log.messages, std::vector<std::string>({"I:Converting Sub-picture menu-2-3"}));
  EXPECT_FALSE(made->IsPlaceHolder());
  // The qualified call asks ODataFile's own GetFilePath, which gives the picture's source file.
  EXPECT_EQ(made->ODataFile::GetFilePath().ToUtf8(), file);
  EXPECT_EQ(made->FindParentOfClass(kODataGroupClassId), root);
  OConversion* emphasis2 = made->GetConversionRule()->GetEmphasis2();
  // The rule word 0x4080 for blue is split in the project: the flag 0x4000 goes to the conversion
  // entry, and the value 0x80, which is 128, to its RGB colour.
  EXPECT_EQ(std::vector<int32_t>({emphasis2->GetRed(), emphasis2->GetGreen(), emphasis2->GetBlue()}),
            std::vector<int32_t>({0x0400, 0x0400, 0x4000}));
  EXPECT_EQ(emphasis2->GetRGBColor()->GetBlue(), 128);

  // The two display starts are one command: each fills every member in
  // turn, so the later one wins each of them (its forced start too, false
  // when it names none).
  std::vector<OSubPicDcs*> commands = Commands(*made);
  // Four script commands give three on the stream, in time order: the merged display start at
  // 0:10, the fade at 1:00 and the stop at 4:00.
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_EQ(commands[0], made->GetDisplayStart());
  EXPECT_EQ(commands[0]->GetStartTimeToVideo(), At(0, 10));
  EXPECT_EQ(Levels(*commands[0]->GetColor()), std::vector<int32_t>({3, 2, 1, 0}));
  EXPECT_EQ(Levels(*commands[0]->GetContrast()), std::vector<int32_t>({12, 13, 14, 15}));
  EXPECT_FALSE(made->GetDisplayStart()->IsForcedStart());
  EXPECT_EQ(commands[1]->GetDcsType(), kDcsTypeFade);
  EXPECT_EQ(commands[2]->GetDcsType(), kDcsTypeDisplayStop);
  EXPECT_EQ(commands[2]->GetStartTimeToVideo(), At(4, 0));
  // No area in the script: the picture sits where its size puts it, on
  // lines a sub-picture may show, and the encoder's script takes it.
  ODisplayArea* area = made->GetDisplayStart()->GetDisplayArea();
  // Right and bottom are inclusive: 328 to 391 is 64 pixels and 448 to 479 is 32 lines. On a 720
  // by 480 screen the picture is centred across, (720 - 64) / 2 = 328, and rests on the bottom,
  // 480 - 32 = 448.
  EXPECT_EQ(std::vector<int32_t>({area->GetLeft(), area->GetTop(), area->GetRight(), area->GetBottom()}),
            std::vector<int32_t>({328, 448, 391, 479}));
  EXPECT_EQ(made->GetDisplayStart()->GetPixelArea()->GetTop(), 0);
  MStringList script;
  CSubPicEncode encoder;
  // WriteScript returns 0 on success; the log is printed because it may say why an area or a
  // command was refused.
  EXPECT_EQ(encoder.WriteScript(made, script), 0) << testing::PrintToString(log.messages);

  // The same picture again takes a name of its own, which the map keeps.
  ASSERT_TRUE(picture->Convert(1, 3, kResolutionNTSC, u"menu", root, kNonDrop));
  OSubPic* again = Found("menu", 1, 3);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, made);
  // The key stays the same, but its entry now holds the newer name; that is why Found leads to the
  // second picture and no longer to the first.
  EXPECT_NE(context.GetElementNames().at(u" 0 menu-2-3").ToUtf8(), "menu-2-3");
}

TEST_F(SGISubPicConvert, PlaceHoldersAndPALStops) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kSubPicGm), "gm");
  struct Row {
    const char* name;
    std::string file;
    int32_t resolution;
    bool placeHolder;
  };
  // A JPEG and a file that does not exist both give a place holder rather than a failure, and
  // Convert still returns true for them. The two PAL rows cover the other frame rate.
  const Row rows[] = {
      {"a BMP", Drawn("ntsc.bmp"), kResolutionNTSC, false},
      {"a JPEG", Drawn("photo.jpg"), kResolutionPAL, true},
      {"no file", pictures.File("missing.bmp"), kResolutionPAL, true},
  };
  // Raised for each row, so that every picture has its own key and Found cannot return the one
  // before.
  int32_t number = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<MSgiSubPic> picture = Picture(
        "FilePath = \"" + row.file +
        "\" Fade { CmdStart = 00:00:01:00 CmdEnd = 00:00:01:20 } DisplayStop { CmdStart = 00:00:02:00 }");
    ASSERT_NE(picture, nullptr);
    // Re-timing is a step of the caller and comes before Convert, which is given the resolution
    // but takes the times as the picture holds them.
    if (row.resolution == kResolutionPAL) picture->RetimeForPAL();
    ASSERT_TRUE(picture->Convert(0, ++number, row.resolution, u"set", root, kNonDrop));
    OSubPic* made = Found("set", 0, number);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->IsPlaceHolder(), row.placeHolder);
    EXPECT_EQ(made->GetResolution(), row.resolution);
    // The commands come all the same; the stop has no length, at the
    // resolution's frame rate.
    const std::vector<OSubPicDcs*> commands = Commands(*made);
    // The script gives a fade and a stop, yet three commands are expected: the sub-picture's
    // display start leads the stream even when the script names none.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[1]->GetDcsType(), kDcsTypeFade);
    const frame_type_t rate = row.resolution == kResolutionPAL ? kFrameType25 : kFrameType30;
    EXPECT_EQ(commands[1]->GetStartTimeToVideo(), At(1, 0, rate));
    OSubPicDcs* stop = commands[2];
    EXPECT_EQ(stop->GetDcsType(), kDcsTypeDisplayStop);
    EXPECT_EQ(stop->GetStartTimeToVideo(), At(2, 0, rate));
    EXPECT_EQ(stop->GetDuration(), At(0, 0, rate));
    // The rate is asked for by itself, so the check does not depend on how the comparison of two
    // zero lengths treats it.
    EXPECT_EQ(stop->GetDuration().GetFrameType(), rate);
  }
}

// A picture that fails leaves nothing of itself in the project.
TEST_F(SGISubPicConvert, RefusedPicturesLeaveNothing) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kSubPicGm), "gm");
  const std::string file = Drawn("p.bmp");
  // The folder, a slash and the x's make 300 characters, and the extension brings the path to 304.
  // This needs a folder path shorter than 299 characters, as the subtraction is unsigned.
  const std::string longPath =
      pictures.Path() + "/" + std::string(300 - pictures.Path().size() - 1, 'x') + ".bmp";
  struct Row {
    const char* name;
    std::string members;
    std::string error;
  };
  const Row rows[] = {
      {"a path over 255 characters", "FilePath = \"" + longPath + "\"",
       "E:File path too long (" + longPath + ")."},
      {"a fade after the display stop",
       "FilePath = \"" + file +
           "\" DisplayStop { CmdStart = 00:00:01:00 } Fade { CmdStart = 00:00:02:00 CmdEnd = 00:00:03:00 }",
       "E:Can't add DCS in this timecode. The DCS time should be smaller than DisplayStop time."},
  };
  // Counted once before the first row, so each refusal has to bring the project back to this
  // state, whatever it had made by then.
  const int32_t subPictures = CountOf(kOSubPicClassId);
  const int32_t commands = CountOf(kOSubPicDcsClassId);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both blocks read without error; it is the conversion that refuses them. In the second row
    // the stop is already in place when the fade at 2:00 is turned down, so there is something to
    // take back.
    std::unique_ptr<MSgiSubPic> picture = Picture(row.members);
    ASSERT_NE(picture, nullptr);
    filetest::MessageLog log;
    EXPECT_FALSE(picture->Convert(0, 1, kResolutionNTSC, u"bad", root, kNonDrop));
    ASSERT_FALSE(log.messages.empty());
    EXPECT_EQ(log.messages.back(), row.error);
    EXPECT_EQ(CountOf(kOSubPicClassId), subPictures);
    EXPECT_EQ(CountOf(kOSubPicDcsClassId), commands);
    // The name map must not keep the key either, or a later lookup would lead to a picture that
    // does not exist.
    EXPECT_EQ(context.GetElementNames().count(u" 0 bad-1-1"), 0u);
    // The database has to accept a commit after the refusal, which would show references left
    // pointing at removed objects.
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  }
}

TEST_F(SGISubPicConvert, PlaysOnSubPictureStreams) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kSubPicGm), "gm");
  std::unique_ptr<MSgiSubPic> picture =
      Picture("FilePath = \"" + Drawn("p.bmp") + "\" DisplayStop { CmdStart = 00:00:02:00 }");
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(picture->Convert(0, 1, kResolutionNTSC, u"s", root, kNonDrop));
  OSubPic* made = Found("s", 0, 1);
  ASSERT_NE(made, nullptr);
  // The builder hands each object it makes to this callback, which passes it on to the fixture's
  // Keep.
  OVideoTrack* track = dmNewVideoTrack(database.Get(), u"T", [this](auto* object) { return Keep(object); });
  ASSERT_NE(track, nullptr);
  OSubPicStream* stream = Keep(dmAddSubPicStream(track, 1));
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(MSgiSubPic::InsertPlay(made, At(10, 0), stream));
  OPlayReference* play = stream->GetFirstPlay();
  ASSERT_NE(play, nullptr);
  // The play refers to the sub-picture itself, not to a copy, and carries the start time on the
  // track.
  EXPECT_EQ(play->GetData(), made);
  EXPECT_EQ(play->GetStartTimeToVideo(), At(10, 0));
  // Without a picture or without a stream InsertPlay returns false, so a caller can pass on a
  // failed lookup as it is.
  EXPECT_FALSE(MSgiSubPic::InsertPlay(nullptr, At(20, 0), stream));
  EXPECT_FALSE(MSgiSubPic::InsertPlay(made, At(20, 0), nullptr));
}

// The sub-picture encoder's unit of a converted picture, read by
// libavcodec: the display area where the script put it, each pixel's code
// by the script's rule, each code's colour and contrast as the script gave.
TEST_F(SGISubPicConvert, AnEncodedPictureShowsWhatTheScriptGave) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kSubPicGm), "gm");
  QM_REQUIRE_JUDGE(kSubPicJudgeAvcodec, "libavcodec");
  std::unique_ptr<MSgiSubPic> picture =
      Picture("FilePath = \"" + Drawn("bars.bmp") +
              "\" ConversionRule { Background = (255, 255, 255, Equal, Equal, Equal)"
              " Pattern = (0, 0, 0, Equal, Equal, Equal) Emphasis1 = (255, 0, 0, Equal, Equal, Equal)"
              " Emphasis2 = (0, 0, 255, Equal, Equal, Equal) }"
              " DisplayStart { Color = (5, 6, 7, 8) Contrast = (15, 12, 9, 6) DisplayArea = (100, 40, 0, 0) "
              "PixelArea = (0, 31) }");
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(picture->Convert(0, 1, kResolutionNTSC, u"judged", root, kNonDrop));
  OSubPic* made = Found("judged", 0, 1);
  ASSERT_NE(made, nullptr);
  const std::string unit = pictures.File("bars.sp");
  CSubPicEncode encoder;
  filetest::MessageLog log;
  // Encode returns 0 on success and writes the unit to the given path, which the decoder then
  // reads back.
  ASSERT_EQ(encoder.Encode(made, MString::FromUtf8(unit).c_str()), 0) << testing::PrintToString(log.messages);
  ASSERT_TRUE(made->IsEncoded());
#ifdef SCRIPT_HAVE_AVCODEC
  const glossentest::Judged judged = glossentest::DecodeWithLibavcodec(glossentest::ReadFile(unit));
  ASSERT_TRUE(judged.ok);
  // Just the corner comes from the script's DisplayArea (100, 40, 0, 0); the size of 64 by 32 is
  // that of the picture, not the zeros.
  EXPECT_EQ(std::vector<int>({judged.x, judged.y, judged.w, judged.h}), std::vector<int>({100, 40, 64, 32}));
  // The bars: black (pattern), red (emphasis 1), blue (emphasis 2) on a
  // white ground (background).
  int mismatches = 0;
  for (int y = 0; y < judged.h; ++y)
    for (int x = 0; x < judged.w; ++x) {
      // Column 24 has the remainder 4 and starts the second bar; columns 20 to 23 have 0 to 3 and
      // are ground.
      const bool bar = y >= 4 && y <= 27 && (x % 20) >= 4 && x < 60;
      // Dividing the column by 20 numbers the bars: column 10 gives code 1, column 30 code 2,
      // column 50 code 3, and the ground is 0.
      const int code = bar ? 1 + x / 20 : 0;
      // Differences are counted rather than checked one by one, so a wrong rule gives one failure
      // instead of up to 2,048.
      mismatches += judged.codes[size_t(y * judged.w + x)] != code;
    }
  EXPECT_EQ(mismatches, 0);
  // Code 0 background: colour 8, contrast 6; pattern 7 and 9; emphasis 1
  // 6 and 12; emphasis 2 5 and 15 (colours counted from 1).
  const CColorArray palette = glossentest::TestPalette();
  // The script's Color (5, 6, 7, 8) turned round and lowered by 1, as places in the palette.
  const int colours[4] = {7, 6, 5, 4};
  const int contrasts[4] = {6, 9, 12, 15};
  for (int code = 0; code < 4; ++code) {
    const auto& rgb = palette.GetAtConst(colours[code]);
    // A contrast of 0 to 15 is spread over a full byte by 17, so 15 becomes 255 and 6 becomes 102.
    // It is placed above red, green and blue, in the order in which the decoder's colours are
    // compared.
    const uint32_t expected = uint32_t(contrasts[code] * 17) << 24 | uint32_t(rgb.GetRed()) << 16 |
                              uint32_t(rgb.GetGreen()) << 8 | uint32_t(rgb.GetBlue());
    EXPECT_EQ(judged.argb[code], expected) << code;
  }
#endif
}

}  // namespace
