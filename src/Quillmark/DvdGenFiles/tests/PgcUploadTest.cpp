// One program chain uploaded from a scripted scenario into its box: the
// category, limits, user operations, stream control, links, playback mode
// and commands of the chain, then its cells: times, sectors, categories,
// seamless flags and the warnings of short seamless cells.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "FileTestSupport.h"
#include "GenFilesRun.h"
#include "GenTestSupport.h"
#include "PGCBox.h"
#include "VobSet.h"
#include "support/FakeScenarioView.h"

namespace {

using gentest::FakeScenario;
using gentest::FakeScenarioView;
using View = ScenarioView;

// Out-list rows of count VOB units of one scene from the given sector.
std::string Units(int* sector, const std::string& scene, int count, const char* kind = "CEL", int vobId = 1,
                  int cellId = 1, int stream = 0, const std::string& data = "track") {
  std::string rows;
  // Each unit takes ten sectors and moves the caller's counter on, so successive calls lie end to
  // end. From sector 20 the next row is unit 3 at sectors 20 to 29.
  for (int i = 0; i < count; ++i, *sector += 10) {
    rows += gentest::Row("VOBU", *sector / 10 + 1, *sector, *sector + 9, kind, vobId, cellId, scene, data,
                         stream);
  }
  return rows;
}

// Splits a plain count into clock fields: 3700 seconds become 1 hour, 1 minute and 40 seconds.
// Frame type 3, the default, is shown by the cases below to give 30 frames a second, and 1 gives
// 25.
View::SCellDuration Seconds(int seconds, int frames = 0, int frameType = 3) {
  return {seconds / 3600, seconds / 60 % 60, seconds % 60, frames, frameType};
}

View::SNavCommandBytes ScenarioCommand(int kind, unsigned char tag) {
  // The tag sits in byte 5, where the checks look for it to tell which scripted command ended up
  // at which place of the table.
  return {kind, {0x71, 0, 0, 1, 0, tag, 0, 0}};
}

std::string Hex(const unsigned char* bytes, int count) { return GenHexBytes(bytes, count); }

// A title set with one title whose chain "P" plays the scenes of one
// track "tr"; the VOB set holds two VOB units per scene s1 to s3.
struct Chain {
  filetest::TempFolder folder;
  CGenFilesRun run;
  FakeScenario scenario;
  std::shared_ptr<FakeScenarioView> view;
  C_VobSet set{"vts01_title"};
  // Kept as text until Ready() so that a script can replace or extend the layout; sector has to be
  // reset along with it when a layout starts anew.
  std::string rows;
  int sector = 0;

  Chain() {
    // Two programs with one and two cells, so the default chain has 2 programs and 3 cells, and
    // its second program begins at cell 2.
    scenario.titleSets = {{"VTS A", {{"T1", {{"P", {{"s1"}, {"s2", "s3"}}}}}}}};
    FakeScenario::Track track;
    track.name = "tr";
    track.scenes = {"s1", "s2", "s3"};
    track.audioStreams = 1;
    scenario.tracks = {track};
    int cellId = 0;
    for (const char* scene : {"s1", "s2", "s3"}) rows += Units(&sector, scene, 2, "CEL", 1, ++cellId);
  }

  // Reads the out list into the set and makes the view.
  void Ready() {
    // Call this after the script has changed the rows, the scenario and the stream counts, and
    // before Pgc(), which goes through the view made here. The run gets a bare pointer; the shared
    // pointer in this struct keeps the view alive.
    const std::string list = folder.File("out.lst");
    filetest::WriteAll(list, std::string(gentest::kHeader) + rows);
    ASSERT_EQ(set.ReadOutList(list, nullptr, nullptr), 0);
    view = std::make_shared<FakeScenarioView>(scenario);
    run.view = view.get();
  }
  PgcHandle Pgc(const std::string& name) {
    // Looks in the first title set only and takes the first chain of that name. An unknown name
    // gives an empty handle.
    for (TitleHandle title : view->GetTitles(view->GetTitleSets().at(0)))
      for (PgcHandle pgc : view->GetPgcs(title))
        if (view->GetName(pgc) == name) return pgc;
    return {};
  }
  View::SPgcAttributes& Attributes(const std::string& pgc = "P") { return scenario.pgcInfo[pgc].attributes; }
};

TEST(PgcUploadTest, ChainFromScenario) {
  struct Case {
    const char* what;
    int domain;
    int displayMode;
    std::function<void(Chain&)> script;
    // When false the upload gets a null VOB set, as for the first play chain, which has no cells.
    bool withSet;
    int result;
    std::string message;  // a message that must be given; empty: none at all
    std::function<void(const C_PGCBox&)> check;
  };
  // The category's top byte holds the entry flag 0x80 and the title number or menu ID; the next
  // byte holds the block bits, and the low 16 bits the parental mask.
  const auto category = [](const C_PGCBox& box) { return box.GetCategory(); };
  // Offsets used below: 2 and 3 are the program and cell counts, 4 the time, 8 the user
  // operations, 12 the audio control, 28 the sub-picture control, 156 the links, 162 the playback
  // mode and 164 the palette.
  const auto gi = [](const C_PGCBox& box, int at, int count) {
    return Hex(box.GetGeneralInfo() + at, count);
  };
  const auto programs = [](int count, int cells) {
    // Every program gets one cell and the last one takes the rest. For 99 programs and 255 cells,
    // 98 programs have one cell and the last has 157, beginning at cell 99.
    std::vector<std::vector<std::string>> list(count, std::vector<std::string>{"s1"});
    for (int i = count; i < cells; ++i) list.back().push_back("s1");
    return list;
  };
  // For chains in a block, the top two bits of the category's second byte give the place and the
  // next two the block type 01: 0x50 is first, 0x90 middle, 0xD0 last. User operation bit 4 is
  // dropped, so 0x01FFFFFF is stored as 01 ff ff ef and 0x10 alone as zero. Program and cell
  // counts are accepted up to 99 and 255, and when both are over, the message is about programs.
  const Case cases[] = {
      {"dummy entry chain of a title", 3, 0,
       [](Chain& t) {
         // A chain without programs is a dummy. It passes as a plain title chain, but the menu ID
         // set next makes it an entry, which is refused.
         t.scenario.titleSets[0].titles[0].pgcs[0].programs = {};
         t.Attributes().menuId = 1;
       },
       true, -1, "E:Dummy PGC<P> can not be Entry PGC", [](const C_PGCBox&) {}},
      {"dummy title chain without menu ID", 3, 0,
       [](Chain& t) { t.scenario.titleSets[0].titles[0].pgcs[0].programs = {}; }, true, 0, "",
       [&](const C_PGCBox& box) { EXPECT_EQ(category(box) >> 24, 0x01u); }},
      {"title entry with content and names", 3, 0,
       [](Chain& t) {
         t.Attributes().menuId = 1;
         t.Attributes().domainName = "Title T1";
         t.Attributes().parentalMask = 0x1234;
       },
       true, 0, "",
       [&](const C_PGCBox& box) {
         // 0x80 for the entry plus title number 1 make 0x81, and the parental mask 0x1234 fills
         // the low half.
         EXPECT_EQ(category(box), 0x81001234u);
         EXPECT_EQ(box.GetSecondName().ToUtf8(), "PGC:<P> (Title T1) ");
         EXPECT_EQ(gi(box, 0, 4), "00 00 02 03");
         EXPECT_EQ(Hex(box.GetProgramMap(), 2), "01 02");
       }},
      {"root menu", 2, 0, [](Chain& t) { t.Attributes().menuId = 3; }, true, 0, "",
       [&](const C_PGCBox& box) { EXPECT_EQ(category(box) >> 24, 0x83u); }},
      {"menu without menu ID", 2, 0, [](Chain&) {}, true, 0, "",
       [&](const C_PGCBox& box) { EXPECT_EQ(category(box) >> 24, 0x00u); }},
      {"first chain of a block", 3, 0, [](Chain& t) { t.Attributes().blockPlace = 1; }, true, 0, "",
       [&](const C_PGCBox& box) { EXPECT_EQ(category(box) >> 16 & 0xFF, 0x50u); }},
      {"middle chain of a block", 3, 0, [](Chain& t) { t.Attributes().blockPlace = 2; }, true, 0, "",
       [&](const C_PGCBox& box) { EXPECT_EQ(category(box) >> 16 & 0xFF, 0x90u); }},
      {"last chain of a block", 3, 0, [](Chain& t) { t.Attributes().blockPlace = 3; }, true, 0, "",
       [&](const C_PGCBox& box) { EXPECT_EQ(category(box) >> 16 & 0xFF, 0xD0u); }},
      {"99 programs and 255 cells", 3, 0,
       [&](Chain& t) { t.scenario.titleSets[0].titles[0].pgcs[0].programs = programs(99, 255); }, true, 0, "",
       [&](const C_PGCBox& box) {
         EXPECT_EQ(gi(box, 2, 2), "63 ff");
         EXPECT_EQ(box.GetProgramMap()[98], 99);
       }},
      {"100 programs", 3, 0,
       [&](Chain& t) { t.scenario.titleSets[0].titles[0].pgcs[0].programs = programs(100, 100); }, true, -1,
       "E:The number of program<100> exceeds the max number<99>, PGC<P> \n", [](const C_PGCBox&) {}},
      {"256 cells", 3, 0,
       [&](Chain& t) { t.scenario.titleSets[0].titles[0].pgcs[0].programs = programs(99, 256); }, true, -1,
       "E:The number of cell<256> exceeds the max number<255>, PGC<P> \n", [](const C_PGCBox&) {}},
      {"100 programs and 256 cells: programs first", 3, 0,
       [&](Chain& t) { t.scenario.titleSets[0].titles[0].pgcs[0].programs = programs(100, 256); }, true, -1,
       "E:The number of program<100> exceeds the max number<99>, PGC<P> \n", [](const C_PGCBox&) {}},
      {"every user operation", 3, 0, [](Chain& t) { t.Attributes().userOperations = 0x01FFFFFF; }, true, 0,
       "", [&](const C_PGCBox& box) { EXPECT_EQ(gi(box, 8, 4), "01 ff ff ef"); }},
      {"user operation 4 alone", 3, 0, [](Chain& t) { t.Attributes().userOperations = 0x10; }, true, 0, "",
       [&](const C_PGCBox& box) { EXPECT_EQ(gi(box, 8, 4), "00 00 00 00"); }},
      {"random, repeated 5 times", 3, 0,
       [](Chain& t) {
         // The stored count is one less than the number of plays, so 5 becomes 04. Shuffle stores
         // the same count with the top bit set, giving 84, and a mode above 2 is refused.
         t.Attributes().playbackMode = 1;
         t.Attributes().repeatTimes = 5;
       },
       true, 0, "", [&](const C_PGCBox& box) { EXPECT_EQ(gi(box, 162, 1), "04"); }},
      {"shuffle, repeated 5 times", 3, 0,
       [](Chain& t) {
         t.Attributes().playbackMode = 2;
         t.Attributes().repeatTimes = 5;
       },
       true, 0, "", [&](const C_PGCBox& box) { EXPECT_EQ(gi(box, 162, 1), "84"); }},
      {"playback mode 3", 3, 0, [](Chain& t) { t.Attributes().playbackMode = 3; }, true, -1,
       "E:Illegal PG Playback mode<3> (C_PGCBox::SetPGPlaybackMode()", [](const C_PGCBox&) {}},
      {"menu with content and two audio streams", 2, 0,
       [](Chain& t) {
         // Both the track and the set carry two streams, yet a menu marks only the first
         // available: each stream has two bytes, 80 00 for the first and 00 00 for the second.
         t.scenario.tracks[0].audioStreams = 2;
         t.set.audioStreams = 2;
       },
       true, 0, "", [&](const C_PGCBox& box) { EXPECT_EQ(gi(box, 12, 4), "80 00 00 00"); }},
      // A title's stream its chain's track does not carry is never marked
      // available: left out under the title's "Adjust maximum streams"
      // policy, with a warning when its "Custom" flag asks for it (the
      // pre-check refuses that before an upload).
      {"a title audio stream beyond the track's", 3, 0,
       [](Chain& t) {
         t.set.audioStreams = 2;
         t.scenario.pgcInfo["P"].audioStreams = {0, 1};
       },
       true, 0, "", [&](const C_PGCBox& box) { EXPECT_EQ(gi(box, 12, 4), "80 00 00 00"); }},
      {"a title audio stream beyond the track's made available", 3, 0,
       [](Chain& t) {
         t.set.audioStreams = 2;
         t.scenario.pgcInfo["P"].audioStreams = {0, 1};
         // Flags 3 set bits 0 and 1, asking for both streams. The track has only one, so the
         // second stays unmarked and the upload succeeds with a warning that counts streams from
         // 1.
         t.scenario.pgcInfo["P"].availability.audioPolicy = 1;
         t.scenario.pgcInfo["P"].availability.audioFlags = 3;
       },
       true, 0, "W:PGC<P> has no audio stream No.<2>",
       [&](const C_PGCBox& box) { EXPECT_EQ(gi(box, 12, 4), "80 00 00 00"); }},
      {"dummy menu", 2, 0,
       [](Chain& t) {
         t.scenario.titleSets[0].titles[0].pgcs[0].programs = {};
         // The chain has no cells through which a track could be found, so the track is named
         // directly. Even so, neither audio nor sub-picture control is filled.
         t.scenario.pgcInfo["P"].track = "tr";
         t.scenario.tracks[0].audioStreams = 2;
         t.set.audioStreams = 2;
         t.set.subPictureStreams = 1;
       },
       true, 0, "",
       [&](const C_PGCBox& box) {
         EXPECT_EQ(gi(box, 12, 4), "00 00 00 00");
         EXPECT_EQ(gi(box, 28, 4), "00 00 00 00");
       }},
      {"16:9 title shown pan-scan only", 3, 1,
       [](Chain& t) {
         t.scenario.trackInfo["tr"].aspectRatio = 1;
         t.scenario.tracks[0].subPictureStreams = 4;
         // Two title set streams limit the control to two entries, which is why the third one at
         // offset 36 stays zero although the track has four sub-pictures.
         t.scenario.pgcInfo["P"].availability.titleSetSubPictureStreams = 2;
         t.scenario.pgcInfo["P"].subPictureStreams[1] = {1, 2};  // wide
         t.scenario.pgcInfo["P"].subPictureStreams[2] = {2, 3};  // letterbox
         t.scenario.pgcInfo["P"].subPictureStreams[3] = {3, 3};  // pan-scan
       },
       true, 0, "",
       [&](const C_PGCBox& box) {
         // Each entry has four bytes: 4:3 with the available flag 0x80, wide, letterbox and
         // pan-scan. The first stream takes 1 for wide and 3 for pan-scan, the second 2 and 3; the
         // scripted letterbox numbers 2 and 3 are left out, as the title is shown pan-scan only.
         EXPECT_EQ(gi(box, 28, 8), "80 01 00 03 80 02 00 03");
         EXPECT_EQ(gi(box, 36, 4), "00 00 00 00");
       }},
      {"pre commands led by no command", 3, 0,
       [](Chain& t) {
         // A command of kind 0 at the head of the pre list empties the whole list, so the real
         // command after it is not stored either.
         t.scenario.pgcInfo["P"].commands[View::kPreCommands] = {ScenarioCommand(0, 1),
                                                                 ScenarioCommand(11, 2)};
         t.scenario.pgcInfo["P"].commands[View::kPostCommands] = {ScenarioCommand(11, 3)};
         t.scenario.pgcInfo["P"].commands[View::kCellCommands] = {ScenarioCommand(11, 4),
                                                                  ScenarioCommand(11, 5)};
       },
       true, 0, "",
       [&](const C_PGCBox& box) {
         EXPECT_EQ(box.GetListCommandCount(View::kPreCommands), 0);
         EXPECT_EQ(box.GetListCommandCount(View::kPostCommands), 1);
         EXPECT_EQ(box.GetListCommandCount(View::kCellCommands), 2);
         // The lists share one table in the order pre, post, cell. With no pre commands the post
         // command moves to index 0, and the cell commands tagged 4 and 5 take 1 and 2.
         EXPECT_EQ(box.GetCommand(0)[5], 3);
         EXPECT_EQ(box.GetCommand(2)[5], 5);
       }},
      {"first play", 1, 0,
       [](Chain& t) {
         t.scenario.titleSets[0].titles[0].pgcs.push_back({"FP", {}});
         t.scenario.pgcInfo["FP"].attributes.kind = View::kPgcFirstPlay;
         t.scenario.pgcInfo["FP"].next = "P";
         t.scenario.pgcInfo["FP"].goUp = "P";
         t.scenario.pgcInfo["FP"].commands[View::kPreCommands] = {ScenarioCommand(11, 7)};
       },
       false, 0, "",
       [&](const C_PGCBox& box) {
         EXPECT_EQ(box.GetSecondName().ToUtf8(), "PGC:<FP>");
         EXPECT_EQ(box.GetProgramCount(), 0);
         EXPECT_EQ(box.GetCellCount(), 0);
         EXPECT_EQ(box.GetCommandCount(), 1);
         // Next, previous and go-up are two bytes each: next and go-up name chain 1, which is "P",
         // and the previous link was not set.
         EXPECT_EQ(gi(box, 156, 6), "00 01 00 00 00 01");
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(box.GetGeneralInfo() + 164), 64),
                   std::string(64, '\0'));
       }},
      {"129 commands", 3, 0,
       [](Chain& t) {
         // 100 and 29 make 129, one above the shared limit, though neither list exceeds it alone.
         t.scenario.pgcInfo["P"].commands[View::kPreCommands].assign(100, ScenarioCommand(11, 1));
         t.scenario.pgcInfo["P"].commands[View::kCellCommands].assign(29, ScenarioCommand(11, 2));
       },
       true, -1, "E:PGC<P> has 129 commands; pre, post and cell commands together hold at most 128.",
       [](const C_PGCBox& box) {
         // The refusal leaves the table untouched instead of keeping the first 128 commands.
         EXPECT_EQ(box.GetCommandCount(), 0);
         EXPECT_EQ(box.GetCommand(0)[0], 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chain t;
    c.script(t);
    // The script has to run first, since the out list and the view are made from what it changed.
    // The message log starts only later, so it holds what the upload itself says.
    t.Ready();
    C_PGCBox box(0, c.domain, 0, c.displayMode);
    box.SetRun(&t.run);
    filetest::MessageLog messages;
    const PgcHandle pgc = t.Pgc(c.domain == 1 ? "FP" : "P");
    ASSERT_TRUE(pgc);
    const int result = box.UploadFromDB(pgc, c.withSet ? &t.set : nullptr, nullptr);
    EXPECT_EQ(result < 0 ? -1 : 0, c.result);
    // A case without a message demands complete silence; one with a message only needs it to be
    // among those given, so additional messages do not fail it.
    if (c.message.empty()) {
      EXPECT_TRUE(messages.messages.empty()) << ::testing::PrintToString(messages.messages);
    } else {
      EXPECT_NE(std::find(messages.messages.begin(), messages.messages.end(), c.message),
                messages.messages.end())
          << ::testing::PrintToString(messages.messages);
    }
    c.check(box);
  }
}

TEST(PgcUploadTest, PaletteTracedOnRequest) {
  muxtest::ScopedEnv traced("DEBUG_COLORPALETTE", "1");
  Chain t;
  // Each component has its own range, so swapped components or entries would show up in the trace
  // and in the stored bytes.
  for (int n = 0; n < 16; ++n) t.scenario.pgcInfo["P"].palette.push_back({n, 100 + n, 200 + n});
  t.Ready();
  C_PGCBox box(0, 3, 0, 0);
  box.SetRun(&t.run);
  filetest::MessageLog messages;
  ASSERT_EQ(box.UploadFromDB(t.Pgc("P"), &t.set, nullptr), 0);
  // One heading line and one line for each of the 16 colours.
  ASSERT_EQ(messages.messages.size(), 17u);
  EXPECT_EQ(messages.messages[0], "I:C_PGCBox::UpdateColorPalette()");
  EXPECT_EQ(messages.messages[16], "I:cnt:<15>, Y<15>, Cr<115>, Cb<215>");
  // An entry is a zero byte, then Y, Cr and Cb, four bytes in all. Entry 15 starts at 164 + 60 and
  // holds 15, 115 and 215, or 0f 73 d7.
  EXPECT_EQ(Hex(box.GetGeneralInfo() + 164 + 4 * 15, 4), "00 0f 73 d7");
}

TEST(PgcUploadTest, CellsFromScenario) {
  struct Case {
    const char* what;
    std::function<void(Chain&)> script;
    int result;
    std::vector<std::string> messages;  // every message, in order
    std::function<void(const C_PGCBox&)> check;
  };
  // Offsets within a cell's playback entry: 0 is the category, 4 the time, 8 the first sector, 12
  // the end of the first interleaved unit, 16 the start of the last VOB unit and 20 the last
  // sector.
  const auto pbi = [](const C_PGCBox& box, int cell, int at, int count) {
    return Hex(box.GetCellPlayback(cell) + at, count);
  };
  const auto gi = [](const C_PGCBox& box, int at, int count) {
    return Hex(box.GetGeneralInfo() + at, count);
  };
  const auto one = [](Chain& t, std::vector<std::vector<std::string>> programs) {
    t.scenario.titleSets[0].titles[0].pgcs[0].programs = std::move(programs);
  };
  // s1 then a block of two angles of "ang" (angle 1 plays "ang2").
  const auto angles = [&](Chain& t) {
    one(t, {{"s1", "ang", "ang2"}});
    t.scenario.tracks[0].scenes = {"s1", "ang", "ang2"};
    t.rows.clear();
    t.sector = 0;
    t.rows = Units(&t.sector, "s1", 2, "CEL", 1, 1);
    // Both angles carry the scene name "ang" in the out list and differ by cell ID and stream
    // number. They take sectors 20 to 39 and 40 to 59, after s1.
    t.rows += Units(&t.sector, "ang", 2, "ILV", 1, 2, 0, "a0");
    t.rows += Units(&t.sector, "ang", 2, "ILV", 1, 3, 1, "a1");
    t.scenario.cellInfo["s1"].duration = Seconds(20);
    View::SCellAttributes& first = t.scenario.cellInfo["ang"];
    first.inBlock = true;
    first.blockMode = 1;
    first.duration = Seconds(40);
    View::SCellAttributes& second = t.scenario.cellInfo["ang2"];
    second = first;
    // Copied from the first angle, so only the angle number and the place in the block differ:
    // mode 1 opens the block and mode 3 closes it.
    second.angle = 1;
    second.blockMode = 3;
    t.scenario.cellLinks["ang"] = {true, true};
  };
  // Three cells q, p and x in a row, with p and x joined seamlessly to the cell before. The number
  // of units in the middle cell decides about the warning: 5 give it, 6 do not.
  const auto seamlessTriple = [&](Chain& t, int middleUnits) {
    one(t, {{"q", "p", "x"}});
    t.rows.clear();
    t.sector = 0;
    t.rows = Units(&t.sector, "q", 2, "CEL", 1, 1);
    t.rows += Units(&t.sector, "p", middleUnits, "CEL", 1, 2);
    t.rows += Units(&t.sector, "x", 2, "CEL", 1, 3);
    t.scenario.cellInfo["p"].seamlessFlag = 1;
    t.scenario.cellInfo["x"].seamlessFlag = 1;
    t.scenario.cellInfo["x"].connectionKind = 3;
    t.scenario.cellLinks["p"] = {true, true};
    t.scenario.cellLinks["x"] = {true, true};
  };
  // Follows each warning about a short seamless cell as a message of its own, so those cases
  // expect two entries.
  const std::string note = "W:    Some DVD players have problems with this limitation.";
  const Case cases[] = {
      {"a cell at 30 frames a second",
       [&](Chain& t) {
         one(t, {{"s1"}});
         t.scenario.cellInfo["s1"].duration = {0, 1, 2, 5, 3};
       },
       0,
       {},
       [&](const C_PGCBox& box) {
         // The cell plays as its two units were multiplexed (15 frames
         // each); the chain's time stays the scene's nominal one.
         EXPECT_EQ(pbi(box, 0, 4, 4), "00 00 01 c0");
         // The scripted 1 minute, 2 seconds and 5 frames; c5 is the 30 frames a second mark 0xC0
         // with BCD 5.
         EXPECT_EQ(gi(box, 4, 4), "00 01 02 c5");
         // Two units of ten sectors: the cell starts at 0, its last unit at 10 and it ends at 19.
         // It is not interleaved, so the second field stays zero.
         EXPECT_EQ(pbi(box, 0, 8, 16), "00 00 00 00 00 00 00 00 00 00 00 0a 00 00 00 13");
         EXPECT_EQ(Hex(box.GetCellPosition(0), 4), "00 01 00 01");
         EXPECT_EQ(box.GetCellName(0).ToUtf8(), "s1");
       }},
      {"a cell at 25 frames a second",
       [&](Chain& t) {
         one(t, {{"s1"}});
         // At 25 frames a second the 30 frames of the two units are 1 second and 5 frames, stored
         // as 01 45, where 0x40 marks the rate.
         t.scenario.cellInfo["s1"].duration = {0, 1, 2, 5, 1};
       },
       0,
       {},
       [&](const C_PGCBox& box) { EXPECT_EQ(pbi(box, 0, 4, 4), "00 00 01 45"); }},
      {"a still-menu cell of 10 frames (NTSC)",
       [&](Chain& t) {
         one(t, {{"s1"}});
         // For a still menu the cell's time is not that of its units: d6 reads as 30 frames a
         // second and 16 frames, where an ordinary cell would show one second.
         t.scenario.trackInfo["tr"].stillMenu = true;
         t.scenario.cellInfo["s1"].duration = {0, 0, 0, 10, 3};
       },
       0,
       {},
       [&](const C_PGCBox& box) { EXPECT_EQ(pbi(box, 0, 4, 4), "00 00 00 d6"); }},
      {"a still-menu cell of 10 frames (PAL)",
       [&](Chain& t) {
         one(t, {{"s1"}});
         t.scenario.defaultVideoStandard = 1;
         t.scenario.trackInfo["tr"].stillMenu = true;
         t.scenario.cellInfo["s1"].duration = {0, 0, 0, 10, 1};
       },
       0,
       {},
       [&](const C_PGCBox& box) {
         // 53 is the 0x40 mark of 25 frames a second with BCD 13 frames. Here the chain's time
         // agrees with the cell's.
         EXPECT_EQ(pbi(box, 0, 4, 4), "00 00 00 53");
         EXPECT_EQ(gi(box, 4, 4), "00 00 00 53");
       }},
      {"a two-angle block after a cell",
       angles,
       0,
       {},
       [&](const C_PGCBox& box) {
         // A block counts once in the chain's time: 20 seconds for s1 and 40 for the angles make
         // one minute, not 1:40.
         EXPECT_EQ(gi(box, 4, 4), "00 01 00 c0");
         // 0x5c is block place 01, block type 01 for angles, then the seamless and interleaved
         // bits. The last angle differs only in its place bits 11, which give 0xdc.
         EXPECT_EQ(pbi(box, 1, 0, 1), "5c");
         EXPECT_EQ(pbi(box, 2, 0, 1), "dc");
         EXPECT_EQ(pbi(box, 2, 8, 4), "00 00 00 28");
         EXPECT_EQ(Hex(box.GetCellPosition(2), 4), "00 01 00 03");
         // The name comes from the out list, where the second angle is recorded as "ang", not from
         // the scene "ang2" that the chain lists.
         EXPECT_EQ(box.GetCellName(2).ToUtf8(), "ang");
       }},
      {"a cell after a two-angle block",
       [&](Chain& t) {
         angles(t);
         // Has to come after angles(), which sets the programs itself. The sector counter carries
         // on, so s2 starts at sector 60.
         one(t, {{"s1", "ang", "ang2", "s2"}});
         t.scenario.tracks[0].scenes.push_back("s2");
         t.rows += Units(&t.sector, "s2", 2, "CEL", 1, 4);
         t.scenario.cellLinks["s2"] = {true, true};
       },
       0,
       {},
       [&](const C_PGCBox& box) { EXPECT_EQ(pbi(box, 3, 0, 1), "08"); }},
      {"a two-angle block after a cell of another track",
       [&](Chain& t) {
         angles(t);
         // With s1 and the angles on different tracks the block's first cell gains the clock
         // discontinuity bit 0x02, turning 5c into 5e.
         t.scenario.tracks[0].scenes = {"s1"};
         FakeScenario::Track other = t.scenario.tracks[0];
         other.name = "tr2";
         other.scenes = {"ang", "ang2"};
         t.scenario.tracks.push_back(other);
       },
       0,
       {},
       [&](const C_PGCBox& box) { EXPECT_EQ(pbi(box, 1, 0, 1), "5e"); }},
      {"an interleaved piece followed by two of its cell",
       [&](Chain& t) {
         one(t, {{"x"}});
         t.rows.clear();
         t.sector = 0;
         // Three interleaved pieces of one cell lie directly behind each other at sectors 0 to 19,
         // 20 to 39 and 40 to 59; the piece of y ends the run.
         t.rows = Units(&t.sector, "x", 2, "ILV", 1, 1, 0, "d0");
         t.rows += Units(&t.sector, "x", 2, "ILV", 1, 1, 1, "d1");
         t.rows += Units(&t.sector, "x", 2, "ILV", 1, 1, 2, "d2");
         t.rows += Units(&t.sector, "y", 1, "ILV", 1, 2, 0, "d3");
       },
       0,
       {},
       [&](const C_PGCBox& box) {
         // The first interleaved unit ends at 19 (0x13), but the cell reaches on through all three
         // pieces: its last unit starts at 50 (0x32) and it ends at 59 (0x3b).
         EXPECT_EQ(pbi(box, 0, 8, 16), "00 00 00 00 00 00 00 13 00 00 00 32 00 00 00 3b");
         EXPECT_EQ(pbi(box, 0, 0, 1), "02");
       }},
      {"angle pieces that alternate",
       [&](Chain& t) {
         angles(t);
         t.sector = 0;
         t.rows = Units(&t.sector, "s1", 2, "CEL", 1, 1);
         // The angles take turns in pieces of 20 sectors from sector 20 on, so the first angle has
         // 20 to 39, 60 to 79 and 100 to 119, and the second the pieces between and after.
         for (int ilvu = 0; ilvu < 3; ++ilvu) {
           t.rows += Units(&t.sector, "ang", 2, "ILV", 1, 2, 0, "a0");
           t.rows += Units(&t.sector, "ang", 2, "ILV", 1, 3, 1, "a1");
         }
       },
       0,
       {},
       [&](const C_PGCBox& box) {
         // First sector 20, first piece up to 39, last unit at 110 and end at 119. The cell's
         // range thus spans pieces of the other angle.
         EXPECT_EQ(pbi(box, 1, 8, 16), "00 00 00 14 00 00 00 27 00 00 00 6e 00 00 00 77");
         EXPECT_EQ(pbi(box, 2, 8, 16), "00 00 00 28 00 00 00 3b 00 00 00 82 00 00 00 8b");
       }},
      {"the first cell",
       [&](Chain& t) { one(t, {{"s1"}}); },
       0,
       {},
       [&](const C_PGCBox& box) { EXPECT_EQ(pbi(box, 0, 0, 4), "02 00 00 00"); }},
      {"single to single on one track",
       [&](Chain& t) {
         one(t, {{"s1", "s2"}});
         // The link lets s2 continue seamlessly on the same track, giving 0x08. The next case sets
         // the same link across two tracks and gets only the clock discontinuity bit 0x02, the
         // value a chain's first cell has too.
         t.scenario.cellLinks["s2"] = {true, true};
       },
       0,
       {},
       [&](const C_PGCBox& box) { EXPECT_EQ(pbi(box, 1, 0, 1), "08"); }},
      {"single to single across tracks",
       [&](Chain& t) {
         one(t, {{"s1", "s2"}});
         t.scenario.tracks[0].scenes = {"s1"};
         FakeScenario::Track other = t.scenario.tracks[0];
         other.name = "tr2";
         other.scenes = {"s2"};
         t.scenario.tracks.push_back(other);
         t.scenario.cellLinks["s2"] = {true, true};
       },
       0,
       {},
       [&](const C_PGCBox& box) { EXPECT_EQ(pbi(box, 1, 0, 1), "02"); }},
      {"a seamless change into an angle block starting layer 1",
       [&](Chain& t) {
         angles(t);
         t.scenario.sceneInfo["ang"].layer1Start = true;
       },
       -1,
       {"E:Scene<ang> can not be the start scene of Layer1"},
       [](const C_PGCBox&) {}},
      {"a block cell outside a cell block",
       [&](Chain& t) {
         one(t, {{"s1", "s2"}});
         // The cell is not marked as being in a block, and a mode of 4 is then refused instead of
         // being masked into the two place bits.
         t.scenario.cellInfo["s2"].blockMode = 4;
       },
       -1,
       {"E:Illegal cell block mode<4> \n"},
       [](const C_PGCBox&) {}},
      {"a seamless middle cell of 5 VOB units",
       [&](Chain& t) { seamlessTriple(t, 5); },
       0,
       {"W:The Prev Cell<q>, the Current Cell<p> and the Next Cell<x> are connected seamlessly and the "
        "Current "
        "Cell<p>(VOBU:5) has less than 6 VOBU.(PGC:<P> () )",
        note},
       [&](const C_PGCBox& box) { EXPECT_EQ(pbi(box, 2, 0, 1), "08"); }},
      {"a seamless middle cell of 6 VOB units",
       [&](Chain& t) { seamlessTriple(t, 6); },
       0,
       {},
       [](const C_PGCBox&) {}},
      {"a seamless cell of one VOB unit",
       [&](Chain& t) {
         seamlessTriple(t, 6);
         // x has just two units and now a seamless successor. With its connection kind at 0 no
         // warning about x is expected, which leaves the one about z alone.
         t.scenario.cellInfo["x"].connectionKind = 0;
         t.rows += Units(&t.sector, "z", 1, "CEL", 1, 4);
         t.scenario.titleSets[0].titles[0].pgcs[0].programs[0].push_back("z");
         t.scenario.cellInfo["z"].seamlessFlag = 1;
         t.scenario.cellLinks["z"] = {true, true};
       },
       0,
       {"W:The Prev Cell<x> and the Current Cell<z> are connected seamlessly and the Current Cell<z> has "
        "only "
        "one VOBU.(PGC:<P> () )",
        note},
       [](const C_PGCBox&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chain t;
    c.script(t);
    t.Ready();
    C_PGCBox box(0, 3, 0, 0);
    box.SetRun(&t.run);
    filetest::MessageLog messages;
    EXPECT_EQ(box.UploadFromDB(t.Pgc("P"), &t.set, nullptr) < 0 ? -1 : 0, c.result);
    // Unlike the chain test, this compares the whole list, so an additional, missing or reordered
    // message fails the case.
    EXPECT_EQ(messages.messages, c.messages);
    c.check(box);
  }
}

}  // namespace
