// The scenario page's module view on the offscreen platform over a small
// project: both panes empty without a project, the navigation tree in its
// sibling order with its icons, the tree's selection and activation
// reaching the graph, the up button, Edit Track, drops on the tree's
// items, the language list and the program-chain selector; with
// QM_GRAB_DIR set the view is saved as scenario-module-view.png there.
#include <QApplication>
#include <QListWidget>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "BroadcastLog.h"
#include "DvdTables.h"
#include "DrawButton.h"
#include "DummyCmdUI.h"
#include "ModalAnswer.h"
#include "NavigationEditView.h"
#include "OCell.h"
#include "OPGC.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OScene.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideoTrack.h"
#include "ObjectQt.h"
#include "QuillmarkPageView.h"
#include "ScenarioEditorViews.h"
#include "ScenarioModuleView.h"
#include "Splitter.h"
#include "dmTrackBuilders.h"
#include "ooObjectSelect.h"
#include "seProjectTest.h"

namespace {

using qm::test::AnswerModal;
using qm::test::CModalAnswer;

bool IsEnabled(CCommandProcess& process, uint32_t id) {
  CDummyCmdUI state;
  process.UpdateCommandState(id, state);
  return state.Enabled() != 0;
}

class ScenarioModuleViewTest : public seProjectTest {
 protected:
  void SetUp() override {
    seProjectTest::SetUp();
    view.reset(dynamic_cast<CNewScenarioModuleView*>(CreateScenarioModuleView(nullptr)));
    ASSERT_NE(view, nullptr);
    view->resize(760, 420);
    view->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    view.reset();
    kept.clear();
    seProjectTest::TearDown();
  }

  CNavigationTreeView& Tree() { return *view->GetTree(); }
  CNavigationEditView& Edit() { return *view->GetEditView(); }
  OScenario* Scenario() { return OScenario::GetScenario(database.Get(), false); }
  OVTS* Set() { return dynamic_cast<OVTS*>(built.titleSets[0].Get()); }
  ODomain* SetMenus() { return dynamic_cast<ODomain*>(built.languages[1].Get()); }
  template <class T>
  T* Keep(T* object) {
    kept.emplace_back(object);
    return object;
  }
  void Open() {
    view->SetDatabase(database.Get());
    Tree().expandAll();
    QApplication::processEvents();
  }
  QTreeWidgetItem* ItemOf(ooObj* object) { return Tree().GetItem(Tree().GetObjectIndex(object)); }
  std::vector<std::string> ChildTexts(QTreeWidgetItem* item) {
    std::vector<std::string> texts;
    for (int i = 0; item && i < item->childCount(); ++i)
      texts.push_back(item->child(i)->text(0).toStdString());
    return texts;
  }
  // Selects the object's item as a click does.
  void SelectInTree(ooObj* object) {
    QTreeWidgetItem* item = ItemOf(object);
    ASSERT_NE(item, nullptr);
    Tree().setCurrentItem(item);
    QApplication::processEvents();
  }
  void SelectApplicationWide(ooObj* object) {
    ooObj::DeselectAll();
    if (object) object->Select();
  }

  std::unique_ptr<CNewScenarioModuleView> view;
  std::vector<TZuzSwizzler<ooObj>> kept;
};

TEST_F(ScenarioModuleViewTest, WithoutAProjectBothPanesAreEmpty) {
  EXPECT_EQ(view->GetSplitter()->GetCellWindow(1), &Tree());
  EXPECT_EQ(view->GetSplitter()->GetCellWindow(2), &Edit());
  const auto empty = [this] {
    EXPECT_EQ(Tree().topLevelItemCount(), 0);
    EXPECT_EQ(Edit().GetCombo()->count(), 0);
    EXPECT_EQ(Edit().GetGraph()->GetGraphRoot(), nullptr);
  };
  empty();
  SelectApplicationWide(Title(0));
  for (const uint32_t id : {kCmdBringToTop, kCmdEditTrack, 132u, kCmdNewTitle}) {
    EXPECT_FALSE(IsEnabled(*view, id)) << id;
    view->DoCommand(id);
  }
  EXPECT_TRUE(IsEnabled(*view, kCmdParentalEditor));
  EXPECT_TRUE(IsEnabled(*view, kCmdSortTracks));
  // Opening a project and closing it again leaves nothing of it behind.
  Open();
  EXPECT_EQ(Tree().topLevelItemCount(), 1);
  EXPECT_EQ(Edit().GetGraph()->GetGraphRoot(), Scenario());
  view->SetDatabase(nullptr);
  empty();
}

// The scenario's First PGC (made after the tree was filled), the video
// manager and the title set; under the title set its menu languages by
// name before the titles.
TEST_F(ScenarioModuleViewTest, TreeShowsTheScenarioInSiblingOrderWithIcons) {
  auto* later = dynamic_cast<OVTS*>(dmAppendNamed(Scenario()->GetVTSList(), kOVTSClassId, u"Earlier"));
  ASSERT_TRUE(Scenario()->MoveChildToIndex(later, 0));
  auto* language = dynamic_cast<OLanguage*>(dmAppendNamed(Set()->GetLanguageList(), kOLanguageClassId, u"L"));
  ASSERT_TRUE(language->SetLanguageName(MString(u"Abc"), false, true));
  Open();
  QTreeWidgetItem* top = Tree().topLevelItem(0);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(Tree().GetItemImage(Tree().GetHandle(top)), 0);
  ooObj* first = Scenario()->CreateFirstPGC();
  Tree().SortItemSelf(Scenario());
  EXPECT_EQ(ChildTexts(top), (std::vector<std::string>{"First PGC", NameOf(Scenario()->GetVideoMgr()),
                                                       "Earlier", NameOf(Set())}));
  EXPECT_EQ(Tree().GetItemImage(Tree().GetObjectIndex(first)), 6);
  EXPECT_EQ(Tree().GetItemImage(Tree().GetObjectIndex(Set())), 2);
  EXPECT_EQ(ChildTexts(ItemOf(Set())),
            (std::vector<std::string>{"Abc", NameOf(SetMenus()), NameOf(Title(0)), NameOf(Title(1))}));
  EXPECT_EQ(Tree().GetItemImage(Tree().GetObjectIndex(Title(0))), 4);
  Scenario()->RemoveFirstPGC();
  EXPECT_EQ(ItemOf(first), nullptr);
  EXPECT_EQ(ChildTexts(top).front(), NameOf(Scenario()->GetVideoMgr()));
}

// Selecting an item scrolls the graph to it when it lies below the graph's
// root, else the graph's root becomes its navigation ancestor; activating
// an item makes it the root once the posted message is handled.
TEST_F(ScenarioModuleViewTest, TreeSelectionAndActivationReachTheGraph) {
  OPGC* chain = dmBuildPGC(Title(0), u"Main", {{1}});
  Open();
  CNavigationIconView* graph = Edit().GetGraph();
  ASSERT_EQ(graph->GetGraphRoot(), Scenario());
  SelectInTree(chain);
  EXPECT_EQ(Tree().GetCurrentAction(), chain);
  EXPECT_EQ(graph->GetGraphRoot(), Scenario());

  // Activated: nothing until the posted message, then the title is the
  // root and the combo's path ends with it.
  QTreeWidgetItem* item = ItemOf(Title(0));
  ASSERT_NE(item, nullptr);
  Tree().scrollToItem(item);
  Tree().OnDoubleClick(Tree().visualItemRect(item).center());
  EXPECT_EQ(Edit().GetPendingRoot(), Title(0));
  EXPECT_EQ(graph->GetGraphRoot(), Scenario());
  QApplication::processEvents();
  EXPECT_EQ(Edit().GetPendingRoot(), nullptr);
  EXPECT_EQ(graph->GetGraphRoot(), Title(0));
  EXPECT_EQ(Edit().GetCombo()->GetSelectedAction(), Title(0));
  EXPECT_EQ(Edit().GetCombo()->currentIndex(), 2);

  // The second title lies outside: the graph's root becomes its title set.
  SelectInTree(Title(1));
  EXPECT_EQ(graph->GetGraphRoot(), Set());
  SelectInTree(chain);
  EXPECT_EQ(graph->GetGraphRoot(), Set());

  // The graph's own request for a root (25477) waits for the posted
  // message too; an object that is no navigation object is no root.
  EXPECT_TRUE(Edit().ListenToMessage(kMessageGraphRootWanted, static_cast<CPropertyObject*>(chain)));
  EXPECT_EQ(graph->GetGraphRoot(), Set());
  QApplication::processEvents();
  EXPECT_EQ(graph->GetGraphRoot(), chain);
  Edit().SetPendingRoot(ODVD::GetDVD(database.Get()));
  EXPECT_EQ(Edit().GetPendingRoot(), nullptr);
  QApplication::processEvents();
  EXPECT_EQ(graph->GetGraphRoot(), chain);
}

// The up button is disabled at the combo's root and moves one level up;
// Bring To Top makes the selected object the root.
TEST_F(ScenarioModuleViewTest, UpButtonAndBringToTopFollowTheCombo) {
  Open();
  EXPECT_FALSE(IsEnabled(Edit(), kCommandUpLevel));
  SelectApplicationWide(Title(0));
  ASSERT_TRUE(IsEnabled(*view, kCmdBringToTop));
  view->DoCommand(kCmdBringToTop);
  EXPECT_EQ(Edit().GetGraph()->GetGraphRoot(), Title(0));
  EXPECT_TRUE(IsEnabled(Edit(), kCommandUpLevel));
  // The title is no longer below the root.
  EXPECT_FALSE(IsEnabled(*view, kCmdBringToTop));
  Edit().GetUpButton()->click();
  EXPECT_EQ(Edit().GetGraph()->GetGraphRoot(), Set());
  Edit().DoCommand(kCommandUpLevel);
  EXPECT_EQ(Edit().GetGraph()->GetGraphRoot(), Scenario());
  EXPECT_FALSE(IsEnabled(Edit(), kCommandUpLevel));
}

TEST_F(ScenarioModuleViewTest, EditTrackAsksThePageViewForTheCellsTrack) {
  Open();
  BroadcastLog heard(view.get());
  OPGC* empty = dmAppendPGC(Title(0)->GetPGCList(), u"Empty");
  dmAppendProgram(empty, u"NoCells");
  SelectApplicationWide(empty);
  EXPECT_TRUE(IsEnabled(*view, kCmdEditTrack));
  view->DoCommand(kCmdEditTrack);
  EXPECT_EQ(heard.Count(CQuillmarkPageView::kMessageEditTrack), 0);

  OVideoTrack* track = dmNewVideoTrack(database.Get(), u"Feature", [this](auto* made) { return Keep(made); });
  OScene* scene = dmAddScene(track, CTimecode(), u"Scene");
  OPGC* chain = dmAppendPGC(Title(0)->GetPGCList(), u"Movie");
  dmAppendCell(dmAppendProgram(chain, u"P")->GetCellList(), u"C", scene);
  SelectApplicationWide(chain);
  view->DoCommand(kCmdEditTrack);
  ASSERT_EQ(heard.Count(CQuillmarkPageView::kMessageEditTrack), 1);
  EXPECT_EQ(heard.ParametersOf(CQuillmarkPageView::kMessageEditTrack)[0],
            static_cast<CPropertyObject*>(static_cast<ooObj*>(track)));
  SelectApplicationWide(Title(0));
  EXPECT_FALSE(IsEnabled(*view, kCmdEditTrack));
}

// A track dropped on a title goes to the title; a program chain dropped on
// another moves before it; anything else is refused.
TEST_F(ScenarioModuleViewTest, DropsOnTreeItems) {
  Open();
  OVideoTrack* track = dmNewVideoTrack(database.Get(), u"Feature", [this](auto* made) { return Keep(made); });
  dmAddScene(track, CTimecode(), u"Scene");
  ASSERT_TRUE(ChainNames(Title(0)).empty());
  EXPECT_TRUE(Tree().DropObject(track, Title(0)));
  EXPECT_EQ(ChainNames(Title(0)).size(), 1u);

  OPGC* a = dmBuildPGC(Title(1), u"A", {{1}});
  OPGC* b = dmBuildPGC(Title(1), u"B", {{1}});
  EXPECT_TRUE(Tree().DropObject(b, a));
  EXPECT_EQ(ChainNames(Title(1)), (std::vector<std::string>{"B", "A"}));
  EXPECT_FALSE(Tree().DropObject(ODVD::GetDVD(database.Get()), Title(0)));
  EXPECT_FALSE(Tree().DropObject(track, ODVD::GetDVD(database.Get())));
  EXPECT_FALSE(Tree().DropObject(nullptr, Title(0)));

  for (const int32_t accepted : {170, 183, 185, 186, 187})
    EXPECT_NE(Tree().WillAcceptClass(accepted), 0) << accepted;
  for (const int32_t refused : {182, 237, 245}) EXPECT_EQ(Tree().WillAcceptClass(refused), 0) << refused;
  for (const int32_t accepted : {271, 233, 234, 236, 237, 244, 245, 243, 250, 252, 253, 260})
    EXPECT_EQ(Edit().WillAcceptClass(accepted), kObjectOperationMove) << accepted;
  EXPECT_EQ(Edit().WillAcceptClass(183), kObjectOperationNone);
  // The edit view takes a navigation object as the combo's selection.
  EXPECT_TRUE(Edit().AcceptObject(kOTitleClassId, Title(1)->GetObjectID()));
  EXPECT_EQ(Edit().GetGraph()->GetGraphRoot(), Title(1));
  EXPECT_FALSE(Edit().AcceptObject(kOTitleClassId, 99999));
}

// The selector of a title-set menu chain's next link offers no link and
// the chain's own name; OK on "___ No PGC ___" chooses none.
TEST_F(ScenarioModuleViewTest, PGCSelectorListsAndChooses) {
  OPGC* menu = dmBuildPGC(SetMenus(), u"Root", {{1}});
  dmBuildPGC(SetMenus(), u"Sub", {{1}});
  {
    CPGCSelector selector(menu, kPGCSelectNext);
    EXPECT_EQ(selector.windowTitle().toStdString(), "Next PGC Selection");
    QListWidget* list = selector.GetList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text().toStdString(), "___ No PGC ___");
    EXPECT_EQ(list->item(1)->text().toStdString(), "Root");
    EXPECT_EQ(list->currentRow(), 0);
    list->setCurrentRow(1);
    selector.accept();
    EXPECT_EQ(selector.GetChosen(), menu);
  }
  {
    CPGCSelector selector(menu, kPGCSelectGoUp);
    QListWidget* list = selector.GetList();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(3)->text().toStdString(), "__Resume()__");
    list->setCurrentRow(3);
    selector.accept();
    ASSERT_NE(selector.GetChosen(), nullptr);
    EXPECT_EQ(selector.GetChosen(), Scenario()->GetResumePGC());
  }
  {
    CPGCSelector selector(menu, kPGCSelectNext);
    selector.reject();
    EXPECT_EQ(selector.GetChosen(), nullptr);
  }
  // Through the modal run of the commands' dialogs: the first entry.
  CScenarioCommandDialogs dialogs;
  OPGCAbstract* chosen = menu;
  CModalAnswer answer =
      AnswerModal<CPGCSelector>("Next PGC Selection", [](CPGCSelector* dialog) { dialog->accept(); });
  EXPECT_TRUE(dialogs.ChoosePGC(menu, kPGCSelectNext, chosen));
  EXPECT_EQ(answer.Wait(), "");
  EXPECT_EQ(chosen, nullptr);
}

TEST_F(ScenarioModuleViewTest, LanguageListOffersTheLanguageTable) {
  CLanguageList dialog;
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Select Language");
  dialog.SetIndex(3);
  dialog.show();
  QListWidget* list = dialog.GetList();
  ASSERT_EQ(list->count(), UDvdLanguage::GetLanguageCount());
  EXPECT_EQ(list->item(0)->text(), ToQString(UDvdLanguage::GetLanguageName(0)));
  EXPECT_EQ(list->currentRow(), 3);
  list->setCurrentRow(5);
  dialog.accept();
  EXPECT_EQ(dialog.GetIndex(), 5);
  EXPECT_EQ(dialog.GetLanguageName().view(), std::u16string_view(UDvdLanguage::GetLanguageName(5)));
  dialog.show();
  dialog.reject();
  EXPECT_EQ(dialog.GetIndex(), -1);
  EXPECT_TRUE(dialog.GetLanguageName().IsEmpty());
}

// The tree's context commands go through the scenario commands handler:
// "Add PGC..." proposes the next number.
TEST_F(ScenarioModuleViewTest, TreeRunsTheScenarioObjectCommands) {
  Open();
  ScriptedAnswerer answers;
  answers.Accept();
  MString text(u"Add PGC...");
  EXPECT_TRUE(Tree().DoCommand(text, Title(0)));
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0].answer.ToUtf8(), "PGC_1");
  EXPECT_EQ(ChainNames(Title(0)), (std::vector<std::string>{"PGC_1"}));
}

TEST_F(ScenarioModuleViewTest, GrabbedPicture) {
  dmBuildPGC(Title(0), u"Main", {{1, 1}});
  Open();
  SelectInTree(Title(0));
  const char* folder = std::getenv("QM_GRAB_DIR");
  const QImage image = view->grab().toImage();
  EXPECT_EQ(image.width(), 760);
  if (folder && *folder) image.save(QString::fromUtf8(folder) + "/scenario-module-view.png");
}

}  // namespace
