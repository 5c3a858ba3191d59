// A program chain in the property sheet and the scenario editor: its rows
// (flat or grouped by the project's data format), which of them change
// and show, checked and unchecked values, what a copy carries into a
// paste, the descriptions of its parts, its qualified name and its
// context commands.
#include "dmPgcStreamTest.h"
#include "dmRowRecorder.h"
#include "dmScriptText.h"

#include "OCommand.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OPGCAbstract.h"
#include "OPGCAttr.h"
#include "OScenario.h"

#include "NVCommand.h"
#include "OTrashCan.h"
#include "OVersion.h"
#include "ooList.h"

#include "MString.h"
#include "ObjectCommands.h"
#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The ids of the heading rows that collect other rows. The UOP heading is expected in both data
// formats under test, the audio and subpicture headings just in format 4.
constexpr uint32_t kFaceUOPGroupId = 0x20C05E1F;
constexpr uint32_t kFaceAudioGroupId = 0x20C05E20;
constexpr uint32_t kFaceSubpictureGroupId = 0x20C05E21;

std::string FaceText(const MString& text) { return text.ToUtf8(); }

// The search resumes behind the inserted text, because "&&&" itself contains "&" and would
// otherwise be replaced again without end. With "a&b" the match at 1 gives "a&&&b" and the next
// search starts at 4. The searched text must not be empty, since an empty string is found at every
// position.
std::string FaceReplaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Adds command builders and access to the manager's menus to the stream fixture, from which the
// tests take their database, domains and chains.
class ProgramChainFace : public dmPgcStreamTest {
 protected:
  // A command of the list holding the command (stored as its bytes).
  OCommand* AddCommand(ooOrderedList* list, const C_NVCommand& command) {
    OCommand* made = Keep(dmAppendCommand(list, u"Command"));
    made->StoreCommand(command);
    return made;
  }
  // A command whose text has a "&" (a bit test), and a NOP.
  static C_NVCommand BitTestGoto() {
    // The tests need the "&" in this command's text to tell descriptions that triple it from those
    // that leave it alone. The NOP is the counterpart whose text passes through unchanged.
    C_NVCommand command;
    command.Set_CMD_CMP_GOTO(GOTO_GOTO, 1, CMP_BC, 0, PARAM_IMMEDIATE, 1);
    return command;
  }
  static C_NVCommand Nop() {
    C_NVCommand command;
    command.Set_CMD_NOP();
    return command;
  }
  ODomain* ManagerMenus() {
    // The manager's menu domain is the first entry of its language list, so the project must hold
    // at least one language there.
    OScenario* scenario = ODVD::GetDVD(database.Get())->GetScenario(false);
    return Keep(dynamic_cast<ODomain*>(scenario->GetVideoMgr()->GetLanguageList()->GetObjectAt(0)));
  }
};

// Everything after the rows of the base, in order; group rows record
// their own rows.
TEST_F(ProgramChainFace, RowsStandFlatBeforeFormatFourAndInGroupsFromIt) {
  OPGC* chain = Chain(title, {});
  using Row = dmRowRecorder::Row;
  // The eleven rows that both formats share. Command list rows name the list as their object, link
  // rows name none, and the rest belong to the chain itself. The first one also serves below to
  // find where the chain's own rows begin.
  const std::vector<Row> head = {
      {chain->GetPreCommandList(), kOPGCPreCommandId, PropertyKind("list")},
      {chain->GetPostCommandList(), kOPGCPostCommandId, PropertyKind("list")},
      {chain->GetCellCommandList(), kOPGCCellCommandId, PropertyKind("list")},
      {nullptr, kOPGCNextPGCId, PropertyKind("ref ")},
      {nullptr, kOPGCPrevPGCId, PropertyKind("ref ")},
      {nullptr, kOPGCGoUpPGCId, PropertyKind("ref ")},
      {chain, kOPGCMenuIDId, PropertyKind("enum")},
      {chain, kOPGCPlaybackModeId, PropertyKind("enum")},
      {chain, kOPGCRepeatTimesId, PropertyKind("usht")},
      {chain, kOPGCStillTimeId, PropertyKind("usht")},
      {chain, kFaceUOPGroupId, PropertyKind("grp ")},
  };
  std::vector<Row> uops, audio, subpictures;
  // The row ids run from the first UOP id to 24 above it, with a gap at offset 4, which makes 24
  // rows.
  for (uint32_t n = 0; n <= 24; ++n)
    if (n != 4) uops.push_back({chain, kOPGCUOPFirstId + n, PropertyKind("enum")});
  // A stream's row belongs to that stream's attribute object and not to the chain, so both the
  // object and the id depend on the stream number.
  for (int32_t n = 0; n < 8; ++n)
    audio.push_back({chain->GetAudioAttr(n), kOPGCAudioAttrFirstId + uint32_t(n), PropertyKind("obj ")});
  for (int32_t n = 0; n < 32; ++n)
    subpictures.push_back(
        {chain->GetSubpictureAttr(n), kOPGCSubpictureAttrFirstId + uint32_t(n), PropertyKind("obj ")});
  const Row programs = {chain->GetProgramList(), kOPGCProgramListId, PropertyKind("list")};

  OVersion* version = OVersion::UpdateModifierVersion(database.Get(), false);
  ASSERT_NE(version, nullptr);
  // The format is written straight into the version object, and the same chain is asked again.
  // That shows the layout is chosen when the rows are requested. Each pass takes a new recorder,
  // so no rows carry over.
  for (const int16_t format : {3, 4}) {
    SCOPED_TRACE(format);
    dmPokeMember(version, kOVersionDataFormatId, format);
    dmRowTree rows;
    chain->AddPropertyEntry(&rows);
    // Rows of the base come first and are skipped. The comparison then runs to the very end, so a
    // surplus or misplaced row after this point fails as well.
    const auto own = std::find(rows.rows.begin(), rows.rows.end(), head[0]);
    ASSERT_NE(own, rows.rows.end());
    std::vector<Row> expected = head;
    // Flat, the chain has 11 + 8 + 32 + 1 = 52 rows of its own, and UOP is the one group. Grouped,
    // it has 11 + 2 + 1 = 14, and the 40 stream rows move into the second and third group.
    if (format == 3) {
      expected.insert(expected.end(), audio.begin(), audio.end());
      expected.insert(expected.end(), subpictures.begin(), subpictures.end());
      ASSERT_EQ(rows.groups.size(), 1u);
    } else {
      expected.push_back({chain, kFaceAudioGroupId, PropertyKind("grp ")});
      expected.push_back({chain, kFaceSubpictureGroupId, PropertyKind("grp ")});
      ASSERT_EQ(rows.groups.size(), 3u);
      EXPECT_EQ(rows.groups[1]->rows, audio);
      EXPECT_EQ(rows.groups[2]->rows, subpictures);
    }
    expected.push_back(programs);
    EXPECT_EQ(rows.groups[0]->rows, uops);
    EXPECT_EQ(std::vector<Row>(own, rows.rows.end()), expected);
  }
  const struct {
    uint32_t id;
    const char* name;
  } names[] = {{kFaceUOPGroupId, "UOP"},
               {kFaceAudioGroupId, "Audio Attribute"},
               {kFaceSubpictureGroupId, "Subpicture Attribute"}};
  // A group has a name although it holds no value, and the chain looks it up by the group's id
  // like that of any other property.
  for (const auto& row : names) {
    MString name;
    ASSERT_TRUE(chain->GetPropertyName(row.id, name));
    EXPECT_EQ(FaceText(name), row.name);
  }
}

// Which rows show and change, by playback mode, domain and streams.
TEST_F(ProgramChainFace, RowsShowAndChangeByModeDomainAndStreams) {
  // Three chains that differ in domain and streams: one in the title, one among the menus with
  // streams, and one among the menus without any.
  OPGC* titled = Chain(title, {StreamTrack(0, {1, 2, 3})});
  OPGC* menu = Chain(menus, {StreamTrack(0, {1, 2}, {{1, u"en", 0}})});
  OPGC* silent = Chain(menus, {StreamTrack(0)});
  // A new chain plays sequentially, which locks the repeat count and the still time. Setting
  // playback mode 1 releases both, so the order of these checks matters.
  EXPECT_FALSE(titled->CanModify(nullptr, kOPGCRepeatTimesId));
  EXPECT_FALSE(titled->CanModify(nullptr, kOPGCStillTimeId));
  titled->SetPGPlaybackMode(1, false);
  EXPECT_TRUE(titled->CanModify(nullptr, kOPGCRepeatTimesId));
  EXPECT_TRUE(titled->CanModify(nullptr, kOPGCStillTimeId));
  EXPECT_TRUE(titled->CanModify(nullptr, kOPGCMenuIDId));
  EXPECT_TRUE(titled->CanModify(nullptr, kOPGCUOPFirstId + 5));

  EXPECT_TRUE(titled->CanShow(nullptr, kOPGCPlaybackModeId));
  EXPECT_FALSE(menu->CanShow(nullptr, kOPGCPlaybackModeId));
  for (const uint32_t hidden :
       {kOPGCPreCommandId, kOPGCPostCommandId, kOPGCCellCommandId, kOPGCProgramListId})
    EXPECT_FALSE(menu->CanShow(nullptr, hidden)) << std::hex << hidden;
  for (const uint32_t link : {kOPGCNextPGCId, kOPGCPrevPGCId, kOPGCGoUpPGCId})
    EXPECT_TRUE(menu->CanShow(nullptr, link)) << std::hex << link;

  // The title's policy makes streams 0 to 2 available.
  dmPokeMember(title, kdmTitleAudioPolicyId, int32_t(1));
  // Streams 3 to 7 are switched off one by one, which leaves 0, 1 and 2. This must happen before
  // the title chain's rows are read below.
  for (int32_t n = 3; n < 8; ++n) title->SetAudioStreamAvailable(n, false);
  auto shownAudio = [](OPGC* chain) {
    std::vector<int32_t> shown;
    for (int32_t n = 0; n < 8; ++n)
      if (chain->CanShow(nullptr, kOPGCAudioAttrFirstId + uint32_t(n))) shown.push_back(n);
    return shown;
  };
  // The title chain shows the streams its title has available. The menu chain shows stream 0 alone
  // although its track was built with {1, 2}, and the chain without streams shows none.
  EXPECT_EQ(shownAudio(titled), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(shownAudio(menu), std::vector<int32_t>{0});
  EXPECT_EQ(shownAudio(silent), std::vector<int32_t>{});
  EXPECT_TRUE(menu->CanShow(nullptr, kOPGCSubpictureAttrFirstId));
  EXPECT_FALSE(menu->CanShow(nullptr, kOPGCSubpictureAttrFirstId + 1));
  EXPECT_FALSE(silent->CanShow(nullptr, kOPGCSubpictureAttrFirstId));
}

// A typed value is checked; a pasted one is stored as it stands, except
// the Menu ID, which only an import takes as it stands.
TEST_F(ProgramChainFace, TypedValuesAreCheckedAndMovedOnesMostlyNot) {
  // The way a value arrives is told by two flags of the property entry. A typed value is the case
  // where neither flag is set.
  enum class Arrives { kTyped, kPasted, kImported };
  const struct {
    const char* what;
    uint32_t id;
    Arrives how;
    int32_t value;
    bool stored;
  } rows[] = {
      {"Menu ID typed", kOPGCMenuIDId, Arrives::kTyped, 9, false},
      {"Menu ID pasted", kOPGCMenuIDId, Arrives::kPasted, 9, false},
      {"Menu ID imported", kOPGCMenuIDId, Arrives::kImported, 9, true},
      {"repeat typed while sequential", kOPGCRepeatTimesId, Arrives::kTyped, 20, false},
      {"repeat pasted", kOPGCRepeatTimesId, Arrives::kPasted, 20, true},
      {"random playback typed without content", kOPGCPlaybackModeId, Arrives::kTyped, 1, false},
      {"random playback imported", kOPGCPlaybackModeId, Arrives::kImported, 1, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Every row gets a new chain, so a value stored by one case cannot help the next. The chain is
    // empty and sequential, which is what the two typed playback cases rely on.
    OPGC* chain = Chain(title, {});
    CPropertyEntry entry;
    entry.SetPasting(row.how == Arrives::kPasted);
    entry.SetImporting(row.how == Arrives::kImported);
    // The value travels through an untyped pointer, so its width must match the property: 16 bits
    // for the repeat count, 32 bits for the other two. The same choice is made again for reading.
    int32_t wide = row.value;
    auto narrow = uint16_t(row.value);
    const bool isShort = row.id == kOPGCRepeatTimesId;
    chain->SetPropertyValue(&entry, row.id, isShort ? static_cast<void*>(&narrow) : &wide);
    // Reading starts from 0, which none of the rows uses as its value, so a read that fills in
    // nothing counts as not stored.
    int32_t read = 0;
    uint16_t readShort = 0;
    chain->GetPropertyValue(&entry, row.id, isShort ? static_cast<void*>(&readShort) : &read);
    EXPECT_EQ((isShort ? readShort : read) == row.value, row.stored);
  }
}

// A copy carries the stream control entries, hidden or not; the paste
// gets them unchecked.
TEST_F(ProgramChainFace, APasteBringsTheStreamControlEntries) {
  OPGC* source = Chain(title, {});
  source->GetAudioAttr(1)->SetDecodingStreamNumber(5, false);
  source->GetSubpictureAttr(2)->SetDecodingStreamNumberWide(3, false);
  // The text is taken after both stream numbers are set, since it has to contain them.
  const std::u16string text = dmScriptOf(source);

  OPGC* pasted = Chain(title, {});
  dmPasteAll({{pasted, text}});
  // Both changed numbers arrive although neither chain has streams. The wide number of subpicture
  // 2 becomes 3 while its 4:3 number stays 2, so the two are carried separately.
  EXPECT_EQ(pasted->GetAudioDecodingStreamNumber(1), 5);
  EXPECT_EQ(pasted->GetSubpictureStreamNumberWide(2), 3);
  EXPECT_EQ(pasted->GetSubpictureStreamNumber4By3(2), 2);
}

// A copy carries the command lists although their rows are hidden; the
// paste gets commands of its own with the same texts.
TEST_F(ProgramChainFace, APasteBringsTheCommandLists) {
  OPGC* source = Chain(title, {});
  AddCommand(source->GetPreCommandList(), BitTestGoto());
  AddCommand(source->GetPreCommandList(), Nop());
  AddCommand(source->GetCellCommandList(), BitTestGoto());
  OPGC* pasted = Chain(title, {});
  dmPasteAll({{pasted, dmScriptOf(source)}});
  // The pre commands are compared by their text, which covers number, order and content at once.
  // The cell command is compared by pointer to show that the paste made a new object, and the
  // source still has its two commands afterwards.
  EXPECT_EQ(FaceText(pasted->GetQuickDescription(1)), FaceText(source->GetQuickDescription(1)));
  ASSERT_EQ(pasted->GetCellCommandCount(), 1);
  EXPECT_NE(pasted->GetCellCommand(1), source->GetCellCommand(1));
  EXPECT_EQ(source->GetPreCommandCount(), 2);
}

// The descriptions of the pre and post commands, the menu and the links.
TEST_F(ProgramChainFace, DescriptionsOfCommandsMenuAndLinks) {
  OPGC* chain = Chain(title, {});
  // The argument picks the part to describe: 1 and 2 are the pre and post commands, 5 to 7 the
  // previous, next and resume links. Each has its own text while nothing is set.
  EXPECT_EQ(FaceText(chain->GetQuickDescription(1)), "No pre commands.");
  EXPECT_EQ(FaceText(chain->GetQuickDescription(2)), "No post commands.");
  EXPECT_EQ(FaceText(chain->GetQuickDescription(5)), "No Previous PGC defined.");
  EXPECT_EQ(FaceText(chain->GetQuickDescription(6)), "No Next PGC defined.");
  EXPECT_EQ(FaceText(chain->GetQuickDescription(7)), "No Resume PGC defined.");

  std::vector<std::string> texts;
  // Each command goes into both lists, so one set of texts serves both expectations. Description 0
  // of a command is its plain text.
  for (const C_NVCommand& command : {BitTestGoto(), Nop()}) {
    AddCommand(chain->GetPreCommandList(), command);
    texts.push_back(FaceText(AddCommand(chain->GetPostCommandList(), command)->GetQuickDescription(0)));
  }
  // Without a "&" in the first text the escaped and plain forms would be equal, and the next check
  // would prove nothing.
  ASSERT_NE(texts[0].find('&'), std::string::npos) << texts[0];
  EXPECT_EQ(FaceText(chain->GetQuickDescription(1)),
            "# 1." + FaceReplaced(texts[0], "&", "&&&") + "\n# 2." + texts[1] + "\n");
  // Post commands stand on one line with "&" left single, no space after "#", and a full stop and
  // three spaces behind each, the last included.
  EXPECT_EQ(FaceText(chain->GetQuickDescription(2)), "#1." + texts[0] + ".   #2." + texts[1] + ".   ");

  OPGC* other = Chain(title, {});
  other->SetName(u"Other", true, false);
  chain->SetPrevPGC(other);
  chain->SetNextPGC(other);
  chain->SetGoUpPGC(other);
  EXPECT_EQ(FaceText(chain->GetQuickDescription(5)), "Previous PGC: Other");
  EXPECT_EQ(FaceText(chain->GetQuickDescription(6)), "Next PGC: Other");
  EXPECT_EQ(FaceText(chain->GetQuickDescription(7)), "Resume PGC: Other");

  // The menu ID is the index here, and 0 and 8 at the two ends give an empty description. Inside
  // this test the array hides the fixture's domain of the same name.
  const char* menus[] = {"",           "Title Entry", "Title Menu", "Root Menu", "Subpic Menu",
                         "Audio Menu", "Angle Menu",  "PTT Menu",   ""};
  for (int32_t id = 0; id <= 8; ++id) {
    chain->SetMenuID(id, false);
    EXPECT_EQ(FaceText(chain->GetQuickDescription(3)), menus[id]) << id;
  }
}

// The button commands of a program chain are described by its one menu:
// a numbered line per button, "&" as "&&&".
TEST_F(ProgramChainFace, ButtonCommandsAreDescribedByTheOneMenu) {
  // Two tracks give the chain two cells, one for each menu added below.
  OPGC* chain = Chain(menus, {StreamTrack(0), StreamTrack(0)});
  EXPECT_EQ(FaceText(chain->GetQuickDescription(4)), "No button command defined");
  OMenu* menu = Keep(dmAppendMenu(chain->GetCellByNumber(1), u"Buttons"));
  EXPECT_EQ(FaceText(menu->GetQuickDescription(2)), "No button commands.");
  // With one menu the chain passes on that menu's text, even when the menu has no commands. The
  // wording therefore differs from that of a chain without a menu.
  EXPECT_EQ(FaceText(chain->GetQuickDescription(4)), "No button commands.");

  const std::string jump =
      FaceText(AddCommand(menu->GetCommandList(), BitTestGoto())->GetQuickDescription(0));
  const std::string nop = FaceText(AddCommand(menu->GetCommandList(), Nop())->GetQuickDescription(0));
  const std::string lines = "# 1." + FaceReplaced(jump, "&", "&&&") + "\n# 2." + nop + "\n";
  EXPECT_EQ(FaceText(menu->GetQuickDescription(2)), lines);
  EXPECT_EQ(FaceText(chain->GetQuickDescription(4)), lines);
  EXPECT_EQ(FaceText(menu->GetQuickDescription(1)), FaceText(menu->GetObjectName()));

  // A second menu is enough to replace the list by the general text. It has no commands itself,
  // and those of the first are no longer shown.
  Keep(dmAppendMenu(chain->GetCellByNumber(2), u"More Buttons"));
  EXPECT_EQ(FaceText(chain->GetQuickDescription(4)),
            "Multiple button commands defined. Sell Buttons object.");
}

// "PGC:<name>", with the domain's qualified name when asked; the resume
// program chain lies in no domain.
TEST_F(ProgramChainFace, QualifiedNamesWithAndWithoutTheDomain) {
  OPGC* chain = Chain(title, {});
  chain->SetName(u"Main", true, false);
  EXPECT_EQ(FaceText(chain->GetQualifiedName(false)), "PGC:<Main>");
  // The domain follows in brackets with a space after them, and that space is part of the name.
  EXPECT_EQ(FaceText(chain->GetQualifiedName(true)),
            "PGC:<Main> (" + FaceText(title->GetQualifiedName()) + ") ");
  OScenario* scenario = ODVD::GetDVD(database.Get())->GetScenario(false);
  auto* resume = dynamic_cast<OPGCAbstract*>(scenario->CreateResumePGC());
  ASSERT_NE(resume, nullptr);
  // The domain is asked for here too, yet no brackets appear, not even empty ones.
  EXPECT_EQ(FaceText(resume->GetQualifiedName(true)), "PGC:<__Resume()__>");
}

// Menus of either kind may go up to the resume program chain; titles are
// not offered it. The link commands take the chosen chain's object id.
TEST_F(ProgramChainFace, ContextCommandsLinkTheChosenChains) {
  OScenario* scenario = ODVD::GetDVD(database.Get())->GetScenario(false);
  auto* resume = dynamic_cast<OPGCAbstract*>(scenario->CreateResumePGC());
  ASSERT_NE(resume, nullptr);
  const struct {
    const char* what;
    ODomain* domain;
    int32_t menuId;
    bool offered;
  } rows[] = {
      {"title-set menu", menus, 3, true},
      {"manager menu", ManagerMenus(), 0, true},
      {"title", title, 1, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OPGC* chain = Chain(row.domain, {});
    chain->SetMenuID(row.menuId, false);
    ooObjectCommands commands;
    chain->AddCommands(&commands);
    // The comparison works both ways: the command must be there for the two menu rows and must be
    // absent for the title. The six commands below are expected in all three.
    EXPECT_EQ(commands.FindCommandByString(u"Set Go Up PGC to Resume") != nullptr, row.offered);
    for (const char16_t* offered :
         {u"Previous PGC...", u"Next PGC...", u"Go Up PGC...", u"Remove All Pre Commands",
          u"Remove All Cell Commands", u"Remove All Post Commands"})
      EXPECT_NE(commands.FindCommandByString(offered), nullptr);
    if (!row.offered) continue;
    MString text(u"Set Go Up PGC to Resume");
    // This command needs no chosen chain, so the object id is 0. The link must then point to the
    // very object that CreateResumePGC returned above.
    EXPECT_TRUE(chain->DoCommand(text, 0));
    EXPECT_EQ(chain->GetGoUpPGC(), resume);
  }

  OPGC* chain = Chain(title, {});
  OPGC* other = Chain(title, {});
  MString previous(u"Previous PGC...");
  EXPECT_TRUE(chain->DoCommand(previous, other->GetObjectID()));
  EXPECT_EQ(chain->GetPrevPGC(), other);
  // Here an id of 0 means that no chain was chosen, and the link set just before is cleared.
  EXPECT_TRUE(chain->DoCommand(previous, 0));
  EXPECT_EQ(chain->GetPrevPGC(), nullptr);
}

// Removing all cell commands empties the list, sends its commands to the
// trash and leaves every cell without a cell command; the other lists
// stay.
TEST_F(ProgramChainFace, RemovingAllCellCommandsClearsTheCells) {
  OPGC* chain = Chain(title, {StreamTrack(0), StreamTrack(0)});
  // The pointers are kept because the commands have to be found in the trash after they leave the
  // list.
  const std::vector<OCommand*> removed = {AddCommand(chain->GetCellCommandList(), BitTestGoto()),
                                          AddCommand(chain->GetCellCommandList(), Nop())};
  AddCommand(chain->GetPreCommandList(), Nop());
  // Cell 1 takes command 1 and cell 2 takes command 2. The assertion makes sure both are set, so
  // the zeros at the end come from the removal.
  for (uint16_t n = 1; n <= 2; ++n) ASSERT_TRUE(chain->GetCellByNumber(n)->SetCellCommand(n, false));
  MString text(u"Remove All Cell Commands");
  EXPECT_TRUE(chain->DoCommand(text, 0));
  EXPECT_EQ(chain->GetCellCommandCount(), 0);
  EXPECT_EQ(chain->GetPreCommandCount(), 1);
  OTrashCan* trash = OTrashCan::GetTrashCan(database.Get());
  ASSERT_NE(trash, nullptr);
  // The commands are moved and not destroyed, so the kept pointers can still be looked up. An
  // index of 0 or more means the trash holds the command.
  for (OCommand* command : removed) EXPECT_GE(trash->IndexOf(command), 0);
  for (int32_t n = 1; n <= 2; ++n) EXPECT_EQ(chain->GetCellByNumber(n)->GetCellCommand(), 0) << n;
}

}  // namespace
