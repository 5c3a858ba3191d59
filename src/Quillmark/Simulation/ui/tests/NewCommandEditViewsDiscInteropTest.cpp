// Commands edited in the "PGC Commands" tab reach the disc: title 1's
// program chain gets its pre-commands through the tab's editor ("Update
// Links" saves them), the project file is closed and opened again, and
// "Create DVD Video" builds the disc. libdvdread's IFO reader finds the
// pre-commands in the title's program chain of VTS_01_0.IFO, byte for
// byte as Brennic's C_NVCommand writes them.
#include <gtest/gtest.h>

#include "OutsideJudge.h"

#if defined(QM_NO_DVDREAD)

namespace {

TEST(NewCommandEditViewsDisc, JudgedByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

}  // namespace

#else

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <QWidget>

#include <array>
#include <memory>
#include <vector>

#include "CreateDvdProject.h"
#include "FacetteUiTestSupport.h"
#include "CmdWidgets.h"
#include "MultiCmdView.h"
#include "NewCommandEditViews.h"

#include "NVCommand.h"
#include "NVCommandList.h"

namespace {

using NcdWord = std::array<uint8_t, 8>;

std::vector<NcdWord> NcdWords(C_NVCommandList& list) {
  std::vector<NcdWord> words;
  for (int32_t i = 0; i < list.GetCommandNum(); ++i) {
    const uint8_t* bytes = list.GetAt(i)->ConvertToDVD();
    NcdWord word{};
    std::copy(bytes, bytes + 8, word.begin());
    words.push_back(word);
  }
  return words;
}

// The pre-commands of the first title program chain of title set 1 as
// libdvdread reads them; empty when it finds no such chain.
std::vector<NcdWord> NcdTitlePreCommands(const std::string& dvd) {
  std::vector<NcdWord> words;
  dvd_reader_t* reader = DVDOpen(dvd.c_str());
  if (!reader) return words;
  if (ifo_handle_t* vts = ifoOpen(reader, 1)) {
    const pgcit_t* chains = vts->vts_pgcit;
    const pgc_t* chain = chains && chains->nr_of_pgci_srp > 0 ? chains->pgci_srp[0].pgc : nullptr;
    const pgc_command_tbl_t* table = chain ? chain->command_tbl : nullptr;
    for (int i = 0; table && i < table->nr_of_pre; ++i) {
      NcdWord word{};
      std::copy(table->pre_cmds[i].bytes, table->pre_cmds[i].bytes + 8, word.begin());
      words.push_back(word);
    }
    ifoClose(vts);
  }
  DVDClose(reader);
  return words;
}

class NewCommandEditViewsDisc : public CreateDvdTest {};

TEST_F(NewCommandEditViewsDisc, PreCommandsSavedByTheTabReachTheTitlesChain) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), "ffmpeg");
  auto* chain = dynamic_cast<OPGC*>(TitleFromTrack(TitleSet(1), 1, MovieTrack("movie", 30, 30)));
  ASSERT_NE(chain, nullptr);
  FirstPlayJumpsTo(1);

  // GPRM0 = 7; GPRM1 += GPRM0; SPRM 8 (the highlighted button) = 1024.
  C_NVCommandList pre;
  C_NVCommand command;
  command.Set_CMD_SET(SET_MOV, 0, PARAM_IMMEDIATE, 7);
  pre.AddList(command);
  command.Set_CMD_SET(SET_ADD, 1, PARAM_GPRM, 0);
  pre.AddList(command);
  command.Set_CMD_SetHL_BTNN(PARAM_IMMEDIATE, 1024);
  pre.AddList(command);
  const std::vector<NcdWord> expected = NcdWords(pre);
  {
    QWidget host;
    host.resize(780, 500);
    std::unique_ptr<CNewPGCCommandEditView> view(CNewPGCCommandEditView::Create(&host));
    view->SetEditObject(chain, kOPGCAbstractClassId, 0, true);
    ASSERT_EQ(view->GetShownList(), CNewPGCCommandEditView::kListPre);
    view->GetEditor()->SetCommands(pre);
    view->GetEditor()->GetUpdateButton()->click();
  }
  C_NVCommandList stored;
  chain->GetPreCommands(stored);
  ASSERT_EQ(NcdWords(stored), expected);

  const createdvd::Run run = Create(false);
  ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.messages);
  EXPECT_EQ(NcdTitlePreCommands(Dvd()), expected);
}

}  // namespace

#endif
