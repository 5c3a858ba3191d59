// Test support of the simulation front end: a current position that
// records every target PlayTo is given, in order, and answers 0 without
// playing it, so that a test of the simulator sees what the simulator
// hands the position whatever the nodes would make of it; with `answer`
// emptied it plays the target through its nodes as the plain position
// does. SetNodes stands node doubles (subclasses of the real PGC and cell
// nodes) in for the PGC and cell nodes the simulator asks; null stands
// for no node.
#pragma once

#include "NavigationPlayInfoDB.h"

#include <cstdint>
#include <optional>
#include <vector>

class CSimPositionRecorder : public CNavigationPlayInfoDB {
 public:
  int32_t PlayTo(CNavigationPlayNumberInfo* target) override {
    if (target) targets.push_back(*target);
    return answer ? *answer : CNavigationPlayInfoDB::PlayTo(target);
  }

  void SetNodes(CNavigationPGCDB* pgc, CNavigationCellDB* cell) {
    mStandIns = true;
    mPGC = pgc;
    mCell = cell;
  }
  CNavigationPGCDB* GetCurrentPGC() override {
    return mStandIns ? mPGC : CNavigationPlayInfoDB::GetCurrentPGC();
  }
  CNavigationCellDB* GetCellNode() override {
    return mStandIns ? mCell : CNavigationPlayInfoDB::GetCellNode();
  }

  std::vector<CNavigationPlayNumberInfo> targets;
  std::optional<int32_t> answer = 0;

 private:
  bool mStandIns = false;
  CNavigationPGCDB* mPGC = nullptr;    // not owned
  CNavigationCellDB* mCell = nullptr;  // not owned
};
