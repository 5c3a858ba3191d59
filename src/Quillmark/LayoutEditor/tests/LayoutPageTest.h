// The layout page's tests share: a page over a project of the data
// model's test builder (LayoutProjectTest), a window stand-in that records
// the timers and the page's reports, a target folder, and a look at the
// page's controls.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FileTestSupport.h"
#include "LayoutEditPage.h"
#include "LayoutPageControls.h"
#include "LayoutProjectTest.h"
#include "ODiscInfo.h"
#include "OLayoutInfo.h"

namespace layouttest {

class RecordingPageHost : public ILayoutPageHost {
 public:
  bool StartTimer(int32_t id, int32_t milliseconds) override {
    started.emplace_back(id, milliseconds);
    return true;
  }
  void StopTimer(int32_t id) override { stopped.push_back(id); }
  void ControlsChanged() override { ++changes; }

  std::vector<std::pair<int32_t, int32_t>> started;
  std::vector<int32_t> stopped;
  int changes = 0;
};

class LayoutPageTest : public LayoutProjectTest {
 protected:
  void SetUp() override {
    LayoutProjectTest::SetUp();
    page = std::make_unique<CLayoutEditPage>();
    page->SetHost(&host);
    target = files.Path() + "/target/";
    std::filesystem::create_directory(target);
  }
  void TearDown() override {
    page.reset();
    LayoutProjectTest::TearDown();
  }
  ODiscInfo* Disc() { return ODiscInfo::GetDiscInfo(database.Get()); }
  OLayoutInfo* Layout() { return OLayoutInfo::GetLayoutInfoOf(database.Get()); }
  // The project's target directory (stored as given, no check).
  void SetTarget(const std::string& folder) {
    ASSERT_TRUE(Layout()->SetTargetDirectory(MString::FromUtf8(folder).c_str(), false));
  }
  void Bind() { page->SetDatabase(database.Get(), true); }
  const SControlState& Control(int32_t key) const { return page->Controls().At(key); }
  bool Enabled(int32_t key) const { return Control(key).enabled; }
  bool Shown(int32_t key) const { return Control(key).visible; }
  // The list's selected entry, "" for none.
  std::string Selected(int32_t key) const {
    const SControlState& list = Control(key);
    return list.selection >= 0 && list.selection < int32_t(list.items.size())
               ? list.items[size_t(list.selection)].ToUtf8()
               : std::string();
  }
  std::vector<std::string> Items(int32_t key) const {
    std::vector<std::string> items;
    for (const MString& item : Control(key).items) items.push_back(item.ToUtf8());
    return items;
  }

  filetest::TempFolder files;
  std::string target;
  RecordingPageHost host;
  std::unique_ptr<CLayoutEditPage> page;
};

}  // namespace layouttest
