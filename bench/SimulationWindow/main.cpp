// SimulationWindowBench [count]: an offscreen simulation window whose
// designer plays (a stand-in player thread that draws nothing). The
// player thread broadcasts `count` (1,000 by default) of each message the
// design view relays to the window (45249 tool set, 45250 object shown,
// 50400 asset changed, 50410 track changed) while the user-interface
// thread runs the event loop. Prints the time per broadcast, the queued
// messages the window handled and the title, tool-bar and clock rebuilds;
// fails when a rebuild ran without a handled message or a burst was not
// coalesced at all.
#include <QApplication>
#include <QEvent>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "../BenchProcess.h"

#include "SimulationServices.h"
#include "SimulationUiServices.h"
#include "NewObjectDesignView.h"
#include "NewScaledCanvas.h"
#include "NewScenarioDesigner.h"
#include "NewSimWindow.h"
#include "SimThread.h"

namespace {

using bench::Clock;
using bench::Seconds;

// A designer that plays throughout.
class CBenchPlayingDesigner : public CNewScenarioDesigner {
 public:
  bool IsPlaying() override { return true; }
  static CNewScenarioDesigner* Make() { return new CBenchPlayingDesigner(); }
};

// Counts the queued calls the window receives.
class CQueuedCallCounter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MetaCall) ++calls;
    return QObject::eventFilter(watched, event);
  }
  int calls = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const StServices services;
  SimulationServices().makeDesignView = MakeObjectDesignView;
  SimulationUiServices().makeSimDesigner = &CBenchPlayingDesigner::Make;
  CNewSimWindow* window = CNewSimWindow::ShowSimWindow(nullptr);
  if (window == nullptr || window->GetObjectDesignView() == nullptr) {
    std::fprintf(stderr, "no simulation window\n");
    return 1;
  }
  CNewObjectDesignView* view = window->GetObjectDesignView();
  CQueuedCallCounter counter;
  window->installEventFilter(&counter);
  QApplication::processEvents();

  const int titlesBefore = window->GetTitleUpdates();
  const int toolsBefore = window->GetToolSetUpdates();
  const int clocksBefore = window->GetClockUpdates();
  const int32_t messages[] = {kMessageDesignViewToolSetChanged, kMessageDesignViewObjectShown,
                              kMessageDataDesignerAssetChanged, kMessageTrackDesignerTrackChanged};
  std::atomic<bool> done{false};
  const Clock::time_point start = Clock::now();
  std::thread player([&] {
    for (int i = 0; i < count; ++i)
      for (int32_t message : messages) view->BroadcastMessage(message, static_cast<CScrollWindow*>(view));
    done.store(true);
  });
  while (!done.load()) QApplication::processEvents();
  player.join();
  const double seconds = Seconds(start);
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
  }

  const int titles = window->GetTitleUpdates() - titlesBefore;
  const int tools = window->GetToolSetUpdates() - toolsBefore;
  const int clocks = window->GetClockUpdates() - clocksBefore;
  const int broadcasts = count * int(std::size(messages));
  std::printf("broadcasts %d in %.3f s (%.2f us each)\n", broadcasts, seconds, seconds * 1e6 / broadcasts);
  std::printf("queued messages handled %d\n", counter.calls);
  std::printf("rebuilds: title %d (of %d broadcasts), tool bar %d (of %d), clock %d (of %d)\n", titles, count,
              tools, count, clocks, 2 * count);
  window->removeEventFilter(&counter);
  CNewSimWindow::DeleteSimWindow();
  const int rebuilds = titles + tools + clocks;
  if (rebuilds != counter.calls) {
    std::fprintf(stderr, "%d rebuilds for %d handled messages\n", rebuilds, counter.calls);
    return 1;
  }
  if (titles > count || tools > count || clocks > 2 * count || rebuilds == 0) {
    std::fprintf(stderr, "the burst was not coalesced\n");
    return 1;
  }
  return 0;
}
