// Titles: the parts of title and their rules, the one-sequential-PGC test,
// the title entry program chain and the menu ids a title domain allows.
#include "PgcBuilders.h"
#include "dmListReads.h"
#include "dmScriptText.h"
#include "dmStandInRowKinds.h"
#include "dmTrackBuilders.h"

#include "OPGC.h"
#include "OProgram.h"
#include "OScene.h"
#include "OTitle.h"
#include "OTrack.h"
#include "OTrackGroup.h"
#include "OVTS.h"

#include "ooList.h"

#include "MString.h"
#include "Timecode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

class TitleParts : public dmProgramChainTest {
 protected:
  dmStandInRowKinds nameRows{PropertyKind("name")};
  // A fresh title of the title set.
  OTitle* NewTitle(const char16_t* name) {
    auto* set = dynamic_cast<OVTS*>(built.titleSets[0].Get());
    return set ? set->AddTitle(MString(name)) : nullptr;
  }
  static OProgram* Program(OPGC* chain, int32_t n) { return chain->GetProgramByNumber(n); }
  static std::string Parts(OTitle* title) {
    std::string names;
    for (int32_t n = 1; n <= title->GetPTTCount(); ++n)
      names += (n > 1 ? " " : "") + dmNameOf(title->GetPTT(n)).ToUtf8();
    return names;
  }
  // The parts of title as "a1 b1": chain and program number.
  static std::string Numbers(OTitle* title, OPGC* a, OPGC* b) {
    std::string parts;
    for (int32_t n = 1; n <= title->GetPTTCount(); ++n) {
      OAction* program = title->GetPTT(n);
      OPGC* chain = dynamic_cast<OPGC*>(program->GetParentAction());
      parts += (n > 1 ? " " : "") +
               std::string(chain == a   ? "a"
                           : chain == b ? "b"
                                        : "?") +
               std::to_string(chain->IndexOfChild(program) + 1);
    }
    return parts;
  }
  static std::string Named(const char* format, OProgram* program) {
    std::string text(format);
    return text.replace(text.find("%s"), 2, dmNameOf(program).ToUtf8());
  }
};

constexpr const char* kEntryFirst =
    "Cannot change PTT number because the first program of title entry PGC shall be the first PTT of the "
    "Title.";

// Each case: a title whose chain "A" has three programs, the first two of
// them parts of title; `entry` makes "A" the title entry; `shuffled` adds a
// second chain "B" of one program playing at random. The change answers
// and says what the title sends, on the default page, as itself.
TEST_F(TitleParts, RulesRefuseWithTheirTexts) {
  struct Case {
    const char* what;
    bool entry;
    bool shuffled;
    std::function<bool(OTitle*, OPGC*, OPGC*)> change;
    bool answer;
    std::function<std::string(OPGC*, OPGC*)> text;  // null: no message
    const char* parts;
  };
  const std::vector<Case> cases = {
      {"to PTT 1 without entry", false, false,
       [](OTitle* t, OPGC* a, OPGC*) { return t->SetPTTNumber(Program(a, 2), 1, true); }, false,
       [](OPGC*, OPGC*) { return std::string(kEntryFirst); }, "a1 a2"},
      {"to PTT 1 unchecked", false, false,
       [](OTitle* t, OPGC* a, OPGC*) { return t->SetPTTNumber(Program(a, 2), 1, false); }, true, nullptr,
       "a2 a1"},
      {"entry PTT 1 moved", true, false,
       [](OTitle* t, OPGC* a, OPGC*) { return t->SetPTTNumber(Program(a, 1), 2, true); }, false,
       [](OPGC*, OPGC*) { return std::string(kEntryFirst); }, "a1 a2"},
      {"entry PTT 1 removed", true, false,
       [](OTitle* t, OPGC* a, OPGC*) { return t->RemovePTTChecked(Program(a, 1)); }, false,
       [](OPGC*, OPGC*) {
         return std::string(
             "Cannot remove PTT because the first program of title entry PGC shall be the first PTT "
             "of the Title.");
       },
       "a1 a2"},
      {"entry PTT 2 removed", true, false,
       [](OTitle* t, OPGC* a, OPGC*) { return t->RemovePTTChecked(Program(a, 2)); }, true, nullptr, "a1"},
      {"no PTT removed", false, false,
       [](OTitle* t, OPGC* a, OPGC*) { return t->RemovePTTChecked(Program(a, 3)); }, false,
       [](OPGC* a, OPGC*) { return Named("Program( %s ) is not defined as PTT.", Program(a, 3)); }, "a1 a2"},
      {"PTT added again", false, false,
       [](OTitle* t, OPGC* a, OPGC*) { return t->AddPTTChecked(Program(a, 1)); }, false,
       [](OPGC* a, OPGC*) { return Named("Program( %s ) is already defined as PTT.", Program(a, 1)); },
       "a1 a2"},
      {"PTT added unchecked", false, false,
       [](OTitle* t, OPGC* a, OPGC*) { return t->AddPTT(Program(a, 1), false); }, true, nullptr, "a1 a2"},
      {"random chain's program added", false, true,
       [](OTitle* t, OPGC*, OPGC* b) { return t->AddPTTChecked(Program(b, 1)); }, false,
       [](OPGC*, OPGC*) { return std::string("Cannot set PTT in case of random or shuffle PGC."); }, "a1 a2"},
      {"random chain's program removed", false, true,
       [](OTitle* t, OPGC*, OPGC* b) {
         t->AddPTT(Program(b, 1), false);
         return t->RemovePTTChecked(Program(b, 1));
       },
       false, [](OPGC*, OPGC*) { return std::string("Cannot remove PTT in case of random or shuffle PGC."); },
       "a1 a2 b1"},
      {"placed at a non-PTT", false, false,
       [](OTitle* t, OPGC* a, OPGC*) { return t->PlacePTTAt(Program(a, 1), Program(a, 3)); }, false,
       [](OPGC* a, OPGC*) { return Named("Program( %s ) is not defined as PTT.", Program(a, 3)); }, "a1 a2"},
      {"placed at PTT 2", false, false,
       [](OTitle* t, OPGC* a, OPGC*) { return t->PlacePTTAt(Program(a, 3), Program(a, 2)); }, true, nullptr,
       "a1 a3 a2"},
      {"placed at PTT 1", false, false,
       [](OTitle* t, OPGC* a, OPGC*) { return t->PlacePTTAt(Program(a, 2), Program(a, 1)); }, false,
       [](OPGC*, OPGC*) { return std::string(kEntryFirst); }, "a1 a2"},
  };
  int32_t made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OTitle* title = NewTitle((u"T" + std::u16string(1, char16_t(u'a' + made++))).c_str());
    ASSERT_NE(title, nullptr);
    OPGC* a = dmBuildPGC(title, u"A", {{1}, {1}, {1}});
    if (c.entry) a->SetMenuID(1, false);
    OPGC* b = c.shuffled ? dmBuildPGC(title, u"B", {{1}}) : nullptr;
    if (b) b->SetPGPlaybackMode(1, false);
    title->AddPTT(Program(a, 1), false);
    title->AddPTT(Program(a, 2), false);
    dmMessageCapture capture;
    EXPECT_EQ(c.change(title, a, b), c.answer);
    if (c.text) {
      ASSERT_EQ(capture.messages.size(), 1u);
      EXPECT_EQ(capture.messages[0].text, c.text(a, b));
      EXPECT_EQ(capture.messages[0].sender, static_cast<const void*>(title));
      EXPECT_EQ(capture.messages[0].page, int32_t(kMessageTargetDefault) + 1);
    } else {
      EXPECT_TRUE(capture.messages.empty());
    }
    EXPECT_EQ(Numbers(title, a, b), c.parts);
  }
}

// In a one-sequential-PGC title the playback-mode rule is not asked: a
// program of a shuffled chain elsewhere joins it.
TEST_F(TitleParts, OneSequentialTitleDoesNotAskThePlaybackMode) {
  OTitle* own = NewTitle(u"Own");
  OPGC* chain = dmBuildPGC(own, u"A", {{1}});
  own->AddPTT(Program(chain, 1), false);
  ASSERT_TRUE(own->IsOneSequentialPGC());
  OPGC* shuffled = dmBuildPGC(secondTitle, u"R", {{1}});
  shuffled->SetPGPlaybackMode(2, false);
  dmMessageCapture capture;
  EXPECT_TRUE(own->AddPTTChecked(Program(shuffled, 1)));
  EXPECT_TRUE(capture.messages.empty());
}

// Who hears what: a program that becomes or stays a part of title hears
// its number may have changed; one that leaves hears it left.
TEST_F(TitleParts, ProgramsHearTheirNumbers) {
  OTitle* own = NewTitle(u"Own");
  OPGC* chain = dmBuildPGC(own, u"A", {{1}, {1}, {1}});
  std::vector<OProgram*> programs = {Program(chain, 1), Program(chain, 2), Program(chain, 3)};
  const auto heard = [&](const std::function<void()>& change) {
    std::vector<dmNotificationRecorder> recorders;
    recorders.reserve(programs.size());
    for (OProgram* p : programs) recorders.emplace_back(p);
    change();
    std::vector<std::vector<int32_t>> messages;
    for (const auto& r : recorders) {
      messages.emplace_back();
      for (const auto& n : r.notifications) messages.back().push_back(n.message);
    }
    return messages;
  };
  const int32_t changed = kOTitlePTTNumberChanged, removed = kOTitlePTTRemoved;
  using Heard = std::vector<std::vector<int32_t>>;
  EXPECT_EQ(heard([&] { own->AddPTT(programs[0], false); }), (Heard{{changed}, {}, {}}));
  EXPECT_EQ(heard([&] { own->AddPTT(programs[1], false); }), (Heard{{}, {changed}, {}}));
  EXPECT_EQ(heard([&] { own->InsertPTT(programs[2], 2, false); }), (Heard{{changed}, {changed}, {changed}}));
  EXPECT_EQ(Numbers(own, chain, nullptr), "a1 a3 a2");
  EXPECT_EQ(heard([&] { own->SetPTTNumber(programs[0], 3, false); }),
            (Heard{{changed}, {changed}, {changed}}));
  EXPECT_EQ(heard([&] { own->RemovePTT(programs[2], false); }), (Heard{{changed}, {changed}, {removed}}));
  EXPECT_EQ(Numbers(own, chain, nullptr), "a2 a1");
  EXPECT_EQ(heard([&] { EXPECT_FALSE(own->RemovePTT(programs[2], false)); }), (Heard{{}, {}, {}}));
}

TEST_F(TitleParts, OneSequentialPGCTitle) {
  struct Case {
    const char* what;
    std::function<void(OTitle*, OPGC*)> change;
    bool answer;
  };
  const std::vector<Case> cases = {
      {"programs in order", [](OTitle*, OPGC*) {}, true},
      {"another order", [](OTitle* t, OPGC* a) { t->SetPTTNumber(Program(a, 2), 1, false); }, false},
      {"a PTT fewer", [](OTitle* t, OPGC* a) { t->RemovePTT(Program(a, 2), false); }, false},
      {"random", [](OTitle*, OPGC* a) { a->SetPGPlaybackMode(1, false); }, false},
      {"a link", [](OTitle* t, OPGC* a) { a->SetNextPGC(dmBuildPGC(t, u"B", {})); }, false},
      {"a block",
       [](OTitle* t, OPGC* a) {
         t->GetPGCList()->Remove(a, false);
         dmAppendPGCBlock(t, u"Block");
       },
       false},
      {"two chains", [](OTitle* t, OPGC*) { dmBuildPGC(t, u"B", {}); }, false},
  };
  int32_t made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OTitle* title = NewTitle((u"S" + std::u16string(1, char16_t(u'a' + made++))).c_str());
    OPGC* a = dmBuildPGC(title, u"A", {{1}, {1}});
    title->SetAllProgramsAsPTT();
    c.change(title, a);
    EXPECT_EQ(title->IsOneSequentialPGC(), c.answer);
  }
}

// The first chain is the title entry; making another the title entry
// moves it first with its first program as PTT 1; a title knows no other
// menu ids and keeps a title entry.
TEST_F(TitleParts, TitleEntryAndMenuIds) {
  OTitle* own = NewTitle(u"Own");
  auto* first = dynamic_cast<OPGC*>(own->CreatePGCNamed("First"));
  auto* second = dynamic_cast<OPGC*>(own->CreatePGCNamed("Second"));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetMenuID(), 1);
  EXPECT_EQ(second->GetMenuID(), 0);
  EXPECT_EQ(own->FindPGCByMenuID(1), first);
  OProgram* one = dmAppendProgram(first, u"One");
  OProgram* two = dmAppendProgram(second, u"Two");
  own->AddPTT(one, false);
  own->AddPTT(two, false);

  EXPECT_TRUE(second->SetMenuID(1, true));
  EXPECT_EQ(own->GetChildAt(0), second);
  EXPECT_EQ(first->GetMenuID(), 0);
  EXPECT_EQ(own->FindPGCByMenuID(1), second);
  EXPECT_EQ(Parts(own), "Two One");
  EXPECT_EQ(own->FindPGCByMenuID(3), nullptr);

  struct Refusal {
    OPGC* chain;
    int32_t id;
    const char* text;
  };
  for (const Refusal& r : {Refusal{second, 0, "Cannot set to No Menu"},
                           Refusal{second, 3, "Cannot set Root, Audio, Angle and Ptt Menu in Title Domain"},
                           Refusal{first, 7, "Cannot set Root, Audio, Angle and Ptt Menu in Title Domain"}}) {
    const int32_t before = r.chain->GetMenuID();
    dmMessageCapture capture;
    EXPECT_FALSE(r.chain->SetMenuID(r.id, true));
    EXPECT_EQ(r.chain->GetMenuID(), before);
    ASSERT_EQ(capture.messages.size(), 1u);
    EXPECT_EQ(capture.messages[0].text, r.text);
    EXPECT_EQ(capture.messages[0].sender, static_cast<const void*>(own));
  }
  EXPECT_FALSE(first->SetMenuID(0, true));  // already none: unchanged, nothing said
}

// Program chains register their programs: the title entry's first
// program is PTT 1, a sequential chain appends, a random one and an
// unregistered program add none; leaving programs leave the parts.
TEST_F(TitleParts, ProgramChainsRegisterTheirPrograms) {
  OTitle* own = NewTitle(u"Own");
  auto* entry = dynamic_cast<OPGC*>(own->CreatePGCNamed("Entry"));
  ASSERT_EQ(entry->GetMenuID(), 1);
  OProgram* first = entry->CreateProgram("E1", true);
  OProgram* second = entry->CreateProgram("E2", true);
  OProgram* third = entry->CreateProgram("E3", true);
  OProgram* silent = entry->CreateProgram("E4", false);
  EXPECT_EQ(Numbers(own, entry, nullptr), "a1 a2 a3");
  EXPECT_EQ(third->GetQuickDescription(1).ToUtf8(), "Chapter 3");
  EXPECT_EQ(silent->GetPTTNumber(), 0);
  EXPECT_EQ(silent->GetQuickDescription(1).ToUtf8(), "");

  auto* shuffled = dynamic_cast<OPGC*>(own->CreatePGCNamed("Shuffled"));
  shuffled->SetPGPlaybackMode(1, false);
  OProgram* none = shuffled->CreateProgram("S1", true);
  EXPECT_EQ(none->GetPTTNumber(), 0);
  auto* later = dynamic_cast<OPGC*>(own->CreatePGCNamed("Later"));
  later->CreateProgram("L1", true);
  EXPECT_EQ(Numbers(own, entry, later), "a1 a2 a3 b1");

  // A program that goes leaves the parts of title.
  EXPECT_TRUE(entry->RemoveProgram(second));
  EXPECT_EQ(Numbers(own, entry, later), "a1 a2 b1");  // E3 is now program 2
  EXPECT_EQ(first->GetPTTNumber(), 1);

  // Two program chains left: every program is a part of title again.
  EXPECT_TRUE(own->RemoveChild(shuffled, true));
  EXPECT_EQ(own->GetChildCount(), 2);
  EXPECT_EQ(Numbers(own, entry, later), "a1 a2 a3 b1");
}

// A title chain that plays at random keeps only its first program as a
// part of title; back in order, a title of that one chain (nothing else
// to keep apart) makes every program a part of title again, while in a
// title of two chains the programs stay out.
TEST_F(TitleParts, PlaybackModeTakesPartsOutAndBack) {
  auto* folder = OTrackGroup::Create();
  TZuzSwizzler<ooObj> keepFolder(folder);
  ooObj::InsertIntoDatabase(database.Get(), folder);
  OTrack* track = dmAddTrack(folder, kOTrackClassId, u"Feature");
  TZuzSwizzler<ooObj> keepTrack(track);
  OScene* scene = dmAddScene(track, CTimecode(0, 0, 0, 0, kFrameType30), u"Feature-scene");
  TZuzSwizzler<ooObj> keepScene(scene);
  struct Case {
    const char* what;
    bool second;  // a second chain "B" of one program
    const char* shuffled;
    const char* inOrder;
  };
  const std::vector<Case> cases = {
      {"one chain", false, "a1", "a1 a2 a3"},
      {"two chains", true, "a1 b1", "a1 b1"},
  };
  int32_t made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OTitle* own = NewTitle((u"P" + std::u16string(1, char16_t(u'a' + made++))).c_str());
    auto* a = dynamic_cast<OPGC*>(own->CreatePGCNamed("A"));
    for (const char* name : {"A1", "A2", "A3"}) a->CreateProgram(name, true);
    dmAppendCell(Program(a, 1)->GetCellList(), u"A-cell", scene);  // a chain that plays may shuffle
    OPGC* b = nullptr;
    if (c.second) {
      b = dynamic_cast<OPGC*>(own->CreatePGCNamed("B"));
      b->CreateProgram("B1", true);
    }
    ASSERT_EQ(Numbers(own, a, b), c.second ? "a1 a2 a3 b1" : "a1 a2 a3");
    ASSERT_TRUE(a->SetPGPlaybackMode(1, true));
    EXPECT_EQ(Numbers(own, a, b), c.shuffled);
    EXPECT_FALSE(own->IsOneSequentialPGC());
    ASSERT_TRUE(a->SetPGPlaybackMode(0, true));
    EXPECT_EQ(Numbers(own, a, b), c.inOrder);
    EXPECT_EQ(own->IsOneSequentialPGC(), !c.second);
  }
}

// A program pasted into a title chain that plays in order becomes its
// title's next part of title; an imported one, or one pasted into a chain
// that plays at random, becomes none.
TEST_F(TitleParts, PastedProgramsBecomeTheNextPart) {
  struct Case {
    const char* what;
    bool importing;
    int32_t mode;
    const char* parts;
  };
  const std::vector<Case> cases = {
      {"pasted", false, 0, "a1 a2 a3"},
      {"imported", true, 0, "a1 a2"},
      {"pasted at random", false, 1, "a1 a2"},
  };
  int32_t made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OTitle* own = NewTitle((u"Q" + std::u16string(1, char16_t(u'a' + made++))).c_str());
    auto* chain = dynamic_cast<OPGC*>(own->CreatePGCNamed("A"));
    const std::u16string text = dmScriptOf(chain->CreateProgram("A1", true));
    chain->CreateProgram("A2", true);
    chain->SetPGPlaybackMode(c.mode, false);
    OProgram* moving = dmAppendProgram(chain, u"A3");
    dmPasteAll({{moving, text}}, c.importing);
    EXPECT_EQ(Numbers(own, chain, nullptr), c.parts);
  }
}

// A pasted title, whose "Part of Title" row is left out while pasting,
// gets its parts of title from its programs' paste clean-up: every
// program of its sequential title entry.
TEST_F(TitleParts, PastedTitleGetsItsPartsFromItsPrograms) {
  OTitle* source = NewTitle(u"Source");
  auto* chain = dynamic_cast<OPGC*>(source->CreatePGCNamed("Main"));
  for (const char* name : {"M1", "M2", "M3"}) chain->CreateProgram(name, true);
  source->RemovePTT(chain->GetProgramByNumber(2), false);
  ASSERT_EQ(Numbers(source, chain, nullptr), "a1 a3");
  const std::u16string text = dmScriptOf(source);
  OTitle* copy = NewTitle(u"Pasted");
  dmPasteAll({{copy, text}});
  ASSERT_EQ(copy->GetChildCount(), 1);
  EXPECT_EQ(Numbers(copy, dynamic_cast<OPGC*>(copy->GetChildAt(0)), nullptr), "a1 a2 a3");
  EXPECT_EQ(Numbers(source, chain, nullptr), "a1 a3");
}

// Restoring stored links: a program linked under "Part of Title" joins
// the parts unchecked; anything else under that id is passed over.
TEST_F(TitleParts, LinkedProgramsJoinThePartsOfTitle) {
  OTitle* own = NewTitle(u"Own");
  OPGC* chain = dmBuildPGC(own, u"A", {{1}, {1}});
  chain->SetMenuID(1, false);
  own->LinkObject(Program(chain, 2), 0x20C05C94, 0);
  own->LinkObject(Program(chain, 1), 0x20C05C94, 0);
  own->LinkObject(chain, 0x20C05C94, 0);
  EXPECT_EQ(Numbers(own, chain, nullptr), "a2 a1");
}

// A title exported to a script and imported into another project keeps
// its parts of title: the "Part of Title" row names the programs, which
// the import has made under those names by the time links are restored.
// Imported beside its source, the names find the source's programs (the
// imported ones took other names): the title does not take them.
TEST_F(TitleParts, ExportedTitleKeepsItsPartsWhenImported) {
  OTitle* source = NewTitle(u"Source");
  auto* chain = dynamic_cast<OPGC*>(source->CreatePGCNamed("Main"));
  for (const char* name : {"M1", "M2", "M3"}) chain->CreateProgram(name, true);
  ASSERT_TRUE(source->RemovePTT(chain->GetProgramByNumber(2), false));
  const std::u16string text = dmScriptOf(source, true);

  TZuzSwizzler<CZuzDatabaseBase> other = ZuzNewDatabaseFile(folder.WidePath("other.scn"));
  ASSERT_TRUE(other);
  dmBuiltProject elsewhere = dmBuildProject(*other, 1, 1);
  struct Case {
    const char* what;
    OTitle* into;
    const char* names;  // the parts of title of the imported title
  };
  const std::vector<Case> cases = {
      {"another project", dynamic_cast<OTitle*>(elsewhere.titles[0].Get()), "M1 M3"},
      {"the same project", NewTitle(u"Beside"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.into, nullptr);
    dmPasteAll({{c.into, text}}, true);
    ASSERT_EQ(c.into->GetChildCount(), 1);
    auto* imported = dynamic_cast<OPGC*>(c.into->GetChildAt(0));
    ASSERT_EQ(imported->GetChildCount(), 3);
    EXPECT_EQ(imported->GetMenuID(), 1);
    EXPECT_EQ(Parts(c.into), c.names);
    for (int32_t n = 1; n <= c.into->GetPTTCount(); ++n)
      EXPECT_EQ(c.into->GetPTT(n)->GetParentAction(), imported) << n;
  }
  EXPECT_EQ(Numbers(source, chain, nullptr), "a1 a3");
  EXPECT_EQ(source->GetPTTCount(), 2);
  elsewhere = dmBuiltProject{};
  EXPECT_EQ(CloseFile(other), 0);
}

// The parts of title are stored with the title, in their order: after the
// project is closed and opened again they read back the same, and a
// program that then goes to the trash still leaves them.
TEST_F(TitleParts, PartsOfTitleSurviveClosingTheProject) {
  OTitle* own = NewTitle(u"Kept");
  auto* chain = dynamic_cast<OPGC*>(own->CreatePGCNamed("Main"));
  for (const char* name : {"K1", "K2", "K3"}) chain->CreateProgram(name, true);
  ASSERT_TRUE(own->RemovePTT(chain->GetProgramByNumber(2), false));
  ASSERT_TRUE(own->SetPTTNumber(chain->GetProgramByNumber(3), 1, false));
  ASSERT_EQ(Parts(own), "K3 K1");
  ooObj::CommitDatabase(database.Get());
  built = {};
  title = secondTitle = managerMenus = setMenus = nullptr;
  ASSERT_EQ(CloseFile(database), 0);

  database = OpenFile();
  own = OTitle::FindTitleByName(database.Get(), MString(u"Kept"));
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(Parts(own), "K3 K1");
  chain = dynamic_cast<OPGC*>(own->GetChildAt(0));
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->GetProgramByNumber(3)->GetPTTNumber(), 1);
  EXPECT_TRUE(chain->RemoveProgram(chain->GetProgramByNumber(1)));
  EXPECT_EQ(Parts(own), "K3");
}

TEST_F(TitleParts, QualifiedNames) {
  auto* own = dynamic_cast<OTitle*>(title);
  const std::string name = dmNameOf(own).ToUtf8();
  EXPECT_EQ(own->GetQualifiedName(false).ToUtf8(), "Title:<" + name + ">");
  auto* set = dynamic_cast<OVTS*>(built.titleSets[0].Get());
  EXPECT_EQ(own->GetQualifiedName(true).ToUtf8(), "Title:<" + name + "> " + set->GetQualifiedName().ToUtf8());
}

}  // namespace
