// DvdGenFilesIfoBench [rounds] [folder]: builds the navigation files of a
// disc of 99 title sets in folder (TMPDIR or /tmp) with the generator's own
// classes: a video manager (C_VmgInfo) with a first-play chain, 99 titles,
// 20 parental countries and the attribute records of every title set, and
// 99 title sets (C_VtsInfo) of 20 titles with 20 chapters each, one program
// chain per title and one cell per chapter over a VOB set read from an out
// list. Each round lays the disc out and writes every IFO and its BUP (the
// VOB copy left out); the time and bytes are printed beside dd (bs=2048)
// writing the same number of bytes, once per file, and the ratio of the two.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VmgBuilder.h"
#include "../BenchProcess.h"
#include "GenFilesRun.h"
#include "GenFormat.h"
#include "IfoImage.h"

namespace {

constexpr int kTitleSets = 99;
constexpr int kTitlesPerSet = 20;
constexpr int kChapters = 20;
constexpr int kCountries = 20;

// The out list of a title set's VOBs: one VOB per title, one cell of one
// 10-sector VOB unit per chapter, the scenes named s<title>_<chapter>.
std::string OutList() {
  std::string text = gentest::kHeader;
  int unit = 0;
  for (int t = 1; t <= kTitlesPerSet; ++t) {
    for (int k = 1; k <= kChapters; ++k, ++unit) {
      text +=
          gentest::Row("VOBU", unit + 1, 10 * unit, 10 * unit + 9, "CEL", t, k, GenFormat("s%d_%d", t, k));
    }
  }
  return text;
}

gentest::TitleSetSpec TitleSetOf() {
  gentest::TitleSetSpec spec;
  for (int t = 1; t <= kTitlesPerSet; ++t) {
    gentest::TitleSpec title{GenFormat("title %d", t), {}};
    for (int k = 1; k <= kChapters; ++k) title.chapters.push_back({GenFormat("s%d_%d", t, k)});
    spec.titles.push_back(title);
  }
  spec.audio = {{0x04, 0x01, 'e', 'n', 0, 0, 0, 0}};
  return spec;
}

// Lays out and writes one title set's IFO and BUP: the bytes written.
long long WriteTitleSet(C_VtsInfo& vts, int number, const std::string& dir) {
  if (vts.LayoutIt() != 0) return -1;
  const std::string name = dir + GenFormat("/VTS_%02d_0", number);
  C_IfoImage image;
  if (vts.Write(image) < 0) return -1;
  if (image.WriteTo(name + ".IFO") < 0 || image.WriteTo(name + ".BUP") < 0) return -1;
  return 2LL * static_cast<long long>(image.GetBytes().size());
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const std::string folder = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, "dvdgen-ifo-bench");
  if (rounds <= 0 || folder.empty()) return 1;
  const std::string dir = folder + "/VIDEO_TS";
  ::mkdir(dir.c_str(), 0700);

  CGenFilesRun run;
  const std::string list = folder + "/out.lst";
  FILE* out = std::fopen(list.c_str(), "wb");
  if (!out) return 1;
  const std::string text = OutList();
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  const gentest::TitleSetSpec spec = TitleSetOf();
  std::vector<std::unique_ptr<C_VobSet>> vobSets;
  std::vector<std::unique_ptr<C_VtsInfo>> sets;
  std::vector<const C_VtsInfoMgrTab*> mats;
  std::vector<gentest::TitleSearchSpec> titles;
  for (int v = 1; v <= kTitleSets; ++v) {
    vobSets.push_back(std::make_unique<C_VobSet>(GenFormat("vts%02d_title", v)));
    vobSets.back()->SetRun(&run);
    vobSets.back()->AddVobFile(folder + "/absent.vob");
    if (vobSets.back()->ReadOutList(list, nullptr, nullptr) != 0) return 1;
    sets.push_back(std::make_unique<C_VtsInfo>(GenFormat("VTS %d", v)));
    sets.back()->SetRun(&run);
    gentest::FillTitleSet(*sets.back(), spec, vobSets.back().get(), nullptr);
    if (v > 1) sets[static_cast<size_t>(v - 2)]->SetNext(sets.back().get());
    mats.push_back(&sets.back()->GetMgrTab());
    titles.push_back({v, 1, kChapters, 1, 0, 0});
  }
  C_VmgInfo vmg;
  vmg.SetRun(&run);
  auto mat = std::make_unique<C_VmgInfoMgrTab>();
  mat->SetFirstPlay(gentest::FirstPlayChain(vmg, std::vector<gentest::Command>(64)));
  mat->SetVtsCount(kTitleSets);
  vmg.SetVmgiMat(std::move(mat));
  vmg.SetTitleSearchPointers(gentest::MakeTitles(vmg, titles));
  vmg.GetTitleSearchPointers()->SetVtsList(sets.front().get());
  std::vector<std::string> countries;
  for (int c = 0; c < kCountries; ++c) countries.push_back(GenFormat("%c%c", 'a' + c / 26, 'a' + c % 26));
  vmg.SetParentalManagement(gentest::MakeParental(vmg, countries, kTitleSets));
  vmg.SetVtsAttributes(gentest::MakeAttributes(vmg, mats));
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
