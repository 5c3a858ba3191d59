// ChoraleStereoImportBench [seconds] [rounds]: the AC-3 encoding of an
// imported stereo file as the batch import runs it, beside ffmpeg. One
// interleaved stereo 48 kHz WAV (10 minutes by default, a sine made by
// ffmpeg) goes through CreateDataEdit::CreateAudioOrEncodeAC3 answered
// "AC-3 Audio" (the encoder task inline at 192 kbit/s, the new asset made),
// then through `ffmpeg -i in.wav -c:a ac3 -b:a 192k out.ac3`, in turns (3
// rounds by default); prints the medians and our time as a ratio to
// ffmpeg's.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../BenchProcess.h"
#include "AskUser.h"
#include "CreateDataEdit.h"
#include "DataModelRegistration.h"
#include "MFiles.h"
#include "OData.h"

namespace {

const std::string kFfmpeg = "/usr/bin/ffmpeg";

// Chooses "AC-3 Audio" whenever asked.
class CAc3Answerer : public IAskUserAnswerer {
 public:
  bool Answer(SAskUserQuestion& question) override {
    question.answer = MString(u"AC-3 Audio");
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::string work = bench::MakeWorkFolder("/tmp", "stereo-import-bench");
  const std::string input = work + "/in.wav";
  if (bench::TimeProgram({kFfmpeg, "-v", "error", "-y", "-f", "lavfi", "-i",
                          "sine=frequency=1000:duration=" + std::to_string(seconds) + ":sample_rate=48000",
                          "-ac", "2", "-c:a", "pcm_s16le", input}) < 0) {
    std::fprintf(stderr, "ffmpeg could not make %s\n", input.c_str());
    return 1;
  }
  RegisterDataModelClasses();
  CAc3Answerer answerer;
  CAskUser::SetAnswerer(&answerer);

  std::vector<double> ours, theirs, ratios;
  long long oursBytes = 0, theirsBytes = 0;
  for (int round = 0; round < rounds; ++round) {
    MFiles file;
    file.SetFileSpec(MFileSpecWin(MString::FromUtf8(input)));
    const auto start = bench::Clock::now();
    CreateDataEdit edit;
    CreateDataEdit::DataRef made = edit.CreateAudioOrEncodeAC3(kFileTypeWav, file, nullptr);
    ours.push_back(bench::Seconds(start));
    const std::string output = file.GetFileSpec().GetFilePath().ToUtf8();
    if (!made || output != work + "/in.ac3") {
      std::fprintf(stderr, "the import made no AC-3 file\n");
      return 1;
    }
    oursBytes = bench::SizeOf(output);
    std::filesystem::remove(output);
    theirs.push_back(bench::TimeProgram(
        {kFfmpeg, "-v", "error", "-y", "-i", input, "-c:a", "ac3", "-b:a", "192k", work + "/theirs.ac3"}));
    theirsBytes = bench::SizeOf(work + "/theirs.ac3");
    ratios.push_back(ours.back() / theirs.back());
  }
  CAskUser::SetAnswerer(nullptr);
  std::printf("AC-3 encoding of an imported %d s 48 kHz stereo WAV at 192 kbit/s (median of %d)\n", seconds,
              rounds);
  std::printf("  CreateAudioOrEncodeAC3: %.2f s (%lld bytes)\n", bench::Median(ours), oursBytes);
  std::printf("  ffmpeg -c:a ac3 -b:a 192k: %.2f s (%lld bytes)\n", bench::Median(theirs), theirsBytes);
  std::printf("  ratio (ours / ffmpeg): %.2f\n", bench::Median(ratios));
  std::filesystem::remove_all(work);
  return 0;
}
