// DataEditorSubtitleListsBench [records]: writes a format 2 list of that
// many records (5,000 by default) and its UTF-16 twin, then times reading
// each whole through the list reader (the factory, the header, the
// records), beside the floor of the same file's lines counted by
// `wc -l` (8-bit) and `iconv -f UTF-16LE -t UTF-8 | wc -l` (UTF-16). It
// prints MB/s of each, the median of seven runs.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "MString.h"
#include "SubtitleTextFile.h"

namespace {

std::string ListText(int records) {
  std::string text =
      "st_format 2\r\nSubtitle bench\r\nColor = (2, 3, 4, 1)\r\nContrast (15 15 15 0)\r\n"
      "Display_Area (0 420 719 479)\r\nPixel_Area (0 59)\r\nDisplay_Start NON_FORCED\r\n"
      "SP_NUMBER\t\tSTART_TIME\t\tEND_TIME\tFILE_NAME\r\n";
  char line[128];
  for (int i = 0; i < records; ++i) {
    const int start = i * 90;  // three seconds apart, two seconds long
    const int end = start + 60;
    std::snprintf(line, sizeof line, "%d %02d:%02d:%02d:%02d %02d:%02d:%02d:%02d sub%05d.bmp\r\n", i + 1,
                  start / 108000, start / 1800 % 60, start / 30 % 60, start % 30, end / 108000,
                  end / 1800 % 60, end / 30 % 60, end % 30, i + 1);
    text += line;
  }
  return text;
}

// Seconds to read the list whole; -1 when it does not read all records.
double TimeRead(const std::string& path, const std::string& folder, int records) {
  const auto start = bench::Clock::now();
  std::unique_ptr<CSubtitleTextFile> reader = CSubtitleTextFile::Create(MString::FromUtf8(path));
  if (!reader) return -1;
  reader->GetTemplate().SetDirectory(MString::FromUtf8(folder));
  reader->ReadHeader();
  reader->Reread();
  const double seconds = bench::Seconds(start);
  return reader->GetRecordCount() == records ? seconds : -1;
}

double Median(const std::vector<double>& runs) {
  for (double run : runs) {
    if (run < 0) return -1;
  }
  return bench::Median(runs);
}

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 5000;
  const std::string folder = bench::MakeWorkFolder(nullptr, "qm-subtitle-bench");
  if (folder.empty() || records <= 0) return 1;
  const std::string text = ListText(records);
  const std::string eight = folder + "/list8.sst";
  const std::string wide = folder + "/list16.sst";
  std::ofstream(eight, std::ios::binary) << text;
  std::ofstream(wide, std::ios::binary) << "\xFF\xFE" << bench::Utf16(text);

  const int kRuns = 7;
  std::vector<double> ours8, ours16, floor8, floor16;
  for (int run = 0; run < kRuns; ++run) {
    ours8.push_back(TimeRead(eight, folder, records));
    ours16.push_back(TimeRead(wide, folder, records));
    floor8.push_back(bench::TimeProgram({"/usr/bin/wc", "-l", eight}));
    floor16.push_back(bench::TimeProgram(
        {"/bin/sh", "-c", "/usr/bin/iconv -f UTF-16LE -t UTF-8 '" + wide + "' | /usr/bin/wc -l"}));
  }
  const double mb8 = static_cast<double>(bench::SizeOf(eight)) / 1e6;
  const double mb16 = static_cast<double>(bench::SizeOf(wide)) / 1e6;
  auto rate = [](double mb, double seconds) { return seconds > 0 ? mb / seconds : -1; };
  std::printf("%d records, median of %d runs\n", records, kRuns);
  std::printf("8-bit  %.2f MB: reader %.1f MB/s, wc -l %.1f MB/s\n", mb8, rate(mb8, Median(ours8)),
              rate(mb8, Median(floor8)));
  std::printf("UTF-16 %.2f MB: reader %.1f MB/s, iconv | wc -l %.1f MB/s\n", mb16, rate(mb16, Median(ours16)),
              rate(mb16, Median(floor16)));
  std::remove(eight.c_str());
  std::remove(wide.c_str());
  std::remove(folder.c_str());
  return Median(ours8) < 0 || Median(ours16) < 0 ? 1 : 0;
}
