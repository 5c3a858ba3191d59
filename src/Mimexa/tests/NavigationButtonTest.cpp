// The button navigators: numeric keys within the highlight's limits,
// direction moves, colours, group types and rectangles of the VOB
// highlight information and of the editing record, and parameter 8 of the
// live simulator, written from a player thread on the simulator's thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "NavigationButton.h"
#include "NavigationParams.h"
#include "NavigationSimAbstract.h"
#include "OButton.h"
#include "Pci.h"
#include "ProfileSandbox.h"
#include "SimulatorStub.h"
#include "ThreadDispatcher.h"
#include "TrackStruct.h"

namespace {

using CButtonSim = CSimulatorStub;

// Hears the writes of parameter 8 and the thread each came on.
class CParam8Recorder : public LListener {
 public:
  bool ListenToMessage(int32_t message, void* parameter) override {
    const auto* change = static_cast<const SNavigationParamChange*>(parameter);
    if (message != CNavigationParams::kSystemParamChanged || change->index != 8) return false;
    values.push_back(change->value);
    threads.push_back(std::this_thread::get_id());
    return true;
  }
  std::vector<int32_t> values;
  std::vector<std::thread::id> threads;
};

// A highlight information block written by the navigation pack writer.
struct SHli {
  Hli hli;
  SHli(int buttons, int offset, int nsl) {
    HlGi& gi = *hli.GetHlGi();
    gi.SetHliSs(1);
    gi.SetBtnMd(1, 1, 0, 0);
    gi.SetBtnNs(static_cast<uint32_t>(buttons));
    gi.SetBtnOfn(static_cast<uint32_t>(offset));
    gi.SetNslBtnNs(static_cast<uint32_t>(nsl));
  }
  const uint8_t* Bytes() { return hli.InfoToBuf(); }
};

class NavigationButton : public ProfileSandbox {};

void Take(CNavigationButtonVob& nav, SHli& hli) {
  nav.SetHLIBuffer(hli.Bytes());
  nav.SetHLI();
}

TEST_F(NavigationButton, VobNumericKeysStayWithinTheLimits) {
  CButtonSim sim;
  CNavigationButtonVob nav;
  SHli hli(5, 10, 5);
  Take(nav, hli);
  struct {
    int key;
    int answer;
    int current;  // after the key
  } cases[] = {{12, 2, 2}, {16, -1, 2}, {10, 0, 2}, {15, 5, 5}, {3, -7, 5}, {11, 1, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(nav.SetCurrentButtonNumber(c.key), c.answer) << c.key;
    EXPECT_EQ(nav.GetCurrentButtonNumber(), c.current) << c.key;
    EXPECT_EQ(sim.GetSystemParam(8), c.current << 10) << c.key;
  }
  // Fewer numerically selectable buttons than buttons: the smaller bound holds.
  SHli fewer(5, 0, 3);
  Take(nav, fewer);
  EXPECT_EQ(nav.SetCurrentButtonNumber(3), 3);
  EXPECT_EQ(nav.SetCurrentButtonNumber(4), -1);
}

TEST_F(NavigationButton, VobGeneralInformation) {
  CNavigationButtonVob nav;
  SHli hli(4, 2, 3);
  HlGi& gi = *hli.hli.GetHlGi();
  gi.SetBtnMd(0x3124);
  gi.SetHliSPtm(1440000);
  gi.SetHliEPtm(1439999);
  gi.SetBtnSlEPtm(90000 * 100 + 89999);
  gi.SetFoacBtnn(63);
  Take(nav, hli);
  EXPECT_EQ(nav.GetNumberOfButtonGroup(), 3);
  EXPECT_EQ(nav.GetButtonGroupType(1), 1);
  EXPECT_EQ(nav.GetButtonGroupType(2), 2);
  EXPECT_EQ(nav.GetButtonGroupType(3), 4);
  EXPECT_EQ(nav.GetButtonGroupType(0), 0);
  EXPECT_EQ(nav.GetButtonGroupType(4), 0);
  EXPECT_EQ(nav.GetOButton().GetHLIStartTime(), 16);
  EXPECT_EQ(nav.GetOButton().GetHLIEndTime(), 15);
  EXPECT_EQ(nav.GetSelectEndTime(), 100);
  EXPECT_EQ(nav.GetButtonOffsetNumber(), 2);
  EXPECT_EQ(nav.GetNumberOfNSL(), 3);
  EXPECT_EQ(nav.GetForcedActivateButtonNumber(), 63);
  // The pre-read copy is read whether or not a highlight was taken.
  CNavigationButtonVob fresh;
  fresh.SetDummyHLI(hli.Bytes());
  EXPECT_EQ(fresh.GetDummyHLIStatus(), 1);
  EXPECT_EQ(fresh.GetDummyHLIStartTime(), 16);
  EXPECT_EQ(fresh.GetDummyHLIEndTime(), 15);
  EXPECT_EQ(fresh.GetDummySelectEndTime(), 100);
  EXPECT_EQ(fresh.GetSelectEndTime(), 0);
  // Dropping the highlight keeps the pre-read copy.
  fresh.ClearButtonInfo();
  EXPECT_EQ(fresh.GetDummyHLIStartTime(), 16);
}

TEST_F(NavigationButton, VobForcedSelectBeyondTheButtonsTakesTheLast) {
  CButtonSim sim;
  CParam8Recorder recorder;
  sim.GetCmdDecoder().AddListener(&recorder);
  CNavigationButtonVob nav;
  SHli hli(4, 0, 4);
  hli.hli.GetHlGi()->SetFoslBtnn(7);
  Take(nav, hli);
  EXPECT_EQ(nav.InitButton(), 4);
  EXPECT_EQ(sim.GetSystemParam(8), 4 << 10);
  EXPECT_EQ(nav.GetCurrentButtonNumber(), 4);
  EXPECT_EQ(nav.GetOButton().GetCurrentButtonNumber(), 4);
  EXPECT_EQ(recorder.values, (std::vector<int32_t>{7 << 10, 4 << 10}));
  sim.GetCmdDecoder().RemoveListener(&recorder);
}

TEST_F(NavigationButton, VobInitialButtonComesFromParameter8) {
  struct {
    int param8Button;
    int forced;
    int expected;
  } cases[] = {{3, 0, 3}, {0, 0, 1}, {2, 5, 5}, {9, 0, 6}};
  for (const auto& c : cases) {
    CButtonSim sim;
    sim.SetSystemParam(8, c.param8Button << 10, true);
    CNavigationButtonVob nav;
    SHli hli(6, 0, 6);
    hli.hli.GetHlGi()->SetFoslBtnn(static_cast<uint32_t>(c.forced));
    Take(nav, hli);
    EXPECT_EQ(nav.InitButton(), c.expected) << c.param8Button << " " << c.forced;
    EXPECT_EQ(sim.GetSystemParam(8) >> 10, c.param8Button == 0 && c.forced == 0 ? 0 : c.expected);
  }
  // Without a live simulator the first button is current.
  CNavigationButtonVob nav;
  SHli hli(6, 0, 6);
  hli.hli.GetHlGi()->SetFoslBtnn(5);
  Take(nav, hli);
  EXPECT_EQ(nav.InitButton(), 1);
}

TEST_F(NavigationButton, VobDirectionMoves) {
  CButtonSim sim;
  CNavigationButtonVob nav;
  SHli hli(3, 0, 3);
  // Buttons 1 2 3 in a row; up and down lead to themselves.
  for (int n = 1; n <= 3; ++n)
    hli.hli.GetBtnit(n - 1)->SetAjbtnPosi(static_cast<uint32_t>(n), static_cast<uint32_t>(n),
                                          static_cast<uint32_t>(n == 1 ? 3 : n - 1),
                                          static_cast<uint32_t>(n == 3 ? 1 : n + 1));
  Take(nav, hli);
  EXPECT_EQ(nav.InitButton(), 1);
  EXPECT_EQ(nav.GetRightButtonNumber(), 2);
  EXPECT_EQ(nav.GetCurrentButtonNumber(), 2);
  EXPECT_EQ(sim.GetSystemParam(8), 2 << 10);
  EXPECT_EQ(nav.GetRightButtonNumber(), 3);
  EXPECT_EQ(nav.GetRightButtonNumber(), 1);
  EXPECT_EQ(nav.GetLeftButtonNumber(), 3);
  EXPECT_EQ(nav.GetUpperButtonNumber(), 3);
  EXPECT_EQ(nav.GetLowerButtonNumber(), 3);
  EXPECT_EQ(sim.GetSystemParam(8), 3 << 10);
  // Dropped: the neighbour is 0, and from then on every move answers 0
  // and parameter 8 keeps the last button.
  nav.ClearButtonInfo();
  EXPECT_EQ(nav.GetRightButtonNumber(), 0);
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(nav.GetLeftButtonNumber(), 0);
    EXPECT_EQ(nav.GetUpperButtonNumber(), 0);
  }
  EXPECT_EQ(sim.GetSystemParam(8), 3 << 10);
  Take(nav, hli);
  EXPECT_EQ(nav.GetRightButtonNumber(), 0);  // still no current button
  nav.SetCurrentButton(2);
  EXPECT_EQ(nav.GetRightButtonNumber(), 3);
}

TEST_F(NavigationButton, VobColoursAndPositions) {
  CNavigationButtonVob nav;
  SHli hli(2, 0, 2);
  hli.hli.GetBtnColit(0)->SetSlColi(0x12345678);
  hli.hli.GetBtnColit(0)->SetAcColi(0x9ABCDEF0);
  hli.hli.GetBtnColit(2)->SetSlColi(0xFEDCBA98);
  BtnPosi& p = *hli.hli.GetBtnit(1)->GetBtnPosi();
  p.SetBtnColn(3);
  p.SetStartX(0);
  p.SetEndX(1023);
  p.SetStartY(1023);
  p.SetEndY(1);
  p.SetAutoActionMode(1);
  Take(nav, hli);
  uint8_t selection[4] = {};
  uint8_t action[4] = {};
  EXPECT_EQ(nav.GetButtonColorInformation(1, selection, action), 0);
  EXPECT_EQ(std::vector<uint8_t>(selection, selection + 4), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78}));
  EXPECT_EQ(std::vector<uint8_t>(action, action + 4), (std::vector<uint8_t>{0x9A, 0xBC, 0xDE, 0xF0}));
  EXPECT_EQ(nav.GetButtonColorInformation(3, selection, action), 0);
  EXPECT_EQ(selection[0], 0xFE);
  // Colour number 0 (and any number beyond 3) has no colours.
  std::memset(selection, 0x55, 4);
  for (int table : {0, 4, -1}) {
    EXPECT_EQ(nav.GetButtonColorInformation(table, selection, action), -1);
    EXPECT_EQ(selection[0], 0x55);
  }
  int32_t table = 0, sx = 0, ex = 0, sy = 0, ey = 0;
  EXPECT_EQ(nav.GetButtonPosition(2, table, sx, ex, sy, ey), 0);
  EXPECT_EQ((std::vector<int32_t>{table, sx, ex, sy, ey}), (std::vector<int32_t>{3, 0, 1023, 1023, 1}));
  EXPECT_EQ(nav.GetAutoActionMode(2), 1);
  EXPECT_EQ(nav.GetAutoActionMode(1), 0);
  EXPECT_EQ(nav.GetAutoActionMode(0), 0);
  table = sx = ex = sy = ey = 77;
  for (int button : {0, 37}) EXPECT_EQ(nav.GetButtonPosition(button, table, sx, ex, sy, ey), -1);
  EXPECT_EQ((std::vector<int32_t>{table, sx, ex, sy, ey}), (std::vector<int32_t>(5, 77)));
}

TEST_F(NavigationButton, VobReadsBeforeTheHighlightIsTakenAnswer0) {
  CButtonSim sim;
  CNavigationButtonVob nav;
  SHli hli(5, 10, 5);
  hli.hli.GetHlGi()->SetBtnMd(0x3124);
  hli.hli.GetHlGi()->SetFoacBtnn(3);
  hli.hli.GetHlGi()->SetBtnSlEPtm(900000);
  hli.hli.GetBtnColit(0)->SetSlColi(0x12345678);
  hli.hli.GetBtnit(0)->GetBtnPosi()->SetAutoActionMode(1);
  hli.hli.GetBtnit(0)->SetAjbtnPosi(2, 2, 2, 2);
  nav.SetHLIBuffer(hli.Bytes());  // copied, not taken
  EXPECT_EQ(nav.GetNumberOfButtonGroup(), 0);
  for (int g = 1; g <= 3; ++g) EXPECT_EQ(nav.GetButtonGroupType(g), 0);
  EXPECT_EQ(nav.GetForcedActivateButtonNumber(), 0);
  EXPECT_EQ(nav.GetSelectEndTime(), 0);
  EXPECT_EQ(nav.GetButtonOffsetNumber(), 0);
  EXPECT_EQ(nav.GetNumberOfNSL(), 0);
  EXPECT_EQ(nav.GetCurrentButtonNumber(), 0);
  EXPECT_EQ(nav.GetAutoActionMode(1), 0);
  uint8_t selection[4] = {9, 9, 9, 9};
  uint8_t action[4] = {9, 9, 9, 9};
  EXPECT_EQ(nav.GetButtonColorInformation(1, selection, action), 0);
  EXPECT_EQ(selection[0], 9);
  int32_t table = 77, sx = 77, ex = 77, sy = 77, ey = 77;
  EXPECT_EQ(nav.GetButtonPosition(1, table, sx, ex, sy, ey), -1);
  EXPECT_EQ((std::vector<int32_t>{table, sx, ex, sy, ey}), (std::vector<int32_t>(5, 77)));
  EXPECT_EQ(nav.SetCurrentButtonNumber(12), -1);
  EXPECT_EQ(nav.GetRightButtonNumber(), 0);
  // Taken, the same reads answer; a highlight without buttons answers -1
  // for the current button.
  nav.SetHLI();
  EXPECT_EQ(nav.GetNumberOfButtonGroup(), 3);
  EXPECT_EQ(nav.GetSelectEndTime(), 10);
  CNavigationButtonVob empty;
  SHli none(0, 0, 0);
  Take(empty, none);
  EXPECT_EQ(empty.GetCurrentButtonNumber(), -1);
}

// ---------------------------------------------------------------------------
// The editing navigator.

SButtonStruct* Button(int index, int left, int right, int up, int down) {
  auto* b = new SButtonStruct;
  b->mIndex = static_cast<uint16_t>(index);
  b->mColorTable = static_cast<uint16_t>(index % 3);
  for (int g = 0; g < 3; ++g) b->mArea[g] = MRect(100 * (g + 1) + index, 10 * (g + 1), 20 + g, 8 + g);
  b->mAutoAction = static_cast<uint8_t>(index == 4 ? 1 : 0);
  b->mLeft = static_cast<uint16_t>(left);
  b->mRight = static_cast<uint16_t>(right);
  b->mUp = static_cast<uint16_t>(up);
  b->mDown = static_cast<uint16_t>(down);
  return b;
}

// Five buttons in a row, each leading left and right to its neighbours.
void FillRecord(SHighlightStruct& h, int groups) {
  h.mGroupCount = static_cast<uint16_t>(groups);
  h.mGroupDisplayType[0] = 1;
  h.mGroupDisplayType[1] = 2;
  h.mGroupDisplayType[2] = 4;
  h.mButtonOffset = 10;
  h.mNumericallySelectable = 4;
  for (int n = 0; n < 5; ++n) h.AddButton(Button(n, (n + 4) % 5, (n + 1) % 5, n, n));
}

TEST_F(NavigationButton, EditingMapsTableNumbersToGroups) {
  SHighlightStruct h;
  CNavigationButtonEditing nav;
  nav.SetHighlight(&h);
  struct {
    int groups;
    int table;
    int number;
    int group;
  } cases[] = {{1, 1, 1, 1},   {1, 29, 29, 1}, {2, 18, 18, 1}, {2, 19, 1, 2}, {2, 23, 5, 2},
               {3, 12, 12, 1}, {3, 13, 1, 2},  {3, 24, 12, 2}, {3, 25, 1, 3}, {3, 29, 5, 3}};
  for (const auto& c : cases) {
    h.mGroupCount = static_cast<uint16_t>(c.groups);
    int32_t number = 0, group = 0;
    nav.MapButton(c.table, number, group);
    EXPECT_EQ(number, c.number) << c.groups << "/" << c.table;
    EXPECT_EQ(group, c.group) << c.groups << "/" << c.table;
  }
  // Table number 29 of a three-group record: button 5, third rectangle,
  // ends inclusive.
  FillRecord(h, 3);
  int32_t table = 0, sx = 0, ex = 0, sy = 0, ey = 0;
  EXPECT_EQ(nav.GetButtonPosition(29, table, sx, ex, sy, ey), 0);
  EXPECT_EQ((std::vector<int32_t>{table, sx, ex, sy, ey}), (std::vector<int32_t>{1, 304, 325, 30, 39}));
  // Button 19 of a two-group record is button 1's second rectangle.
  h.mGroupCount = 2;
  EXPECT_EQ(nav.GetButtonPosition(19, table, sx, ex, sy, ey), 0);
  EXPECT_EQ((std::vector<int32_t>{table, sx, ex, sy, ey}), (std::vector<int32_t>{0, 200, 220, 20, 28}));
  table = sx = ex = sy = ey = 77;
  EXPECT_EQ(nav.GetButtonPosition(18, table, sx, ex, sy, ey), -1);  // no button 18
  EXPECT_EQ((std::vector<int32_t>{table, sx, ex, sy, ey}), (std::vector<int32_t>(5, 77)));
}

TEST_F(NavigationButton, EditingNumericKeys) {
  CButtonSim sim;
  SHighlightStruct h;
  FillRecord(h, 3);
  CNavigationButtonEditing nav;
  nav.SetHighlight(&h);
  struct {
    int key;
    int answer;
    int current;
  } cases[] = {{12, 2, 2}, {14, 4, 4}, {15, -1, 4}, {16, -1, 4}, {10, 0, 4}, {11, 1, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(nav.SetCurrentButtonNumber(c.key), c.answer) << c.key;
    EXPECT_EQ(nav.GetCurrentButtonNumber(), c.current) << c.key;
    EXPECT_EQ(sim.GetSystemParam(8), c.current << 10) << c.key;
  }
  // More numerically selectable than buttons: key - offset beyond the count.
  h.mNumericallySelectable = 9;
  EXPECT_EQ(nav.SetCurrentButtonNumber(15), 5);
  EXPECT_EQ(nav.SetCurrentButtonNumber(16), -1);
  // A table number is made current as its number within its group.
  nav.SetCurrentButton(29);
  EXPECT_EQ(nav.GetCurrentButtonNumber(), 5);
  EXPECT_EQ(sim.GetSystemParam(8), 5 << 10);
}

TEST_F(NavigationButton, EditingNeighboursAndRecordAnswers) {
  CButtonSim sim;
  SHighlightStruct h;
  FillRecord(h, 3);
  h.mForcedSelect = 3;
  h.mForcedActivate = 63;
  h.mSelectionColor[1].SetColor(1, 2, 3, 4);
  h.mSelectionColor[1].SetContrast(15, 0, 7, 8);
  h.mActionColor[1].SetColor(0xA, 0xB, 0xC, 0xD);
  h.mActionColor[1].SetContrast(1, 2, 3, 4);
  CNavigationButtonEditing nav;
  nav.SetHighlight(&h);
  EXPECT_EQ(nav.InitButton(), 3);
  EXPECT_EQ(sim.GetSystemParam(8), 3 << 10);
  // Neighbours are stored as number - 1; the current button stays.
  EXPECT_EQ(nav.GetRightButtonNumber(), 4);
  EXPECT_EQ(nav.GetLeftButtonNumber(), 2);
  EXPECT_EQ(nav.GetUpperButtonNumber(), 3);
  EXPECT_EQ(nav.GetCurrentButtonNumber(), 3);
  EXPECT_EQ(nav.GetAutoActionMode(99), 0);
  nav.SetCurrentButton(5);
  EXPECT_EQ(nav.GetAutoActionMode(0), 1);
  EXPECT_EQ(nav.GetForcedActivateButtonNumber(), 63);
  EXPECT_EQ(nav.GetNumberOfButtonGroup(), 3);
  h.mGroupDisplayType[0] = 3;
  EXPECT_EQ(
      (std::vector<int>{nav.GetButtonGroupType(1), nav.GetButtonGroupType(2), nav.GetButtonGroupType(3)}),
      (std::vector<int>{1, 2, 4}));
  uint8_t selection[4] = {};
  uint8_t action[4] = {};
  EXPECT_EQ(nav.GetButtonColorInformation(1, selection, action), 0);
  EXPECT_EQ(std::vector<uint8_t>(selection, selection + 4), (std::vector<uint8_t>{0x12, 0x34, 0xF0, 0x78}));
  EXPECT_EQ(std::vector<uint8_t>(action, action + 4), (std::vector<uint8_t>{0xAB, 0xCD, 0x12, 0x34}));
  EXPECT_EQ(nav.GetButtonColorInformation(3, selection, action), -1);
  // Without a record: base answers, and group type 1.
  nav.SetHighlight(nullptr);
  EXPECT_EQ(nav.GetCurrentButtonNumber(), 0);
  EXPECT_EQ(nav.InitButton(), 0);
  EXPECT_EQ(nav.GetButtonGroupType(2), 1);
  EXPECT_EQ(nav.GetNumberOfButtonGroup(), 0);
  EXPECT_EQ(nav.GetRightButtonNumber(), 0);
  EXPECT_EQ(nav.SetCurrentButtonNumber(11), -1);
}

// A player thread moves among the buttons while the simulator's thread
// pumps the dispatcher: every write of parameter 8 arrives there, in order.
TEST_F(NavigationButton, WritesFromThePlayerThreadArriveOnTheSimulatorThread) {
  CThreadDispatcher* dispatcher = CThreadDispatcher::GetThreadDispatcher();
  ASSERT_TRUE(CThreadDispatcher::IsInterfaceThread());
  CButtonSim sim;
  CParam8Recorder recorder;
  sim.GetCmdDecoder().AddListener(&recorder);
  SHli hli(3, 0, 3);
  hli.hli.GetHlGi()->SetFoslBtnn(2);
  for (int n = 1; n <= 3; ++n)
    hli.hli.GetBtnit(n - 1)->SetAjbtnPosi(1, 1, static_cast<uint32_t>(n == 1 ? 3 : n - 1),
                                          static_cast<uint32_t>(n == 3 ? 1 : n + 1));
  SHighlightStruct record;
  FillRecord(record, 1);
  std::atomic<bool> finished{false};
  std::vector<int32_t> answers;
  std::thread player([&] {
    CNavigationButtonVob vob;
    Take(vob, hli);
    answers.push_back(vob.InitButton());
    for (int n = 0; n < 50; ++n) answers.push_back(vob.GetRightButtonNumber());
    answers.push_back(vob.SetCurrentButtonNumber(3));
    CNavigationButtonEditing editing;
    editing.SetHighlight(&record);
    answers.push_back(editing.SetCurrentButtonNumber(14));
    finished = true;
    // Wakes the pump for its last look at the flag.
    CThreadDispatcher::PostCall([] {});
  });
  qm::test::PumpUntil(
      dispatcher->GetQueue(),
      [&] { return finished.load() && dispatcher->GetQueue().GetPendingCount() == 0; },
      "the player to finish and its posts to run");
  player.join();
  dispatcher->GetQueue().Pump();
  sim.GetCmdDecoder().RemoveListener(&recorder);

  ASSERT_EQ(answers.size(), 53u);
  EXPECT_EQ(answers[0], 2);
  std::vector<int32_t> expected{2 << 10};
  int button = 2;
  for (int n = 0; n < 50; ++n) {
    button = button == 3 ? 1 : button + 1;
    EXPECT_EQ(answers[static_cast<size_t>(n + 1)], button);
    expected.push_back(button << 10);
  }
  expected.push_back(3 << 10);
  expected.push_back(4 << 10);
  // Writes of an unchanged value are not announced.
  std::vector<int32_t> announced;
  for (int32_t v : expected)
    if (announced.empty() || announced.back() != v) announced.push_back(v);
  EXPECT_EQ(recorder.values, announced);
  for (const std::thread::id& id : recorder.threads) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(sim.GetSystemParam(8), 4 << 10);
}

}  // namespace
