// ShellSaveAsBench [MB] [folder] [rounds]: makes a project of about MB
// megabytes (200 by default) in folder (TMPDIR or /tmp): the set-up of a
// new project file and 1 MB binary objects, committed. Then, in turns
// (5 rounds by default), times
//   - "Save As" of the open project onto a new file by the project
//     document (the flush, the copy beside the target made durable and
//     renamed over it, the project opened again there),
//   - cp of the project file to a new file, then fdatasync of the copy,
// each after a sync of what came before, and prints the medians and our
// time as a ratio to cp's.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "QuillmarkApp.h"
#include "QuillmarkDoc.h"
#include "ZuzDatabase.h"
#include "ooBlob.h"

namespace {

bool FillProject(CQuillmarkProDoc& doc, int megabytes) {
  std::vector<char> block(1 << 20);
  for (int n = 0; n < megabytes; ++n) {
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 131 + n) & 0xFF);
    auto* binary = dynamic_cast<ooBinary*>(ooObj::CreateHeld(kooBinaryClassId));
    if (!binary) return false;
    binary->SetData(block.data(), static_cast<int32_t>(block.size()));
    ooObj::InsertIntoDatabase(doc.GetDatabase(), binary);
    if (n % 16 == 15 && !ooObj::CommitDatabase(doc.GetDatabase())) return false;
  }
  return ooObj::CommitDatabase(doc.GetDatabase());
}

}  // namespace

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 200;
  const std::string folder = bench::MakeWorkFolder(argc > 2 ? argv[2] : nullptr, "shell-saveas");
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  if (folder.empty() || megabytes <= 0 || rounds <= 0) return 1;

  CQuillmarkProApp app;
  CQuillmarkProDoc doc;
  const std::string first = folder + "/project.scn";
  if (!doc.OnOpenDocument(std::filesystem::path(first).u16string()) || !FillProject(doc, megabytes)) {
    std::fprintf(stderr, "cannot make the project in %s\n", folder.c_str());
    return 1;
  }
  doc.SetPathName(std::filesystem::path(first).u16string(), false);
  std::printf("project: %.1f MB\n", bench::SizeOf(first) / 1e6);

  std::vector<double> ours;
  std::vector<double> cp;
  for (int round = 0; round < rounds; ++round) {
    const std::string current = std::filesystem::path(doc.GetDatabase()->GetPathName()).string();
    const std::string saved = folder + "/saved-" + std::to_string(round) + ".scn";
    bench::SyncDisk();
    bench::Clock::time_point start = bench::Clock::now();
    if (!doc.OnSaveDocument(std::filesystem::path(saved).u16string())) {
      std::fprintf(stderr, "Save As failed in round %d\n", round);
      return 1;
    }
    ours.push_back(bench::Seconds(start));

    const std::string copied = folder + "/copied-" + std::to_string(round) + ".scn";
    bench::SyncDisk();
    start = bench::Clock::now();
    const double run = bench::TimeProgram({"/bin/cp", current, copied});
    (void)run;
    const double sync = bench::SyncSeconds(copied);
    cp.push_back(bench::Seconds(start));
    if (sync < 0) {
      std::fprintf(stderr, "cp failed in round %d\n", round);
      return 1;
    }
    std::filesystem::remove(current);
    std::filesystem::remove(copied);
  }
  const double oursMedian = bench::Median(ours);
  const double cpMedian = bench::Median(cp);
  std::printf("Save As: %.3f s (median of %d)\n", oursMedian, rounds);
  std::printf("cp + fdatasync: %.3f s (median of %d)\n", cpMedian, rounds);
  std::printf("ratio Save As / cp: %.2f\n", cpMedian > 0 ? oursMedian / cpMedian : 0);
  doc.OnCloseDocument();
  std::filesystem::remove_all(folder);
  return 0;
}
