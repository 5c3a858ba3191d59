// The track page of the program whole: a track chosen in the page's track
// list becomes the program's selection, so the track commands act on it.
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "CommandIds.h"
#include "DocCommands.h"
#include "OTrack.h"
#include "ProgramPages.h"
#include "TrackEditView.h"
#include "TrackListView.h"
#include "TrackModuleView.h"
#include "ooObjectSelect.h"

namespace {

using programtest::ProgramPagesTest;

class TrackPage : public ProgramPagesTest {};

TEST_F(TrackPage, ATrackClickedInTheListIsTheSelectionTheTrackCommandsActOn) {
  ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kTrack));
  auto* page = dynamic_cast<CTrackModuleView*>(Pages()->GetCurrentView());
  ASSERT_NE(page, nullptr);
  // The "Tracks" folder opened in the list, as a double click in the tree
  // opens it.
  ASSERT_NE(ClickInTree(page->GetTree(), "Tracks"), nullptr);
  CTrackListView* list = page->GetEditView() ? page->GetEditView()->GetTrackList() : nullptr;
  ASSERT_NE(list, nullptr);
  page->GetEditView()->ShowTrackObject(ooSelectedObjects().front());
  Settle();
  ooObj::DeselectAll();
  Settle();
  EXPECT_FALSE(Command(kCmdMultiplexTrack)->isEnabled()) << "nothing is selected yet";

  QListView* view = list->GetListView();
  QModelIndex movie;
  for (int row = 0; row < view->model()->rowCount(); ++row)
    if (view->model()->index(row, 0).data().toString() == QStringLiteral("movie"))
      movie = view->model()->index(row, 0);
  ASSERT_TRUE(movie.isValid()) << "the list shows the movie track";
  view->scrollTo(movie);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(movie).center());
  Settle();

  const std::vector<ooObj*> selected = ooSelectedObjects();
  ASSERT_EQ(selected.size(), 1u);
  auto* track = dynamic_cast<OTrack*>(selected.front());
  ASSERT_NE(track, nullptr);
  char16_t name[256] = {};
  track->GetName(name);
  EXPECT_EQ(MString(name).ToUtf8(), "movie");
  EXPECT_TRUE(Command(kCmdMultiplexTrack)->isEnabled());
}

}  // namespace
