// DvdGenFilesIfoBench [rounds] [folder]: builds the navigation files of a
// disc of 99 title sets in folder (TMPDIR or /tmp): a video manager with a
// first-play chain, 99 titles, 20 parental countries and the attribute
// records of every title set, and per title set its management table and a
// part-of-title table of 99 titles with 99 chapters each. Each round lays
// the disc out and writes every IFO and its BUP; the time and bytes are
// printed beside dd (bs=2048) writing the same number of bytes, once per
// file, and the ratio of the two.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "File.h"
#include "GenFilesRun.h"
#include "GenFormat.h"
#include "IfoImage.h"
#include "IfoTable.h"
#include "LayoutPad.h"
#include "PtlMgrInfo.h"
#include "PttTabInfo.h"
#include "TTTabInfo.h"
#include "VTSAtr.h"
#include "VmgInfo.h"
#include "VmgInfoMgrTab.h"
#include "VtsInfoMgrTab.h"

namespace {

constexpr int kTitleSets = 99;
constexpr int kTitlesPerSet = 99;
constexpr int kChapters = 99;
constexpr int kCountries = 20;

// A first-play chain of 64 commands, written as zeros.
class FirstPlay : public CIfoTable {
 public:
  int GetSize() const override { return 0xEC + 8 + 64 * 8; }
  int Write(MFile& file) override {
    const std::string bytes(static_cast<size_t>(GetSize()), '\0');
    return file.FWrite(bytes.data(), GetSize());
  }
};

struct TitleSet {
  C_VtsInfoMgrTab mat;
  C_PttTabInfo ptt;
};

// Lays out and writes one title set's IFO and BUP: the bytes written.
long long WriteTitleSet(TitleSet& set, int number, const std::string& dir) {
  const int ifoSectors = 1 + (set.ptt.GetSize() + 2047) / 2048;
  set.mat.SetField32(C_VtsInfoMgrTab::kVtsPttSrptSa, 1);
  set.mat.SetField32(C_VtsInfoMgrTab::kVtsiEa, static_cast<uint32_t>(ifoSectors - 1));
  set.mat.SetField32(C_VtsInfoMgrTab::kVtsEa, static_cast<uint32_t>(2 * ifoSectors - 1));
  const std::string name = dir + GenFormat("/VTS_%02d_0", number);
  C_IfoImage image;
  if (set.mat.Write(image) < 0 || set.ptt.Write(image) < 0) return -1;
  if (image.WriteTo(name + ".IFO") < 0 || image.WriteTo(name + ".BUP") < 0) return -1;
  return 2LL * ifoSectors * 2048;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const std::string folder = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, "dvdgen-ifo-bench");
  if (rounds <= 0 || folder.empty()) return 1;
  const std::string dir = folder + "/VIDEO_TS";
  ::mkdir(dir.c_str(), 0700);

  CGenFilesRun run;
  std::vector<std::unique_ptr<TitleSet>> sets;
  for (int v = 0; v < kTitleSets; ++v) {
    sets.push_back(std::make_unique<TitleSet>());
    std::memcpy(sets.back()->mat.GetImage(), "DVDVIDEO-VTS", 12);
    for (int t = 1; t <= kTitlesPerSet; ++t) {
      auto* unit = new C_TTU_SRP;
      unit->SetVtsTitleNumber(t);
      for (int k = 0; k < kChapters; ++k) {
        auto* entry = new C_PttSRP;
        entry->SetTitlePtt(t, k);
        entry->SetNumbers(t, k + 1);
        unit->AddPttSRP(entry);
      }
      sets.back()->ptt.Add(unit);
    }
  }
  C_VmgInfo vmg;
  vmg.SetRun(&run);
  auto mat = std::make_unique<C_VmgInfoMgrTab>();
  mat->SetFirstPlay(std::make_unique<FirstPlay>());
  mat->SetVtsCount(kTitleSets);
  vmg.SetVmgiMat(std::move(mat));
  auto titles = std::make_unique<C_TTTabInfo>();
  for (int v = 1; v <= kTitleSets; ++v) {
    auto* entry = new C_TTSRP;
    entry->SetVtsNumber(v);
    titles->Add(entry);
  }
  vmg.SetTitleSearchPointers(std::move(titles));
  auto parental = std::make_unique<C_PtlMgrInfoTabInfo>();
  parental->SetTitleSetCount(kTitleSets);
  for (int c = 0; c < kCountries; ++c) {
    auto* country = new C_PtlMgrInfo;
    country->SetCountry("Country", GenFormat("%c%c", 'a' + c / 26, 'a' + c % 26));
    country->SetTitleSetCount(kTitleSets);
    for (int level = 1; level <= 8; ++level)
      country->SetLevelBits(level, level + 8, std::vector<int>(kTitleSets, level + 8));
    parental->Add(country);
  }
  vmg.SetParentalManagement(std::move(parental));
  auto attributes = std::make_unique<C_VTSAtrTab>();
  for (const auto& set : sets) {
    auto* record = new C_VTSAtr;
    record->SetVtsiMat(&set->mat);
    attributes->Add(record);
  }
  vmg.SetVtsAttributes(std::move(attributes));
  std::vector<long long> sizes(kTitleSets, 0);
  vmg.GetTitleSearchPointers()->SetVtsSectors(
      [&](int v) { return static_cast<int>(sizes[static_cast<size_t>(v - 1)] / 2048); });
  if (LayoutFOpenList(run.fsList, folder, folder + "/fslist.lst") != 0) return 1;

  long long bytes = 0;
  int files = 0;
  const auto start = bench::Clock::now();
  for (int r = 0; r < rounds; ++r) {
    bytes = 0;
    files = 0;
    for (int v = 0; v < kTitleSets; ++v) {
      const long long written = WriteTitleSet(*sets[static_cast<size_t>(v)], v + 1, dir);
      if (written < 0) return 1;
      sizes[static_cast<size_t>(v)] = written;
      bytes += written;
      files += 2;
    }
    if (vmg.LayoutIt() != 0) return 1;
    if (WriteVmgFiles(vmg, folder) < 0) return 1;
    bytes += 2LL * vmg.GetIfoSize();
    files += 2;
  }
  const double ours = bench::Seconds(start) / rounds;

  // dd writing as many bytes, one file per IFO and BUP.
  const long long perFile = bytes / files / 2048;
  const auto ddStart = bench::Clock::now();
  for (int r = 0; r < rounds; ++r) {
    for (int f = 0; f < files; ++f) {
      if (bench::TimeProgram({"/usr/bin/dd", "if=/dev/zero", "of=" + folder + GenFormat("/dd%d", f),
                              "bs=2048", GenFormat("count=%lld", perFile)}) < 0) {
        return 1;
      }
    }
  }
  const double dd = bench::Seconds(ddStart) / rounds;
  std::filesystem::remove_all(folder);

  std::printf("IFO and BUP files of %d title sets: %d files, %lld bytes per round, %d rounds\n", kTitleSets,
              files, bytes, rounds);
  std::printf("  layout and write   %8.4f s  %8.1f MB/s\n", ours, bytes / ours / 1e6);
  std::printf("  dd bs=2048         %8.4f s  %8.1f MB/s   ours/dd = %.2f\n", dd, bytes / dd / 1e6, dd / ours);
  return 0;
}
