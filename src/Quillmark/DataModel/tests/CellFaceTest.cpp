// A cell in the property sheet: its rows by transfer state, a shared Menu
// List written once, lists made for incoming cells and dropped when they
// stay empty, the checks a value skips on its way in, which rows change,
// the choices of the Cell Command row, commands and qualified names.
#include "dmHeardChange.h"
#include "dmListReads.h"
#include "dmRowRecorder.h"
#include "dmScriptText.h"
#include "dmSceneJoinTest.h"

#include "OCell.h"
#include "OMenu.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OVTS.h"

#include "NVCommand.h"
#include "OTrashCan.h"
#include "ooList.h"

#include "MString.h"
#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum Arrival { kTyped, kPasted, kImported };

// Both flags are written each time, so kTyped clears them and an entry never counts as pasted and
// imported at once.
void Arrive(CPropertyEntry& entry, Arrival arrival) {
  entry.SetPasting(arrival == kPasted);
  entry.SetImporting(arrival == kImported);
}

class CellFace : public dmSceneJoinTest {
 protected:
  void SetUp() override {
    dmSceneJoinTest::SetUp();
    Track(kOVideoTrackClassId, u"V", 3);
  }
  // Makes a new chain of one cell in the title; the chain comes back through the parameter, the
  // cell as the result.
  OCell* TitleCell(OPGC*& chain) {
    chain = Chain(title, {Scene(u"V", 1)});
    return CellAt(dmAt<OProgram>(chain->GetProgramList(), 0), 0);
  }
  // The rows the cell adds after those of its base.
  static std::vector<dmRowRecorder::Row> OwnRows(OCell* cell, dmRowRecorder& rows) {
    // The base entry takes over all four transfer states, since the base's rows may depend on them
    // too.
    dmRowRecorder base;
    base.SetImporting(rows.GetImporting());
    base.SetPasting(rows.GetPasting());
    base.SetExporting(rows.GetExporting());
    base.SetCopying(rows.GetCopying());
    // The qualified call records only what OAction adds. Its row count is then cut from the front
    // of the full record, which works because the cell adds its own rows after the base's: with 2
    // base rows, the result starts at row 2.
    cell->OAction::AddPropertyEntry(&base);
    cell->AddPropertyEntry(&rows);
    return {rows.rows.begin() + std::ptrdiff_t(base.rows.size()), rows.rows.end()};
  }
};

TEST_F(CellFace, RowsFollowTheTransferState) {
  OPGC* chain = nullptr;
  OCell* cell = TitleCell(chain);
  const uint32_t en = PropertyKind("enum"), sl = PropertyKind("slng"), ss = PropertyKind("ssht");
  const struct {
    const char* what;
    bool importing, pasting, exporting, copying;
    // Whether a Menu List row is expected. The cell starts without a list, so the rows that expect
    // none have to come first: the pasted row makes one, and the cell keeps it from then on.
    bool list;
    // The kinds of the two rows that differ: choices in the window, plain numbers as soon as the
    // cell is moving.
    uint32_t seamless, command;
  } rows[] = {
      {"shown", false, false, false, false, false, en, en},
      {"exported without list", false, false, true, false, false, sl, ss},
      {"copied without list", false, false, false, true, false, sl, ss},
      {"pasted", false, true, false, false, true, sl, ss},
      {"imported", true, false, false, false, true, sl, ss},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    dmRowRecorder entry;
    entry.SetImporting(row.importing);
    entry.SetPasting(row.pasting);
    entry.SetExporting(row.exporting);
    entry.SetCopying(row.copying);
    // Must run before GetMenuList is asked below, because adding the rows for a pasted cell is
    // what makes its list.
    const std::vector<dmRowRecorder::Row> own = OwnRows(cell, entry);
    std::vector<dmRowRecorder::Row> expected = {{Scene(u"V", 1), kOCellLinkedSceneId, PropertyKind("ref ")}};
    if (row.list) {
      ASSERT_NE(cell->GetMenuList(), nullptr);
      expected.push_back({cell->GetMenuList(), kOCellMenuListId, PropertyKind("list")});
    }
    expected.insert(expected.end(), {{cell, kOCellSeamlessFlagId, row.seamless},
                                     {cell, kOCellAccessRestrictionFlagId, en},
                                     {cell, kOCellTypeId, en},
                                     {cell, kOCellStillTimeId, ss},
                                     {cell, kOCellCommandId, row.command}});
    EXPECT_EQ(own, expected);
  }
}

// Two cells sharing a Menu List: the list travels with the first only.
// Cells that come in get a list; the ones left empty go when cleaned up.
TEST_F(CellFace, ASharedMenuListTravelsOnceAndEmptyListsAreDropped) {
  OPGC* chain = Chain(title, {Scene(u"V", 1), Scene(u"V", 2)});
  OProgram* program = dmAt<OProgram>(chain->GetProgramList(), 0);
  OCell* first = CellAt(program, 0);
  OCell* second = CellAt(program, 1);
  ooOrderedList* shared = first->GetOrCreateMenuList();
  ASSERT_NE(shared, nullptr);
  // The menu keeps this list from being empty, which the last part of the test depends on.
  Keep(dmAppendNamed(shared, kOMenuClassId, u"Menu"));
  ASSERT_TRUE(second->SetMenuList(shared));
  for (bool exporting : {true, false}) {
    SCOPED_TRACE(exporting);
    // In both kinds of script the list is written with the first cell that links it; the second
    // leaves it out though it links the same list.
    EXPECT_NE(dmScriptOf(first, exporting).find(u"Menu List"), std::u16string::npos);
    EXPECT_EQ(dmScriptOf(second, exporting).find(u"Menu List"), std::u16string::npos);
  }

  OTrashCan* trash = OTrashCan::GetTrashCan(database.Get());
  ASSERT_NE(trash, nullptr);
  for (Arrival arrival : {kPasted, kImported}) {
    SCOPED_TRACE(arrival);
    OCell* empty = Cell(program->GetCellList(), Scene(u"V", 3));
    dmRowRecorder entry;
    Arrive(entry, arrival);
    // Adding the rows for an incoming entry gives the cell an empty list, ready for menus that may
    // follow.
    empty->AddPropertyEntry(&entry);
    ooOrderedList* made = empty->GetMenuList();
    ASSERT_NE(made, nullptr);
    // CleanUp gets the same entry, and with it the arrival state under which the list was made.
    const dmHeardChange cleaned =
        dmHearChange(empty, [&] { return empty->CleanUp(&entry, kMessageTargetGeneral); });
    EXPECT_TRUE(cleaned.answer);
    EXPECT_EQ(empty->GetMenuList(), nullptr);
    // The list is not just unlinked but moved to the trash can; a negative index would mean it is
    // not there.
    EXPECT_GE(trash->IndexOf(made), 0);
    // Other messages may be sent as well, but the change of the list is told exactly once.
    EXPECT_EQ(std::count(cleaned.sent.begin(), cleaned.sent.end(), kOCellMenuListChanged), 1);
  }
  // An empty list another cell links stays with that cell.
  OCell* sharing = Cell(program->GetCellList(), Scene(u"V", 3));
  OCell* pasted = Cell(program->GetCellList(), Scene(u"V", 3));
  ooOrderedList* both = sharing->GetOrCreateMenuList();
  // Both cells now link one empty list, so the clean-up may only take the link from the pasted
  // cell; trashing the list would take it from the other cell too.
  ASSERT_TRUE(pasted->SetMenuList(both));
  dmRowRecorder pasting;
  Arrive(pasting, kPasted);
  EXPECT_TRUE(pasted->CleanUp(&pasting, kMessageTargetGeneral));
  EXPECT_EQ(pasted->GetMenuList(), nullptr);
  EXPECT_EQ(sharing->GetMenuList(), both);
  EXPECT_LT(trash->IndexOf(both), 0);
  // A list that holds a menu stays.
  dmRowRecorder entry;
  Arrive(entry, kPasted);
  EXPECT_TRUE(first->CleanUp(&entry, kMessageTargetGeneral));
  // Here the list is shared as well, but it holds a menu: the cell keeps its link and the list
  // stays out of the trash can.
  EXPECT_EQ(first->GetMenuList(), shared);
  EXPECT_LT(trash->IndexOf(shared), 0);
}

// Through the clipboard: a cell's text pasted into a cell of another
// chain brings its command number unchecked and leaves no empty list.
TEST_F(CellFace, APastedCellKeepsItsNumberAndNoEmptyList) {
  OPGC* source = Chain(title, {Scene(u"V", 1)});
  for (int32_t i = 0; i < 7; ++i) Keep(dmAppendCommand(source->GetCellCommandList(), u"Command"));
  OCell* copied = CellAt(dmAt<OProgram>(source->GetProgramList(), 0), 0);
  // Number 7 passes the check here because the source chain has seven commands. The target has
  // two, so the same check there would refuse it.
  ASSERT_TRUE(copied->SetCellCommand(7, true));
  OPGC* target = Chain(title, {Scene(u"V", 2)});
  for (int32_t i = 0; i < 2; ++i) Keep(dmAppendCommand(target->GetCellCommandList(), u"Command"));
  OCell* pasted = CellAt(dmAt<OProgram>(target->GetProgramList(), 0), 0);

  dmMessageCapture messages;
  dmPasteAll({{pasted, dmScriptOf(copied)}});
  EXPECT_EQ(pasted->GetCellCommand(), 7);
  EXPECT_EQ(pasted->GetMenuList(), nullptr);
  // The paste's own progress lines aside, the cell reported nothing.
  std::vector<std::string> texts;
  // Messages are picked by sender, so that only those of the pasted cell count.
  for (const auto& m : messages.messages)
    if (m.sender == pasted) texts.push_back(m.text);
  EXPECT_EQ(texts, std::vector<std::string>{});
}

TEST_F(CellFace, CellTypeChangesOnlyInKaraokeTitles) {
  const struct {
    const char* what;
    bool menu;
    int32_t application;
    bool modifiable;
  } rows[] = {{"karaoke title", false, 1, true}, {"plain title", false, 0, false}, {"menu", true, 1, false}};
  // Both conditions are needed: application type 1 is not enough in a menu, nor is a title whose
  // type is 0.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Set before the chain is built and the cell asked, as the rows share one title set.
    titleSet->SetApplicationType(row.application);
    OPGC* chain = Chain(row.menu ? static_cast<ODomain*>(menus) : title, {Scene(u"V", 1)});
    OCell* cell = CellAt(dmAt<OProgram>(chain->GetProgramList(), 0), 0);
    EXPECT_EQ(cell->CanModify(nullptr, kOCellTypeId), row.modifiable);
    EXPECT_TRUE(cell->CanModify(nullptr, kOCellCommandId));
    EXPECT_TRUE(cell->CanShow(nullptr, kOCellMenuListId));
  }
}

// A typed value passes every check; an imported still time or command,
// and a pasted command, are stored as they came.
TEST_F(CellFace, ValuesMovingInSkipTheChecksOfTheirPlace) {
  OPGC* chain = nullptr;
  OCell* cell = TitleCell(chain);
  chain->SetName(u"Chain", false, false);
  // With a still time of 5 on the chain, a checked cell still time other than 0 is refused.
  dmPokeMember(chain, kOPGCStillTimeId, uint16_t(5));
  for (int32_t i = 0; i < 2; ++i) Keep(dmAppendCommand(chain->GetCellCommandList(), u"Command"));
  const std::string stillError = "PGC still time in this PGC(Chain) shall be set to 0.";
  const std::string commandError = "Command Number should be 0 to 2";
  const struct {
    uint32_t id;
    Arrival arrival;
    // Whether the value gets in despite the rule it breaks. Pasting frees the command number from
    // its check but not the still time; importing frees both.
    bool stored;
    std::vector<std::string> texts;
  } rows[] = {
      {kOCellCommandId, kTyped, false, {commandError}},
      {kOCellCommandId, kPasted, true, {}},
      {kOCellCommandId, kImported, true, {}},
      {kOCellStillTimeId, kTyped, false, {stillError}},
      {kOCellStillTimeId, kPasted, false, {stillError}},
      {kOCellStillTimeId, kImported, true, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.id) + " " + std::to_string(row.arrival));
    // Both members go back to 0, as a row that stored its value would otherwise leave 7 or 30
    // behind for the next.
    dmPokeMember(cell, kOCellCommandId, uint16_t(0));
    dmPokeMember(cell, kOCellStillTimeId, uint16_t(0));
    dmRowRecorder entry;
    Arrive(entry, row.arrival);
    // Each value breaks one rule only: 7 is beyond the chain's two commands, and 30 is a still
    // time in range that the chain's own still time forbids.
    uint16_t value = row.id == kOCellCommandId ? 7 : 30;
    const dmHeardChange heard =
        dmHearChange(cell, [&] { return cell->SetPropertyValue(&entry, row.id, &value); });
    const int32_t stored = row.id == kOCellCommandId ? cell->GetCellCommand() : cell->GetCellStillTime();
    EXPECT_EQ(stored, row.stored ? value : 0);
    EXPECT_EQ(heard.texts, row.texts);
  }
}

TEST_F(CellFace, TheCellCommandChoicesNameTheChainsCommands) {
  OPGC* chain = nullptr;
  OCell* cell = TitleCell(chain);
  C_NVCommand nop, link;
  nop.Set_CMD_NOP();
  link.Set_CMD_CMP_GOTO(GOTO_GOTO, 1, CMP_BC, 0, PARAM_IMMEDIATE, 1);
  // The commands go in as nop, then link, which makes them numbers 1 and 2 in the choices.
  for (const C_NVCommand& command : {nop, link})
    Keep(dmAppendCommand(chain->GetCellCommandList(), u"Command"))->StoreCommand(command);
  dmRowRecorder entry;
  // The tag tells AddEnum which row the choices are for.
  entry.SetTag(kOCellCommandId);
  cell->AddEnum(&entry);
  // One choice more than there are commands: 0 stands for none, and each text starts with the
  // number it selects.
  EXPECT_EQ(entry.choices, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(entry.texts, (std::vector<std::string>{"0. No Command", "1. " + nop.ConvertToStr().ToUtf8(),
                                                   "2. " + link.ConvertToStr().ToUtf8()}));

  OCell* loose = Keep(OCell::Create());
  dmRowRecorder none;
  none.SetTag(kOCellCommandId);
  // A cell in no chain has no command list to name, so not even "0. No Command" is added.
  loose->AddEnum(&none);
  EXPECT_TRUE(none.texts.empty());

  // The number goes out as a short, and reads as an int in the window.
  dmPokeMember(cell, kOCellCommandId, uint16_t(2));
  for (bool movingOut : {true, false}) {
    dmRowRecorder reading;
    reading.SetCopying(movingOut);
    unsigned char bytes[4];
    // Filled with 0xFF so that bytes the call leaves alone can be seen. A short of 2 writes 02 00
    // and leaves FF FF, read back as 0xFFFF0002 in little-endian order; an int writes all four
    // bytes and reads back as 2.
    std::memset(bytes, 0xFF, sizeof bytes);
    ASSERT_TRUE(cell->GetPropertyValue(&reading, kOCellCommandId, bytes));
    int32_t whole = 0;
    std::memcpy(&whole, bytes, sizeof whole);
    EXPECT_EQ(whole, movingOut ? int32_t(0xFFFF0002) : 2);
  }
}

TEST_F(CellFace, NamesAndCommands) {
  OPGC* chain = nullptr;
  OCell* cell = TitleCell(chain);
  cell->SetName(u"c1", false, false);
  EXPECT_EQ(MString(cell->GetQualifiedName(false)).ToUtf8(), "Cell:\"c1\"");
  // The long form appends the chain's own long name without a separator; the loose cell below has
  // no chain and adds nothing.
  EXPECT_EQ(MString(cell->GetQualifiedName(true)).ToUtf8(),
            "Cell:\"c1\"" + MString(chain->GetQualifiedName(true)).ToUtf8());
  OCell* loose = Keep(OCell::Create());
  loose->SetName(u"c2", false, false);
  EXPECT_EQ(MString(loose->GetQualifiedName(true)).ToUtf8(), "Cell:\"c2\"");

  MString name;
  ASSERT_TRUE(cell->GetPropertyName(kOCellMenuListId, name));
  EXPECT_EQ(name.ToUtf8(), "Menu List");

  // The command is "Edit " followed by the name of the cell's scene, so the text is put together
  // from that name.
  MString edit(u"Edit " + std::u16string(dmNameOf(Scene(u"V", 1)).view()));
  EXPECT_TRUE(cell->DoCommand(edit, 0));
  // Without a scene the name part is empty, and the bare "Edit " with its trailing space is the
  // command that fits.
  MString editNothing(u"Edit ");
  EXPECT_TRUE(loose->DoCommand(editNothing, 0));
  // The text after "Edit " is not the scene's name, so the cell does not take the command as its
  // own.
  MString other(u"Edit nothing");
  EXPECT_FALSE(cell->DoCommand(other, 0));
}

}  // namespace
