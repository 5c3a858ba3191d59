// The AC-3 frame decoding engine: sync information, bit stream information,
// audio blocks (exponents, parametric bit allocation, mantissas with dither,
// coupling, rematrixing, gains), the inverse transform and the down-mix.
#include "Ac3Engine.h"

#include "lowlevel/VectorClones.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Ac3BitReader.h"
#include "Ac3Tables.h"
#include "Ac3Transform.h"

namespace ac3 {

namespace {

// std::clamp(v, -1.0, 0.999999999) of a block's 256 samples, four at a
// time: compilers leave the scalar form's comparisons as branches.
QM_VECTOR_CLONES void Limit(double* samples) {
  using Doubles = double __attribute__((vector_size(32)));
  for (int j = 0; j < 256; j += 4) {
    Doubles v;
    std::memcpy(&v, samples + j, sizeof v);
    v = v < -1.0 ? Doubles{} - 1.0 : v;
    v = v > 0.999999999 ? Doubles{} + 0.999999999 : v;
    std::memcpy(samples + j, &v, sizeof v);
  }
}

}  // namespace

// Not in an anonymous namespace: the engine state below holds these.
constexpr int kCpl = 5;  // exponent and allocation slot of the coupling channel
constexpr int kLfe = 6;  // ... and of the LFE channel

struct Bsi {
  int fscod = 0, frmsizecod = 0, bsid = 0, bsmod = 0, acmod = 0;
  int cmixlev = 0, surmixlev = 0, dsurmod = 0, lfeon = 0;
  int dialnorm = 0, compr = 0, langcod = 0, audprodinfo = 0;
  int dialnorm2 = 0, compr2 = 0, langcod2 = 0, audprodinfo2 = 0;
  int origbs = 0, timecod1 = 0, timecod2 = 0;
};

struct DeltaAllocation {
  int mode = 2;  // 0 reuse, 1 new, 2 none, 3 reserved
  int segments = 0;
  int offset[8] = {};
  int length[8] = {};
  int ba[8] = {};
};

struct Ac3EngineState {
  Ac3HeaderInfo info;
  Bsi bsi;
  int decayShift = 0;

  bool needInit = true;
  bool configSet = false;
  int lastOutputMode = 0;
  int lastLfeOutput = 0;
  uint16_t dither = 1;
  int repeatCounter = 0;
  int errorState = kStateDecoding;
  int64_t bitPosition = 0;

  // Audio block fields, kept across blocks where the stream reuses them.
  int nfchans = 0;
  int blksw[5] = {};
  int dithflag[5] = {};
  int dynrng = 0, dynrng2 = 0;
  int cplinu = 0;
  int chincpl[5] = {};
  int phsflginu = 0;
  int cplbegf = 0, cplendf = 0;
  int ncplsubnd = 0, ncplbnd = 0;
  int cplbndstrc[18] = {};
  int cplStart = 0, cplEnd = 0;
  double cplco[5][18] = {};
  int phsflg[18] = {};
  int rematflg[4] = {};
  int expstr[7] = {};  // 0..4 channels, coupling, LFE
  int chbwcod[5] = {};
  int endmant[7] = {};
  int startmant[7] = {};
  int64_t expPosition[7] = {};
  int expGroups[7] = {};
  bool expPending[7] = {};
  int8_t exps[7][256] = {};
  int sdcycod = 0, fdcycod = 0, sgaincod = 0, dbpbcod = 0, floorcod = 0;
  int csnroffst = 0;
  int fsnroffst[7] = {};
  int fgaincod[7] = {};
  int cplfleak = 0, cplsleak = 0;
  DeltaAllocation delta[7];  // channels and coupling

  // Block decoding.
  double matrix[6][6] = {};
  bool overload = false;
  double gainWord[2] = {};
  double coefficients[7][256] = {};
  double cplMantissa[256] = {};
  uint8_t bap[7][256] = {};
  // bap[slot] holds the allocation of the slot's present exponents and
  // allocation fields; cleared whenever one of them may have changed.
  bool bapValid[7] = {};
  double mix[6][256] = {};
  bool mixZero[6] = {true, true, true, true, true, true};  // mix[k] known to be all 0
  double overlap[6][256] = {};
  bool written[6] = {};
};

namespace {

uint32_t Answer(int status) { return kEngineTag | (static_cast<uint32_t>(status & 0xFFFF) << 16); }

void ParseBsi(Ac3BitReader& r, Bsi& b) {
  r.Get(16);  // sync word
  r.Get(16);  // crc1
  b.fscod = static_cast<int>(r.Get(2));
  b.frmsizecod = static_cast<int>(r.Get(6));
  b.bsid = static_cast<int>(r.Get(5));
  b.bsmod = static_cast<int>(r.Get(3));
  b.acmod = static_cast<int>(r.Get(3));
  b.cmixlev = b.surmixlev = b.dsurmod = 0;
  if ((b.acmod & 1) && b.acmod != 1) b.cmixlev = static_cast<int>(r.Get(2));
  if (b.acmod & 4) b.surmixlev = static_cast<int>(r.Get(2));
  if (b.acmod == 2) b.dsurmod = static_cast<int>(r.Get(2));
  b.lfeon = static_cast<int>(r.Get(1));
  auto programme = [&r](int& dialnorm, int& compr, int& langcod, int& audprodinfo) {
    dialnorm = static_cast<int>(r.Get(5));
    compr = r.Get(1) ? static_cast<int>(r.Get(8)) : 0;
    langcod = r.Get(1) ? static_cast<int>(r.Get(8)) : 0;
    audprodinfo = r.Get(1) ? static_cast<int>(r.Get(7)) : 0;
  };
  programme(b.dialnorm, b.compr, b.langcod, b.audprodinfo);
  if (b.acmod == 0) programme(b.dialnorm2, b.compr2, b.langcod2, b.audprodinfo2);
  r.Get(1);  // copyright
  b.origbs = static_cast<int>(r.Get(1));
  b.timecod1 = r.Get(1) ? static_cast<int>(r.Get(14)) : 0;
  b.timecod2 = r.Get(1) ? static_cast<int>(r.Get(14)) : 0;
  if (r.Get(1)) r.Skip((static_cast<int64_t>(r.Get(6)) + 1) * 8);
}

int DecayShift(int bsid) { return bsid == 9 ? 1 : bsid == 10 ? 2 : 0; }

// table: LogAddition(), fetched once by the caller (it is a call into the
// library's table module).
inline int LogAdd(int a, int b, const int* table) {
  const int address = std::min(std::abs(a - b) >> 1, 255);
  return std::max(a, b) + table[address];
}

// The powers of kLanes whole bands of `width` bins from bin `first` on,
// side by side: each band's chain of additions waits on table look-ups,
// and the chains of different bands overlap.
template <int kLanes>
[[gnu::always_inline]] inline void IntegrateSideBySide(const int* psd, int first, int width, const int* table,
                                                       int* power) {
  int sum[kLanes];
  for (int lane = 0; lane < kLanes; ++lane) sum[lane] = psd[first + lane * width];
  for (int i = 1; i < width; ++i) {
    for (int lane = 0; lane < kLanes; ++lane)
      sum[lane] = LogAdd(sum[lane], psd[first + lane * width + i], table);
  }
  for (int lane = 0; lane < kLanes; ++lane) power[lane] = sum[lane];
}

// The power of each band that bins start to end reach: the log-addition of
// its bins' densities in bin order.
void IntegrateBands(const int* psd, int start, int end, const int* table, int* bndpsd) {
  const uint8_t* binBand = BinBand();
  const int last = binBand[end - 1];
  int k = binBand[start];
  while (k <= last) {
    const int from = std::max(static_cast<int>(kBandStart[k]), start);
    const int to = std::min(static_cast<int>(kBandStart[k + 1]), end);
    const int width = to - from;
    if (width == 1) {
      bndpsd[k++] = psd[from];
      continue;
    }
    // Whole bands of the same width that follow.
    int run = 1;
    if (from == kBandStart[k]) {
      while (run < 4 && k + run <= last && kBandStart[k + run + 1] <= end &&
             kBandStart[k + run + 1] - kBandStart[k + run] == width)
        ++run;
    }
    if (run == 4) {
      IntegrateSideBySide<4>(psd, from, width, table, bndpsd + k);
    } else if (run >= 2) {
      run = 2;
      IntegrateSideBySide<2>(psd, from, width, table, bndpsd + k);
    } else {
      IntegrateSideBySide<1>(psd, from, width, table, bndpsd + k);
    }
    k += run;
  }
}

int LowComp(int a, int b0, int b1, int bin) {
  if (bin < 7) {
    if (b0 + 256 == b1) return 384;
    if (b0 > b1) return std::max(0, a - 64);
  } else if (bin < 20) {
    if (b0 + 256 == b1) return 320;
    if (b0 > b1) return std::max(0, a - 64);
  } else {
    return std::max(0, a - 128);
  }
  return a;
}

// The CRC run a word at a time. Shifting a word w into the register c a
// byte at a time (e = (c << 8 | w >> 8) ^ T[c >> 8], then the same with e
// and w's low byte) comes to w ^ T[c & 255] ^ U[c >> 8], where U[a] is a
// shifted through two bytes: (T[a] & 255) << 8 ^ T[T[a] >> 8]. The two
// look-ups no longer wait for each other. As that step f is linear, two
// words w1, w2 come to w2 ^ f(w1) ^ f(f(c)), the last from two more
// tables, so the register waits on one round of look-ups per two words.
struct WordCrcTables {
  uint16_t low[256];
  uint16_t high[256];
  uint16_t low2[256];   // f(f(a))
  uint16_t high2[256];  // f(f(a << 8))
  WordCrcTables() {
    const uint16_t* t = CrcTable();
    for (int a = 0; a < 256; ++a) {
      low[a] = t[a];
      high[a] = static_cast<uint16_t>(((t[a] & 0xFF) << 8) ^ t[t[a] >> 8]);
    }
    const auto f = [this](uint32_t c) { return static_cast<uint16_t>(low[c & 0xFF] ^ high[c >> 8]); };
    for (uint32_t a = 0; a < 256; ++a) {
      low2[a] = f(f(a));
      high2[a] = f(f(a << 8));
    }
  }
};

const WordCrcTables& WordCrc() {
  static const WordCrcTables tables;
  return tables;
}

}  // namespace

Ac3Engine::Ac3Engine() : mState(std::make_unique<Ac3EngineState>()) {}
Ac3Engine::~Ac3Engine() = default;

double Ac3Engine::DownmixEntry(int output, int input) const { return mState->matrix[output][input]; }
bool Ac3Engine::Overloaded() const { return mState->overload; }
uint16_t Ac3Engine::DitherState() const { return mState->dither; }
void Ac3Engine::SetDitherState(uint16_t state) { mState->dither = state; }

bool BuildDownmix(int acmod, int lfeon, int cmixlev, int surmixlev, int outputMode, int lfeOutput,
                  double matrix[6][6]) {
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) matrix[i][j] = 0.0;
  acmod &= 7;
  const double cmix = kCentreMix[cmixlev & 3];
  const double smix = kSurroundMix[surmixlev & 3];
  if (acmod == 0 && outputMode == kOutputMono) {
    matrix[1][0] = 0.5;
    matrix[1][2] = 0.5;
  } else if (acmod == 1 || outputMode == kOutputMono) {
    matrix[1][1] = 1.0;
  } else {
    matrix[0][0] = 1.0;
    matrix[2][2] = 1.0;
    if (kFrontChannels[acmod] == 3) matrix[0][1] = matrix[2][1] = cmix;
    if (kSurroundChannels[acmod] == 1) matrix[0][3] = matrix[2][3] = smix * kMinusThreeDb;
    if (kSurroundChannels[acmod] == 2) {
      matrix[0][3] = smix;
      matrix[2][4] = smix;
    }
  }
  if (lfeon && lfeOutput) matrix[5][5] = 1.0;
  bool overload = false;
  for (int i = 0; i < 6; ++i) {
    double sum = 0.0;
    for (int j = 0; j < 6; ++j) sum += std::fabs(matrix[i][j]);
    if (sum > 1.0 + 1e-12) overload = true;
  }
  return overload;
}

namespace {

// The block command's work, on one engine state.
class MantissaReader;

// A channel's gain as the factor of each exponent: mantissa times
// 2^-exponent times gain (one rounding, as 2^-exponent is exact either
// way), 0 when the exponent, after the gain's power of two is taken out,
// is 32 or more.
struct ChannelScale {
  ChannelScale() = default;
  explicit ChannelScale(double gain);
  // Exponents lie in 0..24: decoding clamps every one it stores there.
  double operator()(double mantissa, int exponent) const { return mantissa * factor[exponent & 31]; }
  double factor[32] = {};
};

class BlockDecoder {
 public:
  BlockDecoder(Ac3EngineState& s, const Ac3BlockRecord& rec) : s(s), rec(rec) {}

  bool Parse(Ac3BitReader& r);
  void BuildGains();
  void Decode(Ac3BitReader& r);

 private:
  bool ParseCoupling(Ac3BitReader& r);
  // Kept out of line: each step shows apart in a profile, and a loop's
  // state (the reader copy of ReadChannel) stays in its own registers.
  [[gnu::noinline]] void DecodeExponents(int slot);
  void Allocate(int slot);
  [[gnu::noinline]] void ReadChannel(MantissaReader& r, int ch);
  [[gnu::noinline]] void MixAndTransform();
  double ChannelGain(int ch) const;
  // The scale of channel ch (the LFE's is channel 0's), formed once a
  // block for each programme.
  const ChannelScale& ScaleOf(int ch);

  Ac3EngineState& s;
  const Ac3BlockRecord& rec;
  ChannelScale mScales[2];
  bool mScaleSet[2] = {};
};

bool BlockDecoder::Parse(Ac3BitReader& r) {
  const int acmod = s.bsi.acmod;
  const int nfchans = s.nfchans;
  for (int ch = 0; ch < nfchans; ++ch) s.blksw[ch] = static_cast<int>(r.Get(1));
  for (int ch = 0; ch < nfchans; ++ch) s.dithflag[ch] = static_cast<int>(r.Get(1));
  if (r.Get(1)) s.dynrng = r.GetSigned(8);
  if (acmod == 0 && r.Get(1)) s.dynrng2 = r.GetSigned(8);
  if (!ParseCoupling(r)) return false;
  if (acmod == 2) {
    if (r.Get(1)) {
      int bands = 4;
      if (s.cplinu) bands = s.cplbegf > 2 ? 4 : s.cplbegf > 0 ? 3 : 2;
      for (int i = 0; i < 4; ++i) s.rematflg[i] = i < bands ? static_cast<int>(r.Get(1)) : 0;
    }
  }
  if (s.cplinu) s.expstr[kCpl] = static_cast<int>(r.Get(2));
  for (int ch = 0; ch < nfchans; ++ch) s.expstr[ch] = static_cast<int>(r.Get(2));
  if (s.bsi.lfeon) s.expstr[kLfe] = static_cast<int>(r.Get(1));
  for (int ch = 0; ch < nfchans; ++ch) {
    if (s.expstr[ch] != 0 && !s.chincpl[ch]) {
      s.chbwcod[ch] = static_cast<int>(r.Get(6));
      if (s.chbwcod[ch] > 60) return false;
    }
  }
  // Exponents: positions recorded, bits skipped; decoded with the mantissas.
  if (s.cplinu && s.expstr[kCpl] != 0) {
    s.startmant[kCpl] = s.cplStart;
    s.endmant[kCpl] = s.cplEnd;
    s.expGroups[kCpl] = (s.cplEnd - s.cplStart) / (3 << (s.expstr[kCpl] - 1));
    s.expPosition[kCpl] = r.Position();
    s.expPending[kCpl] = true;
    s.bapValid[kCpl] = false;
    r.Skip(4 + 7 * static_cast<int64_t>(s.expGroups[kCpl]));
  }
  for (int ch = 0; ch < nfchans; ++ch) {
    if (s.expstr[ch] == 0) continue;
    const int end = s.chincpl[ch] ? s.cplStart : 37 + 3 * (s.chbwcod[ch] + 12);
    s.startmant[ch] = 0;
    s.endmant[ch] = end;
    const int grpsize = 1 << (s.expstr[ch] - 1);
    s.expGroups[ch] = (end - 1 + 3 * grpsize - 3) / (3 * grpsize);
    s.expPosition[ch] = r.Position();
    s.expPending[ch] = true;
    s.bapValid[ch] = false;
    r.Skip(4 + 7 * static_cast<int64_t>(s.expGroups[ch]));
    r.Get(2);  // gainrng
  }
  if (s.bsi.lfeon && s.expstr[kLfe] != 0) {
    s.startmant[kLfe] = 0;
    s.endmant[kLfe] = 7;
    s.expGroups[kLfe] = 2;
    s.expPosition[kLfe] = r.Position();
    s.expPending[kLfe] = true;
    s.bapValid[kLfe] = false;
    r.Skip(4 + 14);
  }
  const int64_t beforeAllocation = r.Position();
  if (r.Get(1)) {
    s.sdcycod = static_cast<int>(r.Get(2));
    s.fdcycod = static_cast<int>(r.Get(2));
    s.sgaincod = static_cast<int>(r.Get(2));
    s.dbpbcod = static_cast<int>(r.Get(2));
    s.floorcod = static_cast<int>(r.Get(3));
  }
  if (r.Get(1)) {
    s.csnroffst = static_cast<int>(r.Get(6));
    if (s.cplinu) {
      s.fsnroffst[kCpl] = static_cast<int>(r.Get(4));
      s.fgaincod[kCpl] = static_cast<int>(r.Get(3));
    }
    for (int ch = 0; ch < nfchans; ++ch) {
      s.fsnroffst[ch] = static_cast<int>(r.Get(4));
      s.fgaincod[ch] = static_cast<int>(r.Get(3));
    }
    if (s.bsi.lfeon) {
      s.fsnroffst[kLfe] = static_cast<int>(r.Get(4));
      s.fgaincod[kLfe] = static_cast<int>(r.Get(3));
    }
  }
  if (s.cplinu && r.Get(1)) {
    s.cplfleak = static_cast<int>(r.Get(3));
    s.cplsleak = static_cast<int>(r.Get(3));
  }
  if (r.Get(1)) {
    int sent[7] = {};
    auto mode = [&](int slot) {
      sent[slot] = static_cast<int>(r.Get(2));
      if (sent[slot] != 0) s.delta[slot].mode = sent[slot];
    };
    if (s.cplinu) mode(kCpl);
    for (int ch = 0; ch < nfchans; ++ch) mode(ch);
    auto segments = [&](int slot) {
      if (sent[slot] != 1) return;
      DeltaAllocation& d = s.delta[slot];
      d.segments = static_cast<int>(r.Get(3)) + 1;
      for (int i = 0; i < d.segments; ++i) {
        d.offset[i] = static_cast<int>(r.Get(5));
        d.length[i] = static_cast<int>(r.Get(4));
        d.ba[i] = static_cast<int>(r.Get(3));
      }
    };
    if (s.cplinu) segments(kCpl);
    for (int ch = 0; ch < nfchans; ++ch) segments(ch);
  }
  // Any allocation field sent (not only the flags saying none are).
  const int flags = 3 + (s.cplinu ? 1 : 0);
  if (r.Position() - beforeAllocation > flags) std::fill(s.bapValid, s.bapValid + 7, false);
  if (r.Get(1)) r.Skip(static_cast<int64_t>(r.Get(9)) * 8);
  return !r.Overrun();
}

bool BlockDecoder::ParseCoupling(Ac3BitReader& r) {
  const int nfchans = s.nfchans;
  if (r.Get(1)) {
    // New coupling fields move the ranges the allocation covers.
    std::fill(s.bapValid, s.bapValid + 7, false);
    s.cplinu = static_cast<int>(r.Get(1));
    if (s.cplinu) {
      if (s.bsi.acmod < 2) return false;
      for (int ch = 0; ch < nfchans; ++ch) s.chincpl[ch] = static_cast<int>(r.Get(1));
      s.phsflginu = s.bsi.acmod == 2 ? static_cast<int>(r.Get(1)) : 0;
      s.cplbegf = static_cast<int>(r.Get(4));
      s.cplendf = static_cast<int>(r.Get(4));
      s.ncplsubnd = 3 + s.cplendf - s.cplbegf;
      if (s.ncplsubnd < 1) return false;
      s.ncplbnd = s.ncplsubnd;
      s.cplbndstrc[0] = 0;
      for (int b = 1; b < s.ncplsubnd; ++b) {
        s.cplbndstrc[b] = static_cast<int>(r.Get(1));
        s.ncplbnd -= s.cplbndstrc[b];
      }
      s.cplStart = 37 + 12 * s.cplbegf;
      s.cplEnd = 37 + 12 * (s.cplendf + 3);
    } else {
      for (int ch = 0; ch < nfchans; ++ch) s.chincpl[ch] = 0;
    }
  }
  if (!s.cplinu) return true;
  if (s.ncplsubnd < 1) return false;  // coupling reused without ever being set up
  bool anyCoordinates = false;
  for (int ch = 0; ch < nfchans; ++ch) {
    if (!s.chincpl[ch] || !r.Get(1)) continue;
    anyCoordinates = true;
    const int master = static_cast<int>(r.Get(2));
    for (int b = 0; b < s.ncplbnd; ++b) {
      const int exponent = static_cast<int>(r.Get(4));
      const int mantissa = static_cast<int>(r.Get(4));
      const double m = exponent == 15 ? mantissa / 16.0 : (mantissa + 16) / 32.0;
      s.cplco[ch][b] = std::ldexp(m, -(exponent + 3 * master));
    }
  }
  if (s.bsi.acmod == 2 && s.phsflginu && anyCoordinates) {
    for (int b = 0; b < s.ncplbnd; ++b) s.phsflg[b] = static_cast<int>(r.Get(1));
  }
  return true;
}

// The three differences (-2 to 2) that a 7-bit exponent group holds; codes
// above 124 are taken as 124.
struct ExponentDeltaTable {
  int8_t delta[128][3];
  ExponentDeltaTable() {
    for (int code = 0; code < 128; ++code) {
      const int v = std::min(code, 124);
      delta[code][0] = static_cast<int8_t>(v / 25 - 2);
      delta[code][1] = static_cast<int8_t>((v % 25) / 5 - 2);
      delta[code][2] = static_cast<int8_t>(v % 5 - 2);
    }
  }
};

const ExponentDeltaTable& ExponentDeltas() {
  static const ExponentDeltaTable table;
  return table;
}

// Exponent groups whose values each hold for kSize bins, from prev on.
template <int kSize>
void ExpandGroups(Ac3BitCache& r, const ExponentDeltaTable& table, int groups, int prev, int8_t* e) {
  for (int g = 0; g < groups; ++g) {
    const int8_t* delta = table.delta[r.Get(7)];
    for (int k = 0; k < 3; ++k) {
      prev = std::clamp(prev + delta[k], 0, 24);
      for (int j = 0; j < kSize; ++j) *e++ = static_cast<int8_t>(prev);
    }
  }
}

void BlockDecoder::DecodeExponents(int slot) {
  // Bits past the frame read as 0 here as with Ac3BitReader.
  Ac3BitCache r(rec.frame, rec.frameWords, s.expPosition[slot]);
  const int absexp = static_cast<int>(r.Get(4));
  const int grpsize = slot == kLfe ? 1 : 1 << (s.expstr[slot] - 1);
  int8_t* e = s.exps[slot];
  int prev = absexp;
  int pos = 1;
  if (slot == kCpl) {
    prev = absexp << 1;
    pos = s.startmant[slot];
  } else {
    e[0] = static_cast<int8_t>(absexp);
  }
  const ExponentDeltaTable& table = ExponentDeltas();
  const int groups = s.expGroups[slot];
  if (pos + 3 * grpsize * groups <= 256) {
    // Every group fits: no bound to check per exponent.
    if (grpsize == 1) return ExpandGroups<1>(r, table, groups, prev, e + pos);
    if (grpsize == 2) return ExpandGroups<2>(r, table, groups, prev, e + pos);
    if (grpsize == 4) return ExpandGroups<4>(r, table, groups, prev, e + pos);
  }
  for (int g = 0; g < groups; ++g) {
    const int8_t* delta = table.delta[r.Get(7)];
    for (int k = 0; k < 3; ++k) {
      prev = std::clamp(prev + delta[k], 0, 24);
      for (int j = 0; j < grpsize && pos < 256; ++j) e[pos++] = static_cast<int8_t>(prev);
    }
  }
}

// The parametric bit allocation of one channel (A/52 7.2.2).
void BlockDecoder::Allocate(int slot) {
  if (s.bapValid[slot]) return;
  s.bapValid[slot] = true;
  uint8_t* bap = s.bap[slot];
  std::memset(bap, 0, 256);
  const int start = s.startmant[slot];
  const int end = std::min(s.endmant[slot], 253);
  if (end <= start) return;
  if (s.csnroffst == 0 && s.fsnroffst[slot] == 0) return;
  const int fscod = std::min(s.bsi.fscod, 2);
  const int sdecay = kSlowDecay[s.sdcycod] >> s.decayShift;
  const int fdecay = kFastDecay[s.fdcycod] >> s.decayShift;
  const int sgain = kSlowGain[s.sgaincod];
  const int dbknee = kDbPerBit[s.dbpbcod];
  const int floor = kFloor[s.floorcod];
  const int fgain = kFastGain[s.fgaincod[slot]];
  const int snroffset = (((s.csnroffst - 15) << 4) + s.fsnroffst[slot]) << 2;
  const uint8_t* binBand = BinBand();
  const int* logAddition = LogAddition();

  int psd[256];
  for (int bin = start; bin < end; ++bin) psd[bin] = 3072 - (s.exps[slot][bin] << 7);
  int bndpsd[50] = {};
  IntegrateBands(psd, start, end, logAddition, bndpsd);
  const int bndstrt = binBand[start];
  const int bndend = binBand[end - 1] + 1;
  int excite[50] = {};
  int fastleak = 0;
  int slowleak = 0;
  int begin;
  if (bndstrt == 0) {
    int lowcomp = LowComp(0, bndpsd[0], bndpsd[1], 0);
    excite[0] = bndpsd[0] - fgain - lowcomp;
    lowcomp = LowComp(lowcomp, bndpsd[1], bndpsd[2], 1);
    excite[1] = bndpsd[1] - fgain - lowcomp;
    begin = 7;
    for (int bin = 2; bin < 7; ++bin) {
      if (bndend != 7 || bin != 6) lowcomp = LowComp(lowcomp, bndpsd[bin], bndpsd[bin + 1], bin);
      fastleak = bndpsd[bin] - fgain;
      slowleak = bndpsd[bin] - sgain;
      excite[bin] = fastleak - lowcomp;
      if ((bndend != 7 || bin != 6) && bndpsd[bin] <= bndpsd[bin + 1]) {
        begin = bin + 1;
        break;
      }
    }
    for (int bin = begin; bin < std::min(bndend, 22); ++bin) {
      if (bndend != 7 || bin != 6) lowcomp = LowComp(lowcomp, bndpsd[bin], bndpsd[bin + 1], bin);
      fastleak = std::max(fastleak - fdecay, bndpsd[bin] - fgain);
      slowleak = std::max(slowleak - sdecay, bndpsd[bin] - sgain);
      excite[bin] = std::max(fastleak - lowcomp, slowleak);
    }
    begin = 22;
  } else {
    begin = bndstrt;
    fastleak = (s.cplfleak << 8) + 768;
    slowleak = (s.cplsleak << 8) + 768;
  }
  for (int bin = begin; bin < bndend; ++bin) {
    fastleak = std::max(fastleak - fdecay, bndpsd[bin] - fgain);
    slowleak = std::max(slowleak - sdecay, bndpsd[bin] - sgain);
    excite[bin] = std::max(fastleak, slowleak);
  }
  int mask[50] = {};
  for (int bin = bndstrt; bin < bndend; ++bin) {
    if (bndpsd[bin] < dbknee) excite[bin] += (dbknee - bndpsd[bin]) >> 2;
    mask[bin] = std::max(excite[bin], kHearingThreshold[fscod][bin >> s.decayShift]);
  }
  if (slot != kLfe && s.delta[slot].mode == 1) {
    const DeltaAllocation& d = s.delta[slot];
    int band = 0;
    for (int seg = 0; seg < d.segments; ++seg) {
      band += d.offset[seg];
      const int delta = d.ba[seg] >= 4 ? (d.ba[seg] - 3) << 7 : (d.ba[seg] - 4) << 7;
      for (int k = 0; k < d.length[seg] && band < 50; ++k) mask[band++] += delta;
    }
  }
  {
    int i = start;
    int j = bndstrt;
    int lastbin;
    do {
      lastbin = std::min(static_cast<int>(kBandStart[j + 1]), end);
      int m = mask[j] - snroffset - floor;
      if (m < 0) m = 0;
      m &= 0x1fe0;
      m += floor;
      for (; i < lastbin; ++i) {
        const int address = std::clamp((psd[i] - m) >> 5, 0, 63);
        bap[i] = kBapOfAddress[address];
      }
      ++j;
    } while (end > lastbin);
  }
}

// The values of the quantiser levels, (2 code - (levels - 1)) / levels, and
// the codes that a group of grouped mantissas holds.
struct MantissaTables {
  double bap1[3], bap2[5], bap3[8], bap4[11], bap5[16];
  uint8_t group3[27][3];    // bap 1: three codes of 3 levels in 5 bits
  uint8_t group5[125][3];   // bap 2: three codes of 5 levels in 7 bits
  uint8_t group11[121][2];  // bap 4: two codes of 11 levels in 7 bits
  double power[33];         // 2^-n
  MantissaTables() {
    auto level = [](int code, int levels) { return static_cast<double>(2 * code - (levels - 1)) / levels; };
    for (int c = 0; c < 3; ++c) bap1[c] = level(c, 3);
    for (int c = 0; c < 5; ++c) bap2[c] = level(c, 5);
    for (int c = 0; c < 11; ++c) bap4[c] = level(c, 11);
    for (int c = 0; c < 8; ++c) bap3[c] = c == 7 ? 0.0 : (2 * c - 6) / 7.0;
    for (int c = 0; c < 16; ++c) bap5[c] = c == 15 ? 0.0 : (2 * c - 14) / 15.0;
    for (int v = 0; v < 27; ++v) {
      group3[v][0] = static_cast<uint8_t>(v / 9);
      group3[v][1] = static_cast<uint8_t>((v % 9) / 3);
      group3[v][2] = static_cast<uint8_t>(v % 3);
    }
    for (int v = 0; v < 125; ++v) {
      group5[v][0] = static_cast<uint8_t>(v / 25);
      group5[v][1] = static_cast<uint8_t>((v % 25) / 5);
      group5[v][2] = static_cast<uint8_t>(v % 5);
    }
    for (int v = 0; v < 121; ++v) {
      group11[v][0] = static_cast<uint8_t>(v / 11);
      group11[v][1] = static_cast<uint8_t>(v % 11);
    }
    for (int n = 0; n <= 32; ++n) power[n] = std::ldexp(1.0, -n);
  }
};

const MantissaTables& Mantissas() {
  static const MantissaTables tables;
  return tables;
}

// The steps 2^(1 - bits) of the mantissas of allocations 6 to 15.
constexpr double kPlainStep[16] = {0,          0,          0,          0,          0,         0,
                                   1.0 / 16,   1.0 / 32,   1.0 / 64,   1.0 / 128,  1.0 / 256, 1.0 / 512,
                                   1.0 / 1024, 1.0 / 2048, 1.0 / 8192, 1.0 / 32768};
constexpr bool StepsFitBits() {
  for (int bap = 6; bap < 16; ++bap) {
    if (kPlainStep[bap] * (1 << (kMantissaBits[bap] - 1)) != 1.0) return false;
  }
  return true;
}
static_assert(StepsFitBits());

// The mantissa fields of one block in stream order: the bit cache, and
// the grouped mantissas (allocations 1, 2 and 4) left of the last group
// read of each kind. Loops take a copy, which stays in registers.
class MantissaReader {
 public:
  MantissaReader(const uint16_t* words, int wordCount, int64_t bitPosition)
      : mBits(words, wordCount, bitPosition), mTables(&Mantissas()) {}
  int64_t Position() const { return mBits.Position(); }

  // Allocations 6 to 15: a plain two's complement field.
  double Plain(int bap) {
    return static_cast<double>(mBits.GetSigned(kMantissaBits[bap & 15])) * kPlainStep[bap & 15];
  }
  // Any allocation but 0.
  [[gnu::always_inline]] double Next(int bap) {
    const MantissaTables& t = *mTables;
    switch (bap) {
      case 1:
        if (mLeft[0] == 0) Start(0, t.group3[std::min(static_cast<int>(mBits.Get(5)), 26)], 3, t.bap1);
        return mValue[0][3 - mLeft[0]--];
      case 2:
        if (mLeft[1] == 0) Start(1, t.group5[std::min(static_cast<int>(mBits.Get(7)), 124)], 3, t.bap2);
        return mValue[1][3 - mLeft[1]--];
      case 3:
        return t.bap3[mBits.Get(3)];
      case 4:
        if (mLeft[2] == 0) Start(2, t.group11[std::min(static_cast<int>(mBits.Get(7)), 120)], 2, t.bap4);
        return mValue[2][2 - mLeft[2]--];
      case 5:
        return t.bap5[mBits.Get(4)];
      default:
        return Plain(bap);
    }
  }

 private:
  // A new group of kind `kind`: its `size` codes as values.
  void Start(int kind, const uint8_t* codes, int size, const double* levels) {
    for (int k = 0; k < size; ++k) mValue[kind][k] = levels[codes[k]];
    mLeft[kind] = size;
  }

  Ac3BitCache mBits;
  const MantissaTables* mTables;
  int mLeft[3] = {};
  double mValue[3][3] = {};
};

// 47989^n modulo 65536 for n = 0..256: the dither generator n steps on.
struct DitherPowerTable {
  uint16_t power[257];
  DitherPowerTable() {
    power[0] = 1;
    for (int n = 1; n <= 256; ++n) power[n] = NextDither(power[n - 1]);
  }
};

const DitherPowerTable& DitherPowers() {
  static const DitherPowerTable table;
  return table;
}

// The dither's step: a 16-bit value / 32768 at -3 dB (the division by a
// power of two is exact, so one product gives the same double).
constexpr double kDitherStep = kMinusThreeDb / 32768.0;

double BlockDecoder::ChannelGain(int ch) const {
  const bool second = s.bsi.acmod == 0 && ch == 1;
  const double dialogue = DialogueGain(second ? s.bsi.dialnorm2 : s.bsi.dialnorm);
  return s.gainWord[second ? 1 : 0] * rec.outputScale * (rec.compressionMode != 0 ? dialogue : 1.0);
}

// The dynamic range gain of a gain word g (g x 2^23 split into a power of
// two and a fraction, as the standard's 2^(X+1) x 0.1YYYYY).
double RangeGain(double g) {
  const int64_t b = static_cast<int64_t>(std::floor(g * 8388608.0));
  const int64_t power = b >> 20;
  const double fraction = static_cast<double>(b & 0xFFFFF) / 1048576.0;
  return std::ldexp(1.0 + fraction, static_cast<int>(power) + 1) / 2.0;
}

void BlockDecoder::BuildGains() {
  s.overload = BuildDownmix(s.bsi.acmod, s.bsi.lfeon, s.bsi.cmixlev, s.bsi.surmixlev, rec.outputMode,
                            rec.lfeOutput, s.matrix);
  const int words[2] = {s.dynrng, s.dynrng2};
  for (int i = 0; i < 2; ++i) {
    double g = static_cast<int16_t>(words[i] * 128) / 32768.0;
    if (g <= 0.0) {
      g *= s.overload ? 1.0 : rec.cutScale;
    } else {
      g *= rec.boostScale;
    }
    s.gainWord[i] = RangeGain(g);
  }
}

ChannelScale::ChannelScale(double gain) {
  int power = 0;
  std::frexp(gain, &power);
  const double* twoToMinus = Mantissas().power;  // exact products: no ldexp needed
  const int limit = std::clamp(power + 31, 0, 32);
  for (int e = 0; e < limit; ++e) factor[e] = gain * twoToMinus[e];
  for (int e = limit; e < 32; ++e) factor[e] = 0.0;
}

const ChannelScale& BlockDecoder::ScaleOf(int ch) {
  const int programme = s.bsi.acmod == 0 && ch == 1 ? 1 : 0;
  if (!mScaleSet[programme]) {
    mScales[programme] = ChannelScale(ChannelGain(ch));
    mScaleSet[programme] = true;
  }
  return mScales[programme];
}

// Dithered values of a run of bins that carry no mantissa, the i-th from
// the dither state times power[i] (the generator's steps on), each times
// the factor of its exponent; four at a time.
QM_VECTOR_CLONES void DitherRun(double* out, const int8_t* exps, const double* factor, int count,
                                uint16_t state, const uint16_t* power) {
  using Doubles = double __attribute__((vector_size(32)));
  // x / 32768 is exact, so this is x / 32768 times the dither's level.
  const auto value = [&](int i) {
    return static_cast<int16_t>(static_cast<uint16_t>(state * power[i])) * kDitherStep;
  };
  const auto scale = [&](int i) { return factor[exps[i] & 31]; };
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    const Doubles v = Doubles{value(i), value(i + 1), value(i + 2), value(i + 3)} *
                      Doubles{scale(i), scale(i + 1), scale(i + 2), scale(i + 3)};
    std::memcpy(out + i, &v, sizeof v);
  }
  for (; i < count; ++i) out[i] = value(i) * scale(i);
}

// Coupled values times their band's coordinate, then times the factor of
// their exponent (as ChannelScale does), four at a time.
QM_VECTOR_CLONES void ScaleCoupled(double* c, const int8_t* exps, const int* bandOf, const double* co,
                                   const double* factor, int count) {
  using Doubles = double __attribute__((vector_size(32)));
  const auto coordinate = [&](int i) { return co[bandOf[i]]; };
  const auto scale = [&](int i) { return factor[exps[i] & 31]; };
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    Doubles m;
    std::memcpy(&m, c + i, sizeof m);
    m = m * Doubles{coordinate(i), coordinate(i + 1), coordinate(i + 2), coordinate(i + 3)};
    m = m * Doubles{scale(i), scale(i + 1), scale(i + 2), scale(i + 3)};
    std::memcpy(c + i, &m, sizeof m);
  }
  for (; i < count; ++i) c[i] = c[i] * coordinate(i) * scale(i);
}

// The first bin from `from` on with an allocation (256 when none), eight
// bins at a time.
int ZeroRunEnd(const uint8_t* baps, int from) {
  while (from + 8 <= 256) {
    uint64_t eight;
    std::memcpy(&eight, baps + from, sizeof eight);
    if (eight != 0) {
      // The byte of the first bin is the lowest on a little-endian machine.
      const int zeros =
          std::endian::native == std::endian::little ? std::countr_zero(eight) : std::countl_zero(eight);
      return from + zeros / 8;
    }
    from += 8;
  }
  while (from < 256 && baps[from] == 0) ++from;
  return from;
}

// The mantissas of full-bandwidth channel ch up to its end (or the
// coupling start), scaled by their exponents and the channel's gain. Bins
// without a mantissa come in runs (most of a channel's high bins): their
// dither is formed a run at a time.
void BlockDecoder::ReadChannel(MantissaReader& reader, int ch) {
  // A copy the loop keeps in registers.
  MantissaReader r = reader;
  double* c = s.coefficients[ch];
  Allocate(ch);
  const int end = std::clamp(s.endmant[ch], 0, 253);
  const uint8_t* baps = s.bap[ch];
  const int8_t* exps = s.exps[ch];
  const ChannelScale& scale = ScaleOf(ch);
  const bool dither = s.dithflag[ch] != 0;
  // The n-th dither value after the state s is s times 47989^n.
  const uint16_t ditherStart = s.dither;
  const uint16_t* ditherPower = DitherPowers().power;
  int dithered = 0;
  int bin = 0;
  while (bin < end) {
    const int bap = baps[bin];
    if (bap == 0) {
      const int to = std::min(ZeroRunEnd(baps, bin + 1), end);
      if (dither && to - bin < 4) {
        // Too short a run for the vector loop's call.
        for (int i = bin; i < to; ++i) {
          const auto state = static_cast<uint16_t>(ditherStart * ditherPower[++dithered]);
          c[i] = scale(static_cast<int16_t>(state) * kDitherStep, exps[i]);
        }
      } else if (dither) {
        DitherRun(c + bin, exps + bin, scale.factor, to - bin, ditherStart, ditherPower + dithered + 1);
        dithered += to - bin;
      } else {
        std::fill(c + bin, c + to, 0.0);
      }
      bin = to;
    } else if (bap >= 6) {
      c[bin] = scale(r.Plain(bap), exps[bin]);
      ++bin;
    } else {
      c[bin] = scale(r.Next(bap), exps[bin]);
      ++bin;
    }
  }
  reader = r;
  s.dither = static_cast<uint16_t>(ditherStart * ditherPower[dithered]);
  std::fill(c + end, c + 256, 0.0);
}

void BlockDecoder::Decode(Ac3BitReader& fields) {
  MantissaReader r(rec.frame, rec.frameWords, fields.Position());
  for (int slot = 0; slot < 7; ++slot) {
    if (s.expPending[slot]) DecodeExponents(slot);
    s.expPending[slot] = false;
  }
  const int nfchans = s.nfchans;
  // Set for the coupled bins, the only ones read.
  int cplBandOf[256];
  if (s.cplinu) {
    int band = 0;
    for (int sb = 0; sb < s.ncplsubnd; ++sb) {
      if (sb > 0 && !s.cplbndstrc[sb]) ++band;
      for (int k = 0; k < 12; ++k) {
        const int bin = s.cplStart + 12 * sb + k;
        if (bin < 256) cplBandOf[bin] = std::min(band, 17);
      }
    }
  }
  bool cplRead = false;
  for (int ch = 0; ch < nfchans; ++ch) {
    ReadChannel(r, ch);
    if (!(s.cplinu && s.chincpl[ch])) continue;
    const ChannelScale& scale = ScaleOf(ch);
    double* c = s.coefficients[ch];
    const int cplEnd = std::min(s.cplEnd, 253);
    if (!cplRead) {
      Allocate(kCpl);
      MantissaReader local = r;  // kept in registers
      const uint8_t* baps = s.bap[kCpl];
      for (int bin = s.cplStart; bin < cplEnd;) {
        if (baps[bin] == 0) {
          const int to = std::min(ZeroRunEnd(baps, bin + 1), cplEnd);
          std::fill(s.cplMantissa + bin, s.cplMantissa + to, 0.0);
          bin = to;
        } else {
          s.cplMantissa[bin] = local.Next(baps[bin]);
          ++bin;
        }
      }
      r = local;
      cplRead = true;
    }
    // Each band's coordinate (times 8, with its phase).
    const bool flip = s.bsi.acmod == 2 && ch == 1 && s.phsflginu;
    double co[18];
    for (int band = 0; band < 18; ++band) {
      co[band] = s.cplco[ch][band] * 8.0;
      if (flip && s.phsflg[band]) co[band] = -co[band];
    }
    // Dither values as in ReadChannel: the state times the generator's
    // steps on. Without a branch: a bin without a mantissa holds 0, and
    // adding the dither value times 1 (or 0) leaves the value exact.
    const bool dither = s.dithflag[ch] != 0;
    const uint16_t ditherStart = s.dither;
    const uint16_t* ditherPower = DitherPowers().power;
    int dithered = 0;
    const uint8_t* baps = s.bap[kCpl];
    const int8_t* exps = s.exps[kCpl];
    for (int bin = s.cplStart; bin < cplEnd; ++bin) {
      const bool draw = dither && baps[bin] == 0;
      dithered += draw ? 1 : 0;
      const double d =
          static_cast<int16_t>(static_cast<uint16_t>(ditherStart * ditherPower[dithered])) * kDitherStep;
      c[bin] = s.cplMantissa[bin] + d * static_cast<double>(draw);
    }
    s.dither = static_cast<uint16_t>(ditherStart * ditherPower[dithered]);
    if (cplEnd > s.cplStart) {
      ScaleCoupled(c + s.cplStart, exps + s.cplStart, cplBandOf + s.cplStart, co, scale.factor,
                   cplEnd - s.cplStart);
    }
  }
  if (s.bsi.lfeon) {
    double* c = s.coefficients[kLfe];
    std::fill(c, c + 256, 0.0);
    Allocate(kLfe);
    const ChannelScale& scale = ScaleOf(0);  // the first programme's gain
    for (int bin = 0; bin < 7; ++bin) {
      const int bap = s.bap[kLfe][bin];
      c[bin] = bap == 0 ? 0.0 : scale(r.Next(bap), s.exps[kLfe][bin]);
    }
  }
  if (s.bsi.acmod == 2) {
    static const int kLow[4] = {13, 25, 37, 61};
    static const int kHigh[4] = {25, 37, 61, 253};
    int limit = std::min(s.endmant[0], s.endmant[1]);
    if (s.cplinu) limit = std::min(limit, s.cplStart);
    for (int band = 0; band < 4; ++band) {
      if (!s.rematflg[band]) continue;
      const int high = std::min(kHigh[band], limit);
      for (int bin = kLow[band]; bin < high; ++bin) {
        const double left = s.coefficients[0][bin];
        const double right = s.coefficients[1][bin];
        s.coefficients[0][bin] = left + right;
        s.coefficients[1][bin] = left - right;
      }
    }
  }
  fields = Ac3BitReader(rec.frame, rec.frameWords, r.Position());
  MixAndTransform();
}

// Mixes the coefficients of each channel into the output channels it
// reaches, long and short blocks apart (the transform is linear), then
// transforms each output's sums once.
void BlockDecoder::MixAndTransform() {
  const int nfchans = s.nfchans;
  // A lone channel at level 1 is transformed from its own coefficients.
  double sums[6][2][256];
  const double* source[6][2] = {};
  auto sumIn = [&](int id, const double* c, int kind) {
    for (int k = 0; k < 6; ++k) {
      const double a = s.matrix[k][id];
      if (a == 0.0) continue;
      double* sum = sums[k][kind];
      const double*& from = source[k][kind];
      if (from == nullptr && a == 1.0) {
        from = c;
      } else if (from == nullptr) {
        for (int i = 0; i < 256; ++i) sum[i] = a * c[i];
        from = sum;
      } else {
        if (from != sum) std::copy(from, from + 256, sum);
        for (int i = 0; i < 256; ++i) sum[i] += a * c[i];
        from = sum;
      }
    }
  };
  const int acmod = s.bsi.acmod;
  for (int ch = 0; ch < nfchans; ++ch) sumIn(kChannelIds[acmod][ch], s.coefficients[ch], s.blksw[ch] ? 1 : 0);
  if (s.bsi.lfeon && rec.lfeOutput) sumIn(5, s.coefficients[kLfe], 0);
  double transformed[256];
  for (int k = 0; k < 6; ++k) {
    for (int kind = 0; kind < 2; ++kind) {
      if (source[k][kind] == nullptr) continue;
      double* out = s.written[k] ? transformed : s.mix[k];
      if (kind == 1) {
        Ac3Transform::ShortPair(source[k][kind], out);
      } else {
        Ac3Transform::Long(source[k][kind], out);
      }
      if (s.written[k]) {
        for (int i = 0; i < 256; ++i) s.mix[k][i] += transformed[i];
      }
      s.written[k] = true;
    }
  }
}

// Window, overlap-add and 16-bit samples of each output channel into the
// record's pcm; two channels in slots 0 and 1 of stride 2 interleaved in
// one loop.
void WritePcm(Ac3EngineState& s, const Ac3BlockRecord& rec, const int* outputs, int count) {
  int16_t samples[3][256];
  for (int i = 0; i < count; ++i)
    Ac3Transform::WindowOverlapPcm(s.mix[outputs[i]], s.overlap[outputs[i]], samples[i]);
  int first = 0;
  if (count >= 2 && rec.slot[outputs[0]] == 0 && rec.slot[outputs[1]] == 1 && rec.stride[outputs[0]] == 2 &&
      rec.stride[outputs[1]] == 2) {
    for (int j = 0; j < 256; ++j) {
      rec.pcm[2 * j] = samples[0][j];
      rec.pcm[2 * j + 1] = samples[1][j];
    }
    first = 2;
  }
  for (int i = first; i < count; ++i) {
    int16_t* out = rec.pcm + rec.slot[outputs[i]];
    const int stride = rec.stride[outputs[i]];
    for (int j = 0; j < 256; ++j) out[j * stride] = samples[i][j];
  }
}

}  // namespace

uint32_t Ac3Engine::ac3_engine(uint32_t command, const void* params, const Ac3HeaderInfo** info) {
  Ac3EngineState& s = *mState;
  const uint32_t argument = command >> 16;
  switch (command & 0xFFFF) {
    case kCommandReset:
      s.needInit = true;
      return Answer(0);
    case kCommandHeader: {
      s.info = Ac3HeaderInfo();
      if (info != nullptr) *info = &s.info;
      const auto* words = static_cast<const uint16_t*>(params);
      if (words == nullptr || words[0] != 0x0B77) return Answer(kHeaderBadSync);
      Ac3BitReader r(words, 10);
      Bsi b;
      ParseBsi(r, b);
      s.info.fscod = b.fscod;
      s.info.frmsizecod = b.frmsizecod;
      s.info.bsid = b.bsid;
      s.info.bsmod = b.bsmod;
      s.info.acmod = b.acmod;
      s.info.lfeon = b.lfeon;
      s.info.dialnorm = b.dialnorm;
      s.info.karaoke = b.bsmod == 7 && b.acmod >= 2;
      if (b.bsid <= 10) s.decayShift = DecayShift(b.bsid);
      // The size is known for an unsupported bsid too, so that its frame
      // can be skipped (and silenced).
      s.info.frameWords = FrameWords(b.fscod, b.frmsizecod);
      if (s.info.frameWords > 0) s.info.crc1Words = s.info.frameWords / 2 + s.info.frameWords / 8 - 1;
      if (b.bsid > 10) return Answer(kHeaderBadBsid);
      if (b.fscod == 3) return Answer(kHeaderBadRate);
      if (b.frmsizecod >= 38) return Answer(kHeaderBadSize);
      return Answer(kHeaderOk);
    }
    case kCommandCrc: {
      const auto* rec = static_cast<const Ac3CrcRecord*>(params);
      uint32_t c = argument & 0xFFFF;
      if (rec == nullptr || rec->words == nullptr) return Answer(static_cast<int>(c));
      const WordCrcTables& t = WordCrc();
      const uint16_t* w = rec->words;
      int i = 0;
      for (; i + 1 < rec->count; i += 2) {
        c = w[i + 1] ^ t.low[w[i] & 0xFF] ^ t.high[w[i] >> 8] ^ t.low2[c & 0xFF] ^ t.high2[c >> 8];
      }
      if (i < rec->count) c = w[i] ^ t.low[c & 0xFF] ^ t.high[c >> 8];
      return Answer(static_cast<int>(c));
    }
    case kCommandBlock: {
      const auto* rec = static_cast<const Ac3BlockRecord*>(params);
      if (rec == nullptr) return kUnknownCommand;
      return Answer(Block(static_cast<int>(argument), *rec));
    }
    default:
      return kUnknownCommand;
  }
}

int Ac3Engine::Block(int errorMark, const Ac3BlockRecord& rec) {
  Ac3EngineState& s = *mState;
  if (s.needInit) {
    s.configSet = false;
    s.dither = 1;
    s.repeatCounter = 0;
    s.needInit = false;
  }
  if (!s.configSet || rec.outputMode != s.lastOutputMode || rec.lfeOutput != s.lastLfeOutput) {
    std::memset(s.overlap, 0, sizeof s.overlap);
    s.configSet = true;
    s.lastOutputMode = rec.outputMode;
    s.lastLfeOutput = rec.lfeOutput;
  }
  for (bool& w : s.written) w = false;
  const int n = rec.blockNumber;
  if (n == 0) s.errorState = kStateDecoding;
  if (s.errorState == kStateDecoding) {
    if (errorMark == 0) {
      s.repeatCounter = 0;
    } else {
      s.errorState = kStateRepeating;
    }
  }
  if (s.errorState == kStateRepeating) {
    ++s.repeatCounter;
    if (rec.repeatLimit > 0 && s.repeatCounter > rec.repeatLimit) s.errorState = kStateSilent;
  }
  int outputs[3];
  int count = 0;
  if (rec.outputMode == kOutputMono) {
    outputs[count++] = 1;
  } else {
    outputs[count++] = 0;
    outputs[count++] = 2;
  }
  if (rec.lfeOutput) outputs[count++] = 5;
  const bool haveFrame = rec.frame != nullptr && rec.frameWords > 0;
  if (s.errorState == kStateDecoding && !haveFrame) s.errorState = kStateSilent;
  if (s.errorState == kStateDecoding && n == 0) {
    Ac3BitReader r(rec.frame, rec.frameWords);
    ParseBsi(r, s.bsi);
    s.bitPosition = r.Position();
    s.dynrng = s.dynrng2 = 0;
    for (DeltaAllocation& d : s.delta) d.mode = 2;
    std::fill(s.bapValid, s.bapValid + 7, false);
    if (s.bsi.bsid > 10) {
      s.errorState = kStateBadBsid;
    } else {
      s.decayShift = DecayShift(s.bsi.bsid);
      s.nfchans = kFullChannels[s.bsi.acmod];
      if (s.nfchans > 5 || s.nfchans + s.bsi.lfeon > 6) s.errorState = kStateTooManyChannels;
    }
  }
  if (s.errorState == kStateDecoding && (n < 0 || n > 5)) s.errorState = kStateSilent;
  if (s.errorState == kStateDecoding) {
    BlockDecoder decoder(s, rec);
    Ac3BitReader r(rec.frame, rec.frameWords, s.bitPosition);
    if (!decoder.Parse(r)) {
      // Side information that the stream cannot hold: the rest of the
      // frame is silent.
      for (bool& p : s.expPending) p = false;
      std::fill(s.bapValid, s.bapValid + 7, false);
      s.errorState = kStateSilent;
    } else {
      decoder.BuildGains();
      decoder.Decode(r);
      s.bitPosition = r.Position();
      for (int k = 0; k < 6; ++k) {
        if (!s.written[k] && !s.mixZero[k]) std::fill(s.mix[k], s.mix[k] + 256, 0.0);
        s.mixZero[k] = !s.written[k];
      }
    }
  }
  if (s.errorState >= kStateSilent) {
    std::memset(s.mix, 0, sizeof s.mix);
    std::fill(s.mixZero, s.mixZero + 6, true);
  }
  // Window, overlap-add and limit each output channel.
  if (rec.output == nullptr && rec.pcm != nullptr) {
    WritePcm(s, rec, outputs, count);
    return s.errorState;
  }
  double samples[256];
  for (int i = 0; i < count; ++i) {
    const int k = outputs[i];
    Ac3Transform::WindowOverlap(s.mix[k], s.overlap[k], samples);
    if (rec.output == nullptr) continue;
    double* out = rec.output + rec.slot[k];
    const int stride = rec.stride[k];
    Limit(samples);
    for (int j = 0; j < 256; ++j) out[j * stride] = samples[j];
  }
  return s.errorState;
}

}  // namespace ac3
