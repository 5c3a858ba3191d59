// A creating getter called from a worker thread: the part is made on the
// engine thread (posted through the engine dispatch and waited for), and
// a part that is already there is loaded on the worker without a post.
#include "dmEngineThreadTest.h"
#include "dmTestProject.h"

#include "OButtonColor.h"
#include "OColorPalette.h"
#include "ODefaultInfoDE.h"
#include "ODefaultSubtitleText.h"
#include "ODefaultInfoTE.h"
#include "ODiscInfo.h"
#include "OEncryptionInfo.h"
#include "OJacketInfo.h"
#include "OLayoutInfo.h"
#include "OTextDataInfo.h"
#include "OTrackLanguage.h"
#include "OVersion.h"

#include "ooIterator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class Workers : public dmEngineThreadTest {};

TEST_F(Workers, ACreatingGetterOnAWorkerMakesThePartOnTheEngineThread) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  // A stored owner whose owned field holds no ID (as a file written
  // before the part existed reads): a worker's getter makes the part
  // through the engine thread.
  ODefaultInfoDE* editor = ODefaultInfoDE::GetDefaultInfoDE(database.Get());
  ASSERT_NE(editor, nullptr);
  dmForgetOwnedPart(editor, 0x20C0520A);
  const int postedFirst = engine.posted.load();
  ooObj* still = FromWorker([&] { return editor->GetDefaultStill(); });
  ASSERT_NE(still, nullptr);
  EXPECT_GT(engine.posted.load(), postedFirst);
  EXPECT_EQ(still->GetParent(), editor);
  EXPECT_EQ(still->GetDatabase(), database.Get());
  EXPECT_EQ(editor->GetDefaultStill(), still);

  // An optional part asked for on a worker is made and named there too.
  ODVD* root = ODVD::GetDVD(database.Get());
  const int postedBefore = engine.posted.load();
  ooObj* version = FromWorker([&] { return root->GetModifierVersion(); });
  ASSERT_NE(version, nullptr);
  EXPECT_GT(engine.posted.load(), postedBefore);
  EXPECT_EQ(root->LoadPart(kODVDModifierVersionId), version);

  // A part that is there is loaded on the worker, nothing posted.
  const int postedNow = engine.posted.load();
  EXPECT_EQ(FromWorker([&] { return root->GetModifierVersion(); }), version);
  EXPECT_EQ(engine.posted.load(), postedNow);
  EXPECT_EQ(CloseFile(database), 0);
}

// A project prepared on the engine thread holds every part a worker asks
// for: the workers' getters find them and make nothing.
TEST_F(Workers, APreparedProjectHoldsWhatWorkersAskFor) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  ASSERT_NE(ODVD::PrepareProject(database.Get(), true), nullptr);
  CZuzDatabaseBase* db = database.Get();
  const int32_t stored = dmCountOfClass(db, kooObjClassId);
  const std::function<ooObj*()> getters[] = {
      [db] { return ODVD::GetDVD(db)->GetCreatorVersion(); },
      [db] { return ODVD::GetDVD(db)->GetData(); },
      [db] { return ODVD::GetDVD(db)->GetTracks(); },
      [db] { return OScenario::GetScenario(db, true); },
      [db] { return ODVD::GetDVD(db)->GetDefaultPalette(); },
      [db] { return ODiscInfo::GetDiscInfo(db); },
      [db] { return OEncryptionInfo::GetEncryptionInfo(db); },
      [db] { return OEncryptionInfo::GetEncryptionInfo(db)->GetDiscKey(); },
      [db] { return OEncryptionInfo::GetEncryptionInfo(db)->GetVideoManagerCMI(); },
      [db] { return OJacketInfo::GetJacketInfo(db); },
      [db] { return OLayoutInfo::GetLayoutInfo(db); },
      [db] { return OTextDataInfo::GetTextDataInfo(db); },
      [db] { return ODefaultInfoDE::GetDefaultInfoDE(db); },
      [db] { return ODefaultInfoTE::GetDefaultInfoTE(db); },
      [db] { return ODefaultInfoDE::GetDefaultInfoDE(db)->GetDefaultStill(); },
      [db] { return ODefaultInfoDE::GetDefaultInfoDE(db)->GetDefaultSubPic(); },
      [db] { return ODefaultInfoDE::GetDefaultInfoDE(db)->GetDefaultSubtitleText(); },
      [db] { return ODefaultInfoTE::GetDefaultInfoTE(db)->GetButtonColor(2); },
      [db] { return ODefaultInfoTE::GetDefaultInfoTE(db)->GetLanguageSettings(2); },
      [db] { return OScenario::GetScenario(db, true)->GetVideoMgr(); },
      [db] { return OScenario::GetScenario(db, true)->GetParentalList(); },
      [db] { return OScenario::GetScenario(db, true)->GetVTS(1)->GetCMI(); },
      [db] { return OScenario::GetScenario(db, true)->GetVTS(1)->GetEncryptKey(); },
  };
  for (size_t i = 0; i < std::size(getters); ++i) {
    ooObj* fromWorker = FromWorker(getters[i]);
    ASSERT_NE(fromWorker, nullptr) << i;
    EXPECT_EQ(fromWorker->GetDatabase(), db) << i;
  }
  // Anything made meanwhile would be counted once committed.
  ASSERT_TRUE(ooObj::CommitDatabase(db));
  EXPECT_EQ(dmCountOfClass(db, kooObjClassId), stored);
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
