// The program whole making what goes on a disc, driven as the user drives
// it (offscreen): the layout page's "Start", with the target folder chosen
// through "Browse..." and "Create DVD Video" ticked, builds the disc, whose
// every IFO libdvdread reads without a complaint; "Make VOB" from the track
// tree's context menu writes the movie track's VOB into the project's
// multiplexer folder, where ffprobe finds its MPEG-2 video and AC-3 audio.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "FileTestSupport.h"
#include "LayoutEditView.h"
#include "LayoutModuleView.h"
#include "LayoutPageControls.h"
#include "MuxTestSupport.h"
#include "OLayoutInfo.h"
#include "OutsideJudge.h"
#include "ProgramPages.h"
#include "ThreadAction.h"
#include "TrackModuleView.h"
#include "TrackTreeView.h"

#if !defined(QM_NO_DVDREAD)
#include "DiscJudges.h"
#endif

namespace {

using programtest::ModalCloser;
using programtest::ProgramPagesTest;
using programtest::WhenModalShows;

// Fixture for tests that work the pages through mouse, key and context-menu events instead of
// calling the engine. Its helpers return null or an empty list when something isn't there, so each
// test has to assert on the result before using it.
class DiscProgram : public ProgramPagesTest {
 protected:
  // Lets the program run (its events, the engine's posted work, its tasks'
  // ends) until done() holds; a hang fails the test.
  static void RunUntil(const std::function<bool()>& done, const std::string& what) {
    // The bound is fixed once, for the whole wait, on a clock that wall-time changes don't move.
    const auto deadline = std::chrono::steady_clock::now() + qm::test::kHangBound;
    // done() is asked before the deadline, so a condition that already holds returns without
    // pumping events or failing.
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) qm::test::FailHang(what);
      // Work posted to this thread only runs while its events are processed. Sleeping alone could
      // leave done() false until the bound; the short sleep just keeps the loop from spinning.
      QApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Settle();
  }

  // Null when the current view is some other page, since the cast then fails.
  CLayoutEditView* LayoutPage() const {
    auto* page = dynamic_cast<CLayoutModuleView*>(Pages()->GetCurrentView());
    return page ? page->GetEditView() : nullptr;
  }
  CTrackTreeView* TrackTree() const {
    auto* page = dynamic_cast<CTrackModuleView*>(Pages()->GetCurrentView());
    return page ? page->GetTree() : nullptr;
  }

  // Right-clicks the item and chooses the entry of its context menu; the
  // enabled entries the menu offered.
  static std::vector<std::string> ChooseFromContextMenu(QTreeWidget* tree, QTreeWidgetItem* item,
                                                        const std::string& chosen) {
    std::vector<std::string> offered;
    // Armed before the event is sent, because the menu has to be answered while it is open. The
    // callback fills the local list by reference, so it may only run before this function returns.
    // A failed ASSERT inside it leaves the lambda alone, not the calling test.
    WhenModalShows([&offered, chosen](QWidget* shown) {
      auto* menu = qobject_cast<QMenu*>(shown);
      ASSERT_NE(menu, nullptr) << shown->metaObject()->className();
      QAction* target = nullptr;
      for (QAction* action : menu->actions()) {
        // Disabled entries are left out, so a greyed-out choice counts as not offered and is never
        // activated.
        if (action->isSeparator() || !action->isEnabled()) continue;
        offered.push_back(action->text().toStdString());
        if (offered.back() == chosen) target = action;
      }
      // With nothing to choose the menu is still closed, so that it doesn't stay open waiting for
      // input; the caller learns of the miss from the returned list.
      if (!target) {
        menu->close();
        return;
      }
      // Return triggers whichever action is active, so the target is made active first. The key
      // also closes the menu, as it does for a user.
      menu->setActiveAction(target);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    // An item's visual rectangle is only valid while it is in view, hence the scroll and the
    // settling before it is measured.
    tree->scrollToItem(item);
    Settle();
    const QPoint at = tree->visualItemRect(item).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    Settle();
    return offered;
  }
};

TEST_F(DiscProgram, StartOnTheLayoutPageBuildsADiscThatLibdvdreadReads) {
#if defined(QM_NO_DVDREAD)
  QM_REQUIRE_JUDGE(false, "libdvdread");
#else
  ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kLayout));
  CLayoutEditView* page = LayoutPage();
  ASSERT_NE(page, nullptr);
  const auto widget = [page](int32_t key) { return page->Control(key); };

  // Step 2: a new folder as the target.
  const std::string target = media.File("disc");
  // The folder is made first so that the dialog has something existing to choose, and the choice
  // is armed before the click that opens the dialog.
  std::filesystem::create_directories(target);
  programtest::ChooseFolderInNextDialog(target);
  QTest::mouseClick(widget(kLayoutBrowseTarget), Qt::LeftButton);
  Settle();
  // The page shows the chosen folder with a slash added: ".../disc" becomes ".../disc/".
  ASSERT_EQ(qobject_cast<QLineEdit*>(widget(kLayoutTargetPath))->text().toStdString(), target + "/");
  const std::string dvdRoot = qobject_cast<QLineEdit*>(widget(kLayoutDvdRootPath))->text().toStdString();
  ASSERT_FALSE(dvdRoot.empty());

  // Step 3: "Create DVD Video", then "Start".
  QTest::mouseClick(widget(kLayoutCreateDvdVideo), Qt::LeftButton);
  ASSERT_TRUE(qobject_cast<QCheckBox*>(widget(kLayoutCreateDvdVideo))->isChecked());
  ASSERT_TRUE(widget(kLayoutStart)->isEnabled());
  // Both recorders exist before the click, so boxes and messages raised while the build is
  // starting are caught too.
  ModalCloser closer;
  filetest::MessageLog messages;
  QTest::mouseClick(widget(kLayoutStart), Qt::LeftButton);
  // The click returns with the build still under way; its end is waited for below.
  ASSERT_TRUE(page->Page().BuildState().running)
      << "boxes: " << ::testing::PrintToString(closer.texts)
      << "\nmessages: " << ::testing::PrintToString(messages.messages);
  // Waits for the box as well as the end of the build, which also guarantees that texts.back()
  // below has an element to read.
  RunUntil([&] { return !page->Page().BuildState().running && !closer.texts.empty(); },
           "the disc build's final box");
  EXPECT_EQ(closer.texts.back(), "Layout Completed Sucessfully")
      << "boxes: " << ::testing::PrintToString(closer.texts)
      << "\nmessages: " << ::testing::PrintToString(messages.messages);

  const discjudge::IfoReport read = discjudge::ReadIfos(dvdRoot);
  EXPECT_EQ(read.titleSets, 1) << dvdRoot;
  EXPECT_TRUE(read.complaints.empty()) << ::testing::PrintToString(read.complaints);
#endif
}

TEST_F(DiscProgram, MakeVobFromTheTrackTreeWritesTheMovieVobThatFfprobeReads) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(muxtest::kFfprobe), "ffprobe");
  ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kTrack));
  CTrackTreeView* tree = TrackTree();
  ASSERT_NE(tree, nullptr);
  ASSERT_NE(ClickInTree(tree, "movie"), nullptr);
  // value(0) yields null for an empty result, where indexing the list would be out of bounds.
  QTreeWidgetItem* movie = tree->findItems("movie", Qt::MatchExactly | Qt::MatchRecursive).value(0);
  ASSERT_NE(movie, nullptr);

  filetest::MessageLog messages;
  const std::vector<std::string> offered = ChooseFromContextMenu(tree, movie, "Make VOB");
  // Checked before the wait: had no task been started, the thread count could already be zero and
  // the wait would pass at once.
  ASSERT_NE(std::find(offered.begin(), offered.end(), "Make VOB"), offered.end())
      << ::testing::PrintToString(offered);
  // Created after the menu is done with, so the menu can't be among the closed boxes; any box
  // during the task then fails the test.
  ModalCloser closer;
  RunUntil([] { return CThreadAction::GetThreadAction()->GetThreadCount() == 0; }, "the Make VOB task");
  EXPECT_TRUE(closer.closed.empty()) << ::testing::PrintToString(closer.closed)
                                     << ::testing::PrintToString(closer.texts);

  const std::string folder =
      OLayoutInfo::GetLayoutInfo(Document()->GetDatabase())->GetMultiplexerDirectory().ToUtf8();
  std::vector<std::string> vobs;
  for (const std::string& name : muxtest::FilesIn(folder))
    if (QString::fromStdString(name).endsWith(".vob", Qt::CaseInsensitive)) vobs.push_back(name);
  // Fatal, because vobs.front() is used below, and a second VOB would leave it unclear which one
  // to probe.
  ASSERT_EQ(vobs.size(), 1u) << folder << ": " << ::testing::PrintToString(muxtest::FilesIn(folder))
                             << "\nmessages: " << ::testing::PrintToString(messages.messages);

  const std::string out = media.File("probe.out"), err = media.File("probe.err");
  // At this log level ffprobe writes only errors to stderr, so an empty error file means it had
  // none. The csv form without section names gives one codec name per line.
  EXPECT_EQ(muxtest::RunToFiles({muxtest::kFfprobe, "-v", "error", "-show_entries", "stream=codec_name",
                                 "-of", "csv=p=0", folder + "/" + vobs.front()},
                                out, err),
            0);
  EXPECT_EQ(filetest::ReadAll(err), "");
  std::set<std::string> streams;
  std::istringstream lines(filetest::ReadAll(out));
  // Keeps the text before the first comma: "ac3," gives "ac3", and a line without a comma is kept
  // whole because find() returns npos. The set merges repeated codecs.
  for (std::string line; std::getline(lines, line);) streams.insert(line.substr(0, line.find(',')));
  // The track's video, its AC-3 stream and its sub-picture stream.
  for (const char* codec : {"mpeg2video", "ac3", "dvd_subtitle"})
    EXPECT_TRUE(streams.contains(codec)) << codec << " in " << ::testing::PrintToString(streams);
}

}  // namespace
