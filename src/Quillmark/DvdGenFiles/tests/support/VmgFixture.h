// The fixture of the video manager's tests: a temporary DVD root with its
// VIDEO_TS folder, a run whose file-system list is kept in memory, and a
// video manager of the tables every disc has.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "FileTestSupport.h"
#include "GenFilesRun.h"
#include "VmgBuilder.h"

namespace gentest {

struct VmgFixture : ::testing::Test {
  filetest::TempFolder folder;
  CGenFilesRun run;
  C_VtsInfoMgrTab vtsMat;

  void SetUp() override {
    run.fsList.SetFile(std::make_unique<MemoryFile>());
    run.fsList.directory = folder.Path();
    run.fsList.flags = 2;
    ASSERT_EQ(::mkdir(Dir().c_str(), 0700), 0);
  }

  // VMGI_MAT (with a first-play chain of two commands when asked), TT_SRPT
  // of one title per title set, and VTS_ATRT.
  void Basic(C_VmgInfo& vmg, int titleSets, bool firstPlay = false) {
    vmg.SetRun(&run);
    auto mat = std::make_unique<C_VmgInfoMgrTab>();
    if (firstPlay) mat->SetFirstPlay(FirstPlayChain(vmg, std::vector<Command>(2)));
    vmg.SetVmgiMat(std::move(mat));
    std::vector<TitleSearchSpec> titles;
    for (int v = 1; v <= titleSets; ++v) titles.push_back({v, 1});
    vmg.SetTitleSearchPointers(MakeTitles(vmg, titles));
    vmg.SetVtsAttributes(MakeAttributes(vmg, std::vector<const C_VtsInfoMgrTab*>(titleSets, &vtsMat)));
  }

  // The ASCII text of the file-system list lines written so far.
  std::string ListText() const {
    const std::string& bytes = static_cast<const MemoryFile*>(run.fsList.file.get())->bytes;
    std::string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back(bytes[i]);
    return text;
  }

  std::string Dir() const { return folder.File("VIDEO_TS"); }
};

}  // namespace gentest
