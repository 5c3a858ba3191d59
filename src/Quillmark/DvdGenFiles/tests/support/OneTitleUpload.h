// Upload hooks of the whole-run tests: one title set whose titles are
// chains over the cells of the title VOB set the run made (a program per
// scene, a chapter at each program), and a video manager whose first play
// jumps to title 1. The title set's spec names its only title's chapters.
// Also the scenario of one title set over one title track, and the
// run's parameters over a test folder (its "target", "dvd" and "mux").
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "DvdGenFiles.h"
#include "FakeScenarioView.h"
#include "GenFilesParams.h"
#include "GenFilesDriver.h"
#include "IfoTableBuilder.h"
#include "VmgBuilder.h"
#include "VmgInfo.h"
#include "VmgInfoMgrTab.h"
#include "VobSet.h"
#include "VtsInfo.h"

namespace gentest {

inline SGenFilesHooks OneTitleUpload(const TitleSetSpec& spec) {
  SGenFilesHooks hooks;
  hooks.uploadVts = [spec](CDvdGenFiles& gen) {
    C_VobSet* titles = nullptr;
    for (const auto& set : gen.vobSets)
      if (set->GetName() == "vts01_title") titles = set.get();
    if (!titles) return -1;
    gen.vtsList.push_back(std::make_unique<C_VtsInfo>("VTS 1"));
    gen.vtsList.back()->CopyCommon(gen);
    FillTitleSet(*gen.vtsList.back(), spec, titles, nullptr);
    return 0;
  };
  const int chapters = spec.titles.empty() ? 0 : static_cast<int>(spec.titles[0].chapters.size());
  hooks.uploadVmg = [chapters](CDvdGenFiles& gen) {
    gen.m_pVmg = std::make_unique<C_VmgInfo>();
    C_VmgInfo& vmg = *gen.m_pVmg;
    vmg.CopyCommon(gen);
    auto mat = std::make_unique<C_VmgInfoMgrTab>();
    mat->SetFirstPlay(FirstPlayChain(vmg, {{0x30, 0x02, 0, 0, 0, 1, 0, 0}}));  // JumpTT 1
    mat->SetVolumeInfo(1, 1, 1);
    mat->SetVtsCount(1);
    mat->SetProviderId("QUILLMARK");
    mat->SetField16(C_VmgInfoMgrTab::kVmgmSpstNs, 0);
    vmg.SetVmgiMat(std::move(mat));
    vmg.SetTitleSearchPointers(MakeTitles(vmg, {{1, 1, chapters, 1, 0x00, 0}}));
    vmg.SetVtsAttributes(MakeAttributes(vmg, {&gen.vtsList.front()->GetMgrTab()}));
    return 0;
  };
  return hooks;
}

inline FakeScenario OneTrackScenario(const std::string& folder, const FakeScenario::Track& track) {
  FakeScenario scenario;
  scenario.titleSets = {{"VTS A", {}}};
  scenario.tracks = {track};
  scenario.muxDir = folder + "/mux";
  scenario.mediaDir = folder;
  return scenario;
}

inline GenFilesParams RunParams(const std::string& folder) {
  GenFilesParams params;
  const std::string target = folder + "/target";
  const auto t = [&](const std::string& name) { return MString::FromUtf8(target + "/" + name); };
  params.m_targetDir = MString::FromUtf8(target);
  params.m_dvdRootDir = MString::FromUtf8(folder + "/dvd");
  params.m_muxDir = MString::FromUtf8(folder + "/mux");
  params.m_fsListPath = t("fslist.lst");
  params.m_layoutLogPath = t("layout.log");
  params.m_muxLogPath = t("multiplex.log");
  params.m_discInfoPath = t("discinfo.ifo");
  params.m_segLocPath = t("seginfo.lst");
  return params;
}

}  // namespace gentest
