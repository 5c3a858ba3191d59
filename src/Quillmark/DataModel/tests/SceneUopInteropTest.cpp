// A scene's user-operation mask as the navigation packs carry it: put into
// the PCI general information by Brennic's PCI writer and read back by
// libdvdread's navRead_PCI, each row of the scene prohibits exactly the
// operation its label names.
#include "dmTestProject.h"

#include "OScene.h"

#include "AppBits.h"
#include "OutsideJudge.h"
#include "Pci.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#ifdef QM_NO_DVDREAD

namespace {

// Two builds share this name: with QM_NO_DVDREAD defined, a single test hands false to
// QM_REQUIRE_JUDGE; otherwise the table kUopRows drives two tests. Each of those sets operations
// on a fresh scene, passes GetUOPMask through ReadBack and looks at the flags that come out. The
// named flag shows that a bit arrived in the right place, and the total from CountFlags shows that
// no other bit came with it.
TEST(SceneUopInterop, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

extern "C" {
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
}

namespace {

using UopFlag = uint32_t (*)(const user_ops_t&);

struct UopRow {
  // Serves both as the index given to SetUOP and as the offset from kOSceneUOPFirstId, so row 3
  // looks up its label at the first id plus 3.
  int32_t n;
  const char* label;
  // A function rather than a pointer to member, because the flags of user_ops_t are bit-fields and
  // C++ cannot point to those.
  UopFlag flag;
};

// libdvdread's name for each row's operation.
const UopRow kUopRows[] = {
    {3, "UOP3 Stop()", [](const user_ops_t& u) -> uint32_t { return u.stop; }},
    {4, "UOP4  GoUp()", [](const user_ops_t& u) -> uint32_t { return u.go_up; }},
    {5, "UOP5  Time_Search(), PTT_Search()",
     [](const user_ops_t& u) -> uint32_t { return u.time_or_chapter_search; }},
    {6, "UOP6  PrevPG_Search(), TopPG_Search()",
     [](const user_ops_t& u) -> uint32_t { return u.prev_or_top_pg_search; }},
    {7, "UOP7  NextPG_Search()", [](const user_ops_t& u) -> uint32_t { return u.next_pg_search; }},
    {8, "UOP8  Forward_Scan()", [](const user_ops_t& u) -> uint32_t { return u.forward_scan; }},
    {9, "UOP9  Backward_Search()", [](const user_ops_t& u) -> uint32_t { return u.backward_scan; }},
    {10, "UOP10  Menu_Call(Title)", [](const user_ops_t& u) -> uint32_t { return u.title_menu_call; }},
    {11, "UOP11  Menu_Call(Root)", [](const user_ops_t& u) -> uint32_t { return u.root_menu_call; }},
    {12, "UOP12  Menu_Call(Sub-picture)", [](const user_ops_t& u) -> uint32_t { return u.subpic_menu_call; }},
    {13, "UOP13  Menu_Call(Audio)", [](const user_ops_t& u) -> uint32_t { return u.audio_menu_call; }},
    {14, "UOP14  Menu_Call(Angle)", [](const user_ops_t& u) -> uint32_t { return u.angle_menu_call; }},
    {15, "UOP15  Menu_Call(PTT)", [](const user_ops_t& u) -> uint32_t { return u.chapter_menu_call; }},
    {16, "UOP16  Resume()", [](const user_ops_t& u) -> uint32_t { return u.resume; }},
    {18, "UOP18  Still_Off()", [](const user_ops_t& u) -> uint32_t { return u.still_off; }},
    {19, "UOP19  Pause_On()", [](const user_ops_t& u) -> uint32_t { return u.pause_on; }},
    {20, "UOP20  Audio_Sream_Change()",
     [](const user_ops_t& u) -> uint32_t { return u.audio_stream_change; }},
    {21, "UOP21  Sub-picture_Sream_Change()",
     [](const user_ops_t& u) -> uint32_t { return u.subpic_stream_change; }},
    {22, "UOP22  Angle_Change()", [](const user_ops_t& u) -> uint32_t { return u.angle_change; }},
    {23, "UOP23  Karaoke_Audio()",
     [](const user_ops_t& u) -> uint32_t { return u.karaoke_audio_pres_mode_change; }},
    {24, "UOP24  Video_Presentation()",
     [](const user_ops_t& u) -> uint32_t { return u.video_pres_mode_change; }},
};

// Every flag libdvdread reads, the rows' and the ones no row sets.
uint32_t CountFlags(const user_ops_t& u) {
  // The reserved field zero is wider than one bit and adds its value, not a bit count; any stray
  // bit there still pushes the total past the expected one.
  uint32_t count =
      u.zero + u.title_or_time_play + u.chapter_search_or_play + u.title_play + u.button_select_or_activate;
  for (const UopRow& row : kUopRows) count += row.flag(u);
  return count;
}

// libdvdread's reading of a PCI whose general information carries the mask.
user_ops_t ReadBack(uint32_t mask) {
  Pci pci;
  pci.GetPciGi()->SetVobuUopCtl(mask);
  std::vector<uint8_t> image(Pci::kBytes);
  CAppBits bits(image.data(), Pci::kBytes);
  pci.WriteBits(bits);
  // The writer must fill the packet exactly. EXPECT is used because an ASSERT cannot return from a
  // function with a result.
  EXPECT_EQ(bits.GetBytePosition(), Pci::kBytes);
  pci_t read{};
  navRead_PCI(&read, image.data());
  return read.pci_gi.vobu_uop_ctl;
}

class SceneUopInterop : public dmProjectTest {
 protected:
  OScene* NewScene() {
    // The handle stays in the vector until the fixture is destroyed, so tests can work with the
    // plain pointer.
    scenes.emplace_back(OScene::Create());
    return scenes.back().Get();
  }
  std::vector<TZuzSwizzler<OScene>> scenes;
};

TEST_F(SceneUopInterop, EachRowProhibitsTheOperationItNames) {
  for (const UopRow& row : kUopRows) {
    SCOPED_TRACE(row.label);
    // A new scene for each row keeps earlier prohibitions out of the mask; with a shared scene the
    // total would grow by one per row.
    OScene* scene = NewScene();
    MString label;
    ASSERT_TRUE(scene->GetPropertyName(kOSceneUOPFirstId + uint32_t(row.n), label));
    // Compared character for character, so spacing and spelling in the table must match the stored
    // label.
    EXPECT_EQ(label.ToUtf8(), row.label);
    ASSERT_TRUE(scene->SetUOP(row.n, 1));
    const user_ops_t read = ReadBack(scene->GetUOPMask());
    EXPECT_EQ(row.flag(read), 1u);
    EXPECT_EQ(CountFlags(read), 1u);
  }
}

TEST_F(SceneUopInterop, AllRowsProhibitedLeaveTheOtherOperationsFree) {
  OScene* scene = NewScene();
  // The loop also passes numbers that have no row, such as 17, and leaves the results unchecked;
  // the total below shows that these add no flag.
  for (int32_t n = 0; n < kOSceneUOPCount; ++n) scene->SetUOP(n, 1);
  const user_ops_t read = ReadBack(scene->GetUOPMask());
  for (const UopRow& row : kUopRows) EXPECT_EQ(row.flag(read), 1u) << row.label;
  EXPECT_EQ(CountFlags(read), uint32_t(std::size(kUopRows)));
  // An untouched scene prohibits nothing, which is the baseline that the totals rely on.
  EXPECT_EQ(CountFlags(ReadBack(NewScene()->GetUOPMask())), 0u);
}

}  // namespace

#endif
