// The AC-3 frame decoding engine: turns one sync frame (16-bit words in
// stream order) into six blocks of 256 samples per output channel. It is
// driven by command words through one entry point, ac3_engine: reset,
// header, CRC and block. Each engine object holds the whole decoding state
// of one stream (overlap memory, reused block fields, dither state), so
// decoders that each own one may run on different threads at once.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

namespace ac3 {

// Low 16 bits of every answer of ac3_engine; the high 16 bits carry the
// command's status.
constexpr uint32_t kEngineTag = 0x405;
constexpr uint32_t kUnknownCommand = 0xFFFFFFFFu;

enum Ac3Command : uint32_t { kCommandReset = 0, kCommandHeader = 1, kCommandCrc = 2, kCommandBlock = 3 };

// Header statuses.
enum Ac3HeaderStatus {
  kHeaderOk = 0,
  kHeaderBadSync = 1,
  kHeaderBadRate = 2,
  kHeaderBadSize = 3,
  kHeaderBadBsid = 4
};

// Error states of the block command.
enum Ac3ErrorState {
  kStateDecoding = 0,
  kStateRepeating = 1,
  kStateSilent = 2,
  kStateBadBsid = 3,
  kStateTooManyChannels = 4
};

// Output modes (the audio coding modes of the output).
constexpr int kOutputMono = 1;    // 1/0
constexpr int kOutputStereo = 2;  // 2/0

// What the header command tells.
struct Ac3HeaderInfo {
  int frameWords = 0;  // frame size in words
  int crc1Words = 0;   // words that crc1 covers after the sync word
  int fscod = 0;
  int frmsizecod = 0;
  int bsid = 0;
  int bsmod = 0;
  int acmod = 0;
  int lfeon = 0;
  int dialnorm = 0;
  bool karaoke = false;
};

// The CRC command's parameters.
struct Ac3CrcRecord {
  const uint16_t* words = nullptr;
  int count = 0;
};

// The block command's parameters.
struct Ac3BlockRecord {
  const uint16_t* frame = nullptr;  // the whole frame, word 0 the sync word
  int frameWords = 0;               // words available at frame
  double* output = nullptr;         // base of the block output (256 x 6 doubles)
  // When set (and output is not), the block's samples go here as 16-bit
  // values, as ToPcm16 gives them, in the same slots and strides.
  int16_t* pcm = nullptr;
  int slot[6] = {0, 1, 1, 3, 4, 5};  // output slot of each channel identity
  int stride[6] = {6, 6, 6, 6, 6, 6};
  int outputMode = kOutputStereo;
  int lfeOutput = 0;
  int dualMode = 0;
  int compressionMode = 2;  // line mode
  double cutScale = 1.0;
  double boostScale = 1.0;
  double outputScale = 1.0;
  int blockNumber = 0;
  int repeatLimit = 0;
};

struct Ac3EngineState;

class Ac3Engine {
 public:
  Ac3Engine();
  ~Ac3Engine();
  Ac3Engine(const Ac3Engine&) = delete;
  Ac3Engine& operator=(const Ac3Engine&) = delete;

  // command: the command in the low 16 bits, its argument in the high 16
  // bits. params: none (reset), the frame's first 10 words (header), an
  // Ac3CrcRecord (CRC) or an Ac3BlockRecord (block). info receives the
  // header record for the header command.
  uint32_t ac3_engine(uint32_t command, const void* params, const Ac3HeaderInfo** info = nullptr);

  // The down-mix matrix of the last decoded block [output][input] and its
  // overload flag (for tests).
  double DownmixEntry(int output, int input) const;
  bool Overloaded() const;
  // The dither state (for tests: a second start shows what the dither
  // alone changes in a stream's PCM).
  uint16_t DitherState() const;
  void SetDitherState(uint16_t state);

 private:
  int Block(int errorMark, const Ac3BlockRecord& rec);

  std::unique_ptr<Ac3EngineState> mState;
};

// Builds the down-mix matrix of acmod for the output mode (before gains):
// matrix[output identity][input identity]; returns the overload flag.
bool BuildDownmix(int acmod, int lfeon, int cmixlev, int surmixlev, int outputMode, int lfeOutput,
                  double matrix[6][6]);

// An engine output value as a 16-bit sample: v x 32768 + 0.5, limited to
// 32767 above and -32768 below -32767, else rounded down.
inline int16_t ToPcm16(double v) {
  const double y = v * 32768.0 + 0.5;
  if (y > 32767.0) return 32767;
  if (y < -32767.0) return -32768;
  return static_cast<int16_t>(std::floor(y));
}

// One step of the dither generator: the state times 47989 modulo 65536.
inline uint16_t NextDither(uint16_t state) { return static_cast<uint16_t>(state * 47989u); }

}  // namespace ac3
