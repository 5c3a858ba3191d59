// The object views' drop filter, with drags through the engine's drag
// source and drop target on an offscreen window: a template folder dropped
// on the highlighted object applies each of its templates, dropped where
// nothing is highlighted it does nothing, other classes are not taken
// globally; the engine's property-object operations reach the four
// persistent-object ones with their objects in the right places, and an
// object dragged by its ids is found in the database the drop aims at.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "FacetteUiTestSupport.h"
#include "LattimerServices.h"
#include "LattimerUiServices.h"
#include "OTemplate.h"
#include "PasteRoot.h"
#include "PgcBuilders.h"
#include "QuillmarkZuzDropFilter.h"
#include "TemplateFile.h"
#include "dmListReads.h"
#include "dmTestProject.h"
#include "ooObjectSelect.h"

namespace {

// The texts the paste root was given, each with the name of the object
// selected to receive it.
std::vector<std::string> gShellUiPasted;

class ShellUiRecordingRoot : public CPasteRootEntry {
 public:
  ShellUiRecordingRoot() : CPasteRootEntry(nullptr, false) {}
  static CPasteRootEntry* Make(CPropertyObject*, bool) { return new ShellUiRecordingRoot; }
  char16_t* PasteScript(char16_t* text, message_action_t) override {
    ooObjectSelect* selection = ooObjectSelect::Get();
    ooObj* into = selection && selection->GetCount() > 0 ? selection->GetObjectAt(0) : nullptr;
    gShellUiPasted.push_back(dmNameOrEmpty(into).ToUtf8() + " <- " + MString(text).ToUtf8());
    return text + std::char_traits<char16_t>::length(text);
  }

 protected:
  char16_t* ParseRootLine(char16_t*, message_action_t) override { return nullptr; }
};

// A view that accepts objects of one class (by pointer or by ids) onto its
// highlighted object and logs the four operations.
class ShellUiDropView : public QWidget, public CQuillmarkZuzDropFilter {
 public:
  ShellUiDropView() { Register(this); }
  ooObj* GetHighlightObject() override { return highlight; }
  ObjectOperation WillAcceptClass(int32_t classId) override {
    return classId == accepted ? kObjectOperationMove : kObjectOperationNone;
  }
  ObjectOperation WillAcceptObject(CPropertyObject* object) override {
    return object && object->IsInstanceOf(accepted) ? kObjectOperationMove : kObjectOperationNone;
  }
  bool DropObject(ooObj* dropped, ooObj* target) override {
    log.push_back("drop " + Name(dropped) + " on " + Name(target));
    return true;
  }
  void SortObject(ooObj* object) override { log.push_back("sort " + Name(object)); }
  void AfterDropObject(ooObj* dropped, ooObj* target) override {
    log.push_back("after " + Name(dropped) + " on " + Name(target));
  }

  ooObj* highlight = nullptr;
  int32_t accepted = 0;
  std::vector<std::string> log;

 private:
  static std::string Name(ooObj* object) { return object ? dmNameOrEmpty(object).ToUtf8() : "null"; }
};

class ShellUiDropFilter : public dmProjectTest {
 protected:
  const StServices services;
  void SetUp() override {
    dmProjectTest::SetUp();
    gShellUiPasted.clear();
    LattimerServices().makePasteRoot = &ShellUiRecordingRoot::Make;
    CQuillmarkDragSource::Startup();
    LattimerUiServices().runDrag = [this](QMimeData* data) {
      block = data->data(QString::fromLatin1(kQuillmarkDataMime));
    };
    ooObj::DeselectAll();
  }
  void TearDown() override {
    ooObj::DeselectAll();
    CQuillmarkDragSource::Shutdown();
    dmProjectTest::TearDown();
  }
  QByteArray Drag(CPropertyObject* object) {
    CQuillmarkDragSource::GetDragSource()->AddObject(object);
    CQuillmarkDragSource::GetDragSource()->BeginDragDrop();
    return block;
  }
  // Enters the view with the drag, then drops it: the action shown on
  // entering (IgnoreAction when refused) and whether the drop was taken.
  static std::pair<Qt::DropAction, bool> EnterAndDrop(QWidget* view, const QByteArray& data) {
    QMimeData mime;
    mime.setData(QString::fromLatin1(kQuillmarkDataMime), data);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    return {enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction, drop.isAccepted()};
  }
  static TZuzSwizzler<OElement> Element(const char16_t* name) {
    TZuzSwizzler<OElement> element(dynamic_cast<OElement*>(ooObj::CreateHeld(kOElementClassId)));
    element->SetName(name, false, false);
    return element;
  }

  QByteArray block;
};

TEST_F(ShellUiDropFilter, ATemplateFolderAppliesEachTemplateToTheHighlightedObject) {
  const std::string menus = folder.Path("Templates/Menus");
  std::filesystem::create_directories(menus);
  ASSERT_EQ(WriteTemplateFile(MString::FromUtf8(menus + "/Logo.tpl"), u"Object=Logo\r\n"), 0);
  ASSERT_EQ(WriteTemplateFile(MString::FromUtf8(menus + "/Title.tpl"), u"Object=Title\r\n"), 0);
  TZuzSwizzler<OTemplateFolder> library(OTemplateFolder::Create());
  library->SetPath(MString::FromUtf8(folder.Path("Templates") + "/"));
  auto* menusFolder = dmFindNamed<OTemplateFolder>(library->GetItemList(), MString(u"Menus"));
  ASSERT_NE(menusFolder, nullptr);
  TZuzSwizzler<OElement> target = Element(u"Target");

  ShellUiDropView view;
  EXPECT_EQ(view.GlobalWillAcceptClass(kOTemplateClassId), kObjectOperationCopy);
  EXPECT_EQ(view.GlobalWillAcceptClass(kOTemplateFolderClassId), kObjectOperationCopy);
  // Nothing highlighted: the folder is offered but nothing is applied.
  const QByteArray dragged = Drag(menusFolder);
  EXPECT_EQ(EnterAndDrop(&view, dragged), std::make_pair(Qt::CopyAction, false));
  EXPECT_TRUE(gShellUiPasted.empty());

  view.highlight = target.Get();
  EXPECT_EQ(EnterAndDrop(&view, dragged), std::make_pair(Qt::CopyAction, true));
  std::vector<std::string> pasted = gShellUiPasted;
  std::sort(pasted.begin(), pasted.end());
  EXPECT_EQ(pasted, (std::vector<std::string>{"Target <- Object=Logo\r\n", "Target <- Object=Title\r\n"}));
  EXPECT_TRUE(view.log.empty()) << "the view's own operations are not asked";
}

TEST_F(ShellUiDropFilter, OtherClassesGoThroughTheViewsOwnOperations) {
  TZuzSwizzler<OElement> dropped = Element(u"Dropped");
  TZuzSwizzler<OElement> target = Element(u"Target");
  ShellUiDropView view;
  view.highlight = target.Get();
  EXPECT_EQ(view.GlobalWillAcceptClass(kOElementClassId), kObjectOperationNone);
  EXPECT_FALSE(view.GlobalAcceptDropObject(dropped.Get(), kOElementClassId, 0, true));
  // Refused by the view too: nothing happens.
  const QByteArray dragged = Drag(dropped.Get());
  EXPECT_EQ(EnterAndDrop(&view, dragged), std::make_pair(Qt::IgnoreAction, false));
  EXPECT_TRUE(view.log.empty());

  view.accepted = kOElementClassId;
  EXPECT_EQ(EnterAndDrop(&view, dragged), std::make_pair(Qt::MoveAction, true));
  EXPECT_EQ(view.log,
            (std::vector<std::string>{"drop Dropped on Target", "sort Target", "after Dropped on Target"}));
  EXPECT_TRUE(gShellUiPasted.empty());
}

TEST_F(ShellUiDropFilter, AnObjectDraggedByItsIdsIsFoundInTheTargetsDatabase) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuiltProject built = dmBuildProject(*database, 1, 1);
  auto* title = dynamic_cast<ODomain*>(built.titles[0].Get());
  ASSERT_NE(title, nullptr);
  OPGC* chain = dmAppendPGC(title->GetPGCList(), u"Chain");
  ooObj::CommitDatabase(database.Get());
  ASSERT_NE(chain->GetObjectID(), 0);
  {
    ShellUiDropView view;
    view.highlight = title;
    view.accepted = kOPGCClassId;
    const QByteArray dragged = Drag(chain);
    EXPECT_EQ(EnterAndDrop(&view, dragged), std::make_pair(Qt::MoveAction, true));
    EXPECT_EQ(view.log,
              (std::vector<std::string>{"drop Chain on Title", "sort Title", "after Chain on Title"}));
    // Outside a drop no object is aimed at: nothing is looked up.
    EXPECT_EQ(view.GetObjectFromId(kOPGCClassId, chain->GetObjectID()), nullptr);
  }
  built = dmBuiltProject();
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
