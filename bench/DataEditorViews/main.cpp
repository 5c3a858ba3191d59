// A folder of 10,000 assets (videos, audio, stills and sub-pictures, the
// kinds in turn, named in a shuffled order) on the data page, offscreen:
//   - populate: the data tree given the root folder (an item per asset);
//   - sort by type and sort by name: the folder's items reordered;
//   - floor: std::sort of the same names (std::u16string, by code unit)
//     on a fresh copy.
// Each figure is the median of several rounds; the sorts are also shown as
// a ratio to the floor.
//   DataEditorViewsBench [assets]   (QM_BENCH_ROUNDS rounds, default 5)
#include "../BenchProcess.h"
#include "dmTestProject.h"

#include "DataTreeView.h"

#include "OAudio.h"
#include "OData.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OVideo.h"
#include "ooObj.h"

#include <QApplication>
#include <QTreeWidgetItem>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kBenchKinds[] = {kOVideoClassId, kOAC3AudioClassId, kOStillClassId, kOSubPicClassId};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  const int assets = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int rounds = bench::Setting("QM_BENCH_ROUNDS", 5);
  const std::string folder = bench::MakeWorkFolder(nullptr, "data-views-bench");
  if (assets < 1 || folder.empty()) return 1;

  RegisterDataModelClasses();
  CZuzTextEnvUnicode unicode;
  CZuzTestFormats formats;
  std::vector<double> populate, byType, byName, floor;
  {
    TZuzSwizzler<CZuzDatabaseBase> database =
        ZuzNewDatabaseFile(std::filesystem::path(folder + "/bench.scn").u16string());
    if (!database) return 1;
    dmBuildProject(*database, 1, 1);
    ODataGroup* root = ODataGroup::GetRoot(database.Get());
    std::vector<int> numbers(size_t(assets), 0);
    for (int i = 0; i < assets; ++i) numbers[size_t(i)] = i;
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
    std::vector<std::u16string> names;
    std::vector<TZuzSwizzler<ooObj>> kept;
    for (int i = 0; i < assets; ++i) {
      auto* asset = dynamic_cast<ODataFile*>(ooObj::CreateHeld(kBenchKinds[i % 4]));
      if (!asset) return 1;
      kept.emplace_back(asset);
      const std::string name = "Asset " + std::to_string(numbers[size_t(i)]);
      names.emplace_back(name.begin(), name.end());
      asset->SetName(names.back(), false, false);
      root->AddData(asset);
    }

    for (int round = 0; round < rounds; ++round) {
      CDataTreeView tree;
      bench::Clock::time_point start = bench::Clock::now();
      tree.SetRootObject(root);
      populate.push_back(bench::Seconds(start));
      const int32_t item = tree.GetObjectIndex(root);
      if (tree.GetItem(item)->childCount() != assets) return 1;
      start = bench::Clock::now();
      tree.SortItemBy(item, u"Type");
      byType.push_back(bench::Seconds(start));
      start = bench::Clock::now();
      tree.SortItemBy(item, u"Name");
      byName.push_back(bench::Seconds(start));
      std::vector<std::u16string> copy = names;
      start = bench::Clock::now();
      std::sort(copy.begin(), copy.end());
      floor.push_back(bench::Seconds(start));
      tree.SetRootObject(nullptr);
    }
    kept.clear();
    ooObjectHolder::Clear();
    database->Close(0);
  }
  std::filesystem::remove_all(folder);
  const double sortFloor = bench::Median(floor);
  std::printf("%d assets in one folder, median of %d rounds\n", assets, rounds);
  std::printf("  populate the tree:   %9.4f s\n", bench::Median(populate));
  std::printf("  sort by type:        %9.4f s  %8.1f x std::sort\n", bench::Median(byType),
              bench::Median(byType) / sortFloor);
  std::printf("  sort by name:        %9.4f s  %8.1f x std::sort\n", bench::Median(byName),
              bench::Median(byName) / sortFloor);
  std::printf("  std::sort of names:  %9.4f s\n", sortFloor);
  return 0;
}
