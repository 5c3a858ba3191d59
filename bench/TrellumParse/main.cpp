// TrellumParseBench [MiB] [folder]: the VOB splitter's parse-and-deliver
// throughput. dvd_mux makes a 12-second PAL VOB of MPEG-2 video (8 Mbit/s)
// and AC-3 (448 kbit/s) from streams ffmpeg makes in folder (TMPDIR or
// /tmp); copies of it are joined into a VOB of about the given size (1024
// MiB by default). Then, in one run:
//   - the file read in 4096-byte buffers into the input ring
//     (CSequentialAllocator), the parser's Process over the ring's span,
//     every packet a packet sample (CPacketSampleAllocator) released at
//     once by a draining output, the span advanced: wall and CPU seconds,
//     MB/s, the packets delivered and the bytes the ring's wraps copied;
//   - ffmpeg -i big.vob -map 0 -c copy -f null -,
// and the ratio of the two throughputs.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../BenchProcess.h"
#include "../DvdBenchJob.h"
#include "../TrellumBenchVob.h"
#include "MemoryReader.h"
#include "ProgramStreamParser.h"
#include "SequentialAllocator.h"
#include "SplitterStreams.h"

namespace {

using bench::Clock;
using bench::Seconds;

// An output that hands every packet downstream as a packet sample and
// releases it at once.
class DrainingOutput : public IPacketSink {
 public:
  explicit DrainingOutput(CPacketSampleAllocator* samples) : mSamples(samples) {}
  HRESULT DeliverPacket(uint8_t* data, int32_t length, int64_t, bool) override {
    CMediaSample* sample = nullptr;
    if (mSamples->GetSample(data, length, &sample) != S_OK) return S_FALSE;
    ++packets;
    bytes += static_cast<uint64_t>(sample->GetActualDataLength());
    sample->Release();
    return S_OK;
  }
  HRESULT AddMediaType(const CMediaType&) override { return S_OK; }
  HRESULT SetMediaType(const CMediaType&) override { return S_OK; }
  HRESULT GetConnectionMediaType(CMediaType*) override { return S_OK; }
  uint64_t packets = 0;
  uint64_t bytes = 0;

 private:
  CPacketSampleAllocator* mSamples;
};

class DrainingPins : public ISplitterPinFactory {
 public:
  explicit DrainingPins(CPacketSampleAllocator* samples) : mSamples(samples) {}
  HRESULT CreateOutputPin(const char*, IPacketSink** sink) override {
    outputs.push_back(std::make_unique<DrainingOutput>(mSamples));
    *sink = outputs.back().get();
    return S_OK;
  }
  std::vector<std::unique_ptr<DrainingOutput>> outputs;

 private:
  CPacketSampleAllocator* mSamples;
};

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  std::string base;
  const std::string big = trellumbench::MakeBigVob(argc, argv, "trellum-bench", &folder, &base);
  if (big.empty()) return 1;
  const long long size = bench::SizeOf(big);

  RefPtr<CSequentialAllocator> ring(new CSequentialAllocator);
  AllocatorProperties props;
  CProgramStreamParser::GetBufferLayout(&props.cbBuffer, &props.cBuffers);
  ring->SetProperties(props, nullptr);
  ring->Commit();
  RefPtr<CPacketSampleAllocator> samples(new CPacketSampleAllocator(ring.get()));
  AllocatorProperties out;
  out.cBuffers = 100;
  out.cbBuffer = 65536;
  samples->SetProperties(out, nullptr);
  samples->Commit();
  DrainingPins pins(samples.get());
  splittertest::RecordingOwner owner;
  CProgramStreamParser parser(&pins, &owner);
  {
    const std::vector<uint8_t> head(base.begin(), base.begin() + std::min<size_t>(base.size(), 262144));
    splittertest::MemoryReader reader(head);
    CSourceStreamReader source(&reader);
    if (parser.Probe(source) != S_OK) {
      std::fprintf(stderr, "the probe refused the VOB\n");
      return 1;
    }
  }
  parser.Reset();

  std::FILE* file = std::fopen(big.c_str(), "rb");
  const double cpuStart = trellumbench::CpuSeconds();
  const auto start = Clock::now();
  for (;;) {
    CMediaSample* buffer = nullptr;
    if (ring->GetBuffer(&buffer) != S_OK) break;
    const size_t got = std::fread(buffer->GetPointer(), 1, 4096, file);
    buffer->SetActualDataLength(static_cast<int32_t>(got));
    ring->AddSample(buffer);
    buffer->Release();
    size_t length = 0;
    uint8_t* span = ring->GetValid(&length);
    size_t consumed = 0;
    parser.Process(span, length, &consumed);
    ring->Advance(consumed);
    if (got < 4096) break;
  }
  const double wall = Seconds(start);
  const double cpu = trellumbench::CpuSeconds() - cpuStart;
  std::fclose(file);
  ring->Flush();
  uint64_t packets = 0;
  for (const auto& output : pins.outputs) packets += output->packets;
  const double ours = static_cast<double>(size) / 1e6 / wall;
  std::printf("file: %lld bytes\n", size);
  std::printf(
      "Trellum parse and deliver: %.2f s wall, %.2f s CPU, %.0f MB/s, %llu packets, wraps copied %llu "
      "bytes\n",
      wall, cpu, ours, static_cast<unsigned long long>(packets),
      static_cast<unsigned long long>(ring->WrapBytes()));
  const double ffmpeg = bench::TimeProgram({trellumbench::kBenchFfmpeg, "-nostdin", "-v", "error", "-i", big,
                                            "-map", "0", "-c", "copy", "-f", "null", "-"});
  if (ffmpeg > 0) {
    const double theirs = static_cast<double>(size) / 1e6 / ffmpeg;
    std::printf("ffmpeg -map 0 -c copy -f null: %.2f s, %.0f MB/s\n", ffmpeg, theirs);
    std::printf("ratio (Trellum / ffmpeg throughput): %.1f\n", ours / theirs);
  }
  samples->Decommit();
  ring->Decommit();
  std::filesystem::remove_all(folder);
  return 0;
}
