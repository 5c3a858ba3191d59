// The program whole (offscreen) carrying a project out to a script and
// back, and taking a movie clip dragged onto a track, each as the user does
// it through the windows: File > Export... and File > Import... with their
// dialogs filled in, and a drag from the asset manager's data tree onto
// the Video row of the track editor, then File > Save and the project
// opened again. The model is only read, to compare.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommandIds.h"
#include "AssetManager.h"
#include "BoundedWait.h"
#include "BrowserField.h"
#include "DocCommands.h"
#include "LattimerUiServices.h"
#include "ODomain.h"
#include "OElement.h"
#include "OHighlightPlay.h"
#include "OPGCAbstract.h"
#include "OPlayReference.h"
#include "OScene.h"
#include "OTitle.h"
#include "OTrackGroup.h"
#include "OVTS.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "ProgramPages.h"
#include "ProjectCommands.h"
#include "QuillmarkToolBar.h"
#include "ScriptExportDialog.h"
#include "ScriptImportDialog.h"
#include "StreamRows.h"
#include "ThreadAction.h"
#include "TrackEditView.h"
#include "TrackModuleView.h"
#include "TrackTreeRules.h"
#include "TrackTreeView.h"
#include "TrackView.h"
#include "ooIterator.h"
#include "ooList.h"

namespace {

using programtest::ModalCloser;
using programtest::ProgramPagesTest;
using programtest::WhenModalShows;

std::string NameOf(ooObj* object) {
  auto* element = dynamic_cast<OElement*>(object);
  char16_t name[256] = {};
  return element ? MString(element->GetName(name)).ToUtf8() : std::string();
}

// The tracks and folders of the project's track tree, each as its depth,
// class and name, in the tree's order.
void OutlineTracks(ooList* list, const std::string& indent, std::vector<std::string>& outline) {
  std::unique_ptr<ooIterator> walk(list->NewIterator(nullptr, true));
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object;
       object = ooIterator::SafeNext(walk.get())) {
    outline.push_back(indent + std::to_string(object->GetClassID()) + " \"" + NameOf(object) + "\"");
    if (auto* folder = dynamic_cast<OTrackGroup*>(object))
      OutlineTracks(folder->GetTrackList(), indent + "  ", outline);
  }
}

// What a project holds that a script must carry: its track tree, then each
// title set, title (with its program chain count), program chain, menu and
// button, as its class and name, in a stable order.
std::vector<std::string> Outline(CZuzDatabaseBase* database) {
  std::vector<std::string> outline;
  OTrackGroup* tracks = OTrackGroup::GetRoot(database);
  if (!tracks) return {"no track folder"};
  OutlineTracks(tracks->GetTrackList(), "track ", outline);
  for (int32_t classId : {kOVTSClassId, kOTitleClassId, kOPGCClassId, kOMenuClassId, kOButtonClassId}) {
    std::vector<std::string> kind;
    std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database, classId, nullptr, true));
    for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object;
         object = ooIterator::SafeNext(walk.get())) {
      std::string line = std::to_string(object->GetClassID()) + " \"" + NameOf(object) + "\"";
      if (auto* domain = dynamic_cast<ODomain*>(object); domain && classId == kOTitleClassId)
        line += " chains " + std::to_string(domain->GetPGCList()->GetCount());
      kind.push_back(line);
    }
    std::sort(kind.begin(), kind.end());
    outline.insert(outline.end(), kind.begin(), kind.end());
  }
  return outline;
}

// The track of that name, or null.
OVideoTrack* VideoTrackNamed(CZuzDatabaseBase* database, const std::string& name) {
  std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database, kOVideoTrackClassId, nullptr, true));
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object; object = ooIterator::SafeNext(walk.get()))
    if (NameOf(object) == name) return dynamic_cast<OVideoTrack*>(object);
  return nullptr;
}

// The names of the data the stream's plays play, in order.
std::vector<std::string> PlayedData(ODataStream* stream) {
  std::vector<std::string> played;
  std::unique_ptr<ooIterator> walk(stream->NewPlayIterator(nullptr, true, -1));
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object; object = ooIterator::SafeNext(walk.get()))
    if (auto* play = dynamic_cast<OPlayReference*>(object)) played.push_back(NameOf(play->GetData()));
  return played;
}

class ScriptAndDropProgram : public ProgramPagesTest {
 protected:
  // Runs the event loop until no task runs; one that never ends fails the
  // test as a hang.
  void WaitForTasks(const std::string& what) {
    const auto deadline = std::chrono::steady_clock::now() + qm::test::kHangBound;
    while (CThreadAction::GetThreadAction()->GetThreadCount() > 0) {
      if (std::chrono::steady_clock::now() >= deadline) qm::test::FailHang(what);
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Settle();
  }

  // Types the text into the field as the user would, over what it held.
  static void TypeInto(QLineEdit* field, const std::string& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromStdString(text));
  }
  // Runs the script on the next modal window; one it leaves open is
  // cancelled, so that a failed step never leaves the test waiting.
  static void FillIn(const std::function<void(QWidget*)>& script) {
    WhenModalShows([script](QWidget* shown) {
      script(shown);
      if (auto* dialog = qobject_cast<QDialog*>(shown); dialog && dialog->isVisible()) dialog->reject();
    });
  }
  // Clicks the dialog's OK; from then on every other modal window is
  // answered by the closer (Cancel, or Yes to a question).
  void ClickOk(QDialog* dialog) {
    mCloser = std::make_unique<ModalCloser>();
    mCloser->answerYes = true;
    mCloser->closing.push_back(dialog);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
  }
  std::string Answered() const {
    return mCloser ? ::testing::PrintToString(mCloser->closed) + ::testing::PrintToString(mCloser->texts)
                   : "[]";
  }

  CTrackModuleView* TrackPage() const { return dynamic_cast<CTrackModuleView*>(Pages()->GetCurrentView()); }
  // The track editor's row of the track's main video stream, once the
  // track is opened from the page's tree.
  CVideoStreamView* OpenVideoRow(const char* track) {
    ShowPage(EEditorPage::kTrack);
    CTrackModuleView* page = TrackPage();
    if (!page) return nullptr;
    auto* opened = dynamic_cast<OVideoTrack*>(ClickInTree(page->GetTree(), track));
    if (!opened) return nullptr;
    CTrackView* editor = page->GetEditView()->GetTrackEditor();
    if (!editor || !editor->isVisible()) return nullptr;
    // The rows are no Qt meta-objects of their own: found by their C++ type.
    for (QWidget* child : editor->findChildren<QWidget*>())
      if (auto* row = dynamic_cast<CVideoStreamView*>(child);
          row && !dynamic_cast<CAngleStreamView*>(row) && row->GetStream() == opened->GetMainVideoStream())
        return row;
    return nullptr;
  }

  std::unique_ptr<ModalCloser> mCloser;
};

TEST_F(ScriptAndDropProgram, AnExportedScriptImportsIntoAnEqualNewProject) {
  ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kScenario));
  const std::vector<std::string> original = Outline(Document()->GetDatabase());
  ASSERT_NE(std::find(original.begin(), original.end(), "track 183 \"movie\""), original.end())
      << ::testing::PrintToString(original);
  const std::string script = media.File("exported.scp");
  const std::string imported = media.File("imported.scn");

  FillIn([&](QWidget* shown) {
    auto* dialog = dynamic_cast<CScriptExportDialog*>(shown);
    ASSERT_NE(dialog, nullptr) << "the export dialog did not open";
    TypeInto(dialog->GetFileField(), script);
    ClickOk(dialog);
  });
  ASSERT_NO_FATAL_FAILURE(Run(kCmdExportScript));
  WaitForTasks("the export task");
  ASSERT_TRUE(std::filesystem::exists(script)) << "no script written; answered " << Answered();
  ASSERT_GT(std::filesystem::file_size(script), 0u);
  mCloser.reset();

  FillIn([&](QWidget* shown) {
    auto* dialog = dynamic_cast<CScriptImportDialog*>(shown);
    ASSERT_NE(dialog, nullptr) << "the import dialog did not open";
    TypeInto(dialog->GetScriptField(), script);
    TypeInto(dialog->GetProjectField(), imported);
    ClickOk(dialog);
  });
  ASSERT_NO_FATAL_FAILURE(Run(kCmdImportScript));
  WaitForTasks("the import task");
  CQuillmarkProDoc* document = Document();
  ASSERT_NE(document, nullptr) << "no project open after the import; answered " << Answered();
  ASSERT_NE(document->GetDatabase(), nullptr);
  ASSERT_TRUE(std::filesystem::exists(imported)) << Answered();
  EXPECT_TRUE(
      std::filesystem::equivalent(std::filesystem::path(MString(document->GetPathName()).ToUtf8()), imported))
      << "the imported project is not the one open";
  EXPECT_EQ(Outline(document->GetDatabase()), original) << "answered " << Answered();
}

TEST_F(ScriptAndDropProgram, AClipDraggedOntoTheVideoRowIsPlayedAndStaysAfterSaving) {
  ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kTrack));
  OVideoTrack* movie = VideoTrackNamed(Document()->GetDatabase(), "movie");
  ASSERT_NE(movie, nullptr);
  // The movie's own clip, dropped on a new track's empty Video row (a
  // track's main video holds one play).
  const std::vector<std::string> movieClip = PlayedData(movie->GetMainVideoStream());
  ASSERT_EQ(movieClip.size(), 1u);
  const std::string clipName = movieClip.front();
  const std::vector<std::string> once = {clipName};

  // A new video track in the "Tracks" folder, as the user makes it: New
  // Track, its kind chosen (video, the first), its name typed.
  ASSERT_NE(ClickInTree(TrackPage()->GetTree(), "Tracks"), nullptr);
  WhenModalShows([](QWidget* kind) {
    WhenModalShows([](QWidget* name) {
      if (auto* field = name->findChild<QLineEdit*>()) {
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("dropped"));
      }
      if (auto* dialog = qobject_cast<QDialog*>(name)) dialog->accept();
    });
    if (auto* dialog = qobject_cast<QDialog*>(kind)) dialog->accept();
  });
  // The tool bar's New Track button.
  Frame()->UpdateToolBar();
  QAction* newTrack = nullptr;
  CQuillmarkToolBar* bar = Frame()->GetToolsBar();
  for (int i = 0; bar && i < bar->GetButtonCount(); ++i)
    if (bar->GetButton(i)->GetId() == uint32_t(kCmdNewTrack)) newTrack = bar->GetButton(i)->GetAction();
  ASSERT_NE(newTrack, nullptr) << "no New Track button on the track page";
  ASSERT_TRUE(newTrack->isEnabled());
  newTrack->trigger();
  Settle();
  CVideoStreamView* row = OpenVideoRow("dropped");
  ASSERT_NE(row, nullptr) << "the new track's Video row is not shown";
  ODataStream* stream = row->GetStream();
  ASSERT_TRUE(PlayedData(stream).empty());

  // The drag the data tree starts is carried to the row as the desktop
  // would: entered, moved over and dropped near the row's start.
  const QPoint target(row->LogicalToPhysicalPoint(QPoint(row->TimeToX(CTimecode()), 0)).x() + 10,
                      row->height() / 2);
  ASSERT_LT(target.x(), row->width());
  filetest::MessageLog messages;
  bool dropped = false;
  std::string refused;
  auto& runDrag = LattimerUiServices().runDrag;
  const auto ownDrag = *runDrag;
  runDrag = [&](QMimeData* data) {
    QDragEnterEvent enter(target, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row, &enter);
    if (!enter.isAccepted()) {
      refused = "the row refused the clip as it entered";
      return;
    }
    QDragMoveEvent move(target, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row, &move);
    QDropEvent drop(target, enter.dropAction(), data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(row, &drop);
    dropped = drop.isAccepted();
    if (!dropped) refused = "the row refused the drop";
  };

  CAssetManagerWindow* assets = CAssetManagerWindow::GetAssetManager();
  ASSERT_NE(assets, nullptr);
  assets->GetPage()->SelectTab(CAssetManagerPage::kDataTab);
  Settle();
  QTreeWidget* data = assets->GetPage()->GetDataTree();
  data->expandAll();
  QTreeWidgetItem* item =
      data->findItems(QString::fromStdString(clipName), Qt::MatchExactly | Qt::MatchRecursive).value(0);
  ASSERT_NE(item, nullptr) << clipName << " is not in the data tree";
  data->scrollToItem(item);
  Settle();
  // Pressed on the clip, held past the drag delay and moved.
  const QPoint at = data->visualItemRect(item).center();
  QTest::mousePress(data->viewport(), Qt::LeftButton, {}, at);
  ASSERT_TRUE(item->isSelected()) << "the press did not select the clip";
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  QMouseEvent moved(QEvent::MouseMove, QPointF(at + QPoint(12, 6)),
                    data->viewport()->mapToGlobal(QPointF(at + QPoint(12, 6))), Qt::NoButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(data->viewport(), &moved);
  QTest::mouseRelease(data->viewport(), Qt::LeftButton, {}, at + QPoint(12, 6));
  runDrag = ownDrag;
  Settle();
  ASSERT_TRUE(dropped) << (refused.empty() ? "no drag started from the data tree" : refused);
  EXPECT_EQ(PlayedData(stream), once) << "messages " << ::testing::PrintToString(messages.messages);

  WaitForTasks("the scene icons");
  OVideoTrack* track = VideoTrackNamed(Document()->GetDatabase(), "dropped");
  ASSERT_NE(track, nullptr);
  ASSERT_GT(track->GetSceneCount(), 0);
  for (int32_t n = 1; n <= track->GetSceneCount(); ++n)
    EXPECT_TRUE(track->GetScene(n)->HasIcon()) << NameOf(track->GetScene(n)) << " has no icon";

  {
    ModalCloser closer;
    closer.filePath = projectPath;
    closer.answerYes = true;
    ASSERT_NO_FATAL_FAILURE(Run(kCmdSave));
    WaitForTasks("the save");
    closer.CloseOpen();
    EXPECT_EQ(Document()->GetDatabase()->GetDirtyCount(), 0)
        << "not saved; answered " << ::testing::PrintToString(closer.closed);
    program->GetApp()->CloseAllDocuments();
    Settle();
  }
  ASSERT_EQ(Document() ? Document()->GetDatabase() : nullptr, nullptr) << "the project stayed open";
  ASSERT_NE(program->GetApp()->OpenDocumentFile(MString::FromUtf8(projectPath)), nullptr);
  Settle();
  OVideoTrack* reopened = VideoTrackNamed(Document()->GetDatabase(), "dropped");
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(PlayedData(reopened->GetMainVideoStream()), once);
  CVideoStreamView* shown = OpenVideoRow("dropped");
  ASSERT_NE(shown, nullptr) << "the reopened track's Video row is not shown";
  EXPECT_EQ(PlayedData(shown->GetStream()), once);
  WaitForTasks("the reopened track's icons");
}

}  // namespace
