// The names of a job's lists.
#include "CMakeMuxList.h"

#include <gtest/gtest.h>

namespace {

// Checks that a list's name is the whole info list path, extension included, plus kind and
// unpadded number, as in .nav-12.lst for 12.
TEST(MuxListNames, FollowTheInfoListPath) {
  const MString base(u"/work/Clip-T1-info.txt");
  EXPECT_EQ(CMakeMuxList::MuxListName(base, 1), MString(u"/work/Clip-T1-info.txt.mux-1.lst"));
  EXPECT_EQ(CMakeMuxList::CellListName(base, 2), MString(u"/work/Clip-T1-info.txt.cel-2.lst"));
  EXPECT_EQ(CMakeMuxList::NavListName(base, 12), MString(u"/work/Clip-T1-info.txt.nav-12.lst"));
}

}  // namespace
