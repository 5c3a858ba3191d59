// Golden results of the interpreter: three sets of words (random bytes of
// every command type, the systematic set, and words made by the setters)
// run one after the other from a fixed register state, and everything a
// command leaves is folded into one number a set: the result, the decode
// status, every general parameter with its mode, every system parameter,
// both time-out lists and every message on the Simulation page. The
// interpreter's speed work must leave each number as it is; a change of
// behaviour changes it on purpose, and the new number goes here with the
// commit that explains it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "NVCommandGenerator.h"
#include "NavigationCmdTestSupport.h"
#include "ScriptedAnswerer.h"

namespace {

// FNV-1a, 64 bits.
class GoldenHash {
 public:
  void Add(uint64_t value) {
    for (int n = 0; n < 8; ++n) {
      mHash ^= (value >> (8 * n)) & 0xFF;
      mHash *= 0x100000001B3ull;
    }
  }
  void Add(const char16_t* text) {
    for (; *text; ++text) Add(static_cast<uint64_t>(*text));
    Add(0xFFFFFFFFull);
  }
  uint64_t Value() const { return mHash; }

 private:
  uint64_t mHash = 0xCBF29CE484222325ull;
};

// Folds every message on the Simulation page into the hash.
class GoldenPage : public LListener {
 public:
  explicit GoldenPage(GoldenHash& hash) : mHash(hash) {
    CMessageAction::GetMessageAction()->AddListener(this);
  }
  ~GoldenPage() override { CMessageAction::GetMessageAction()->RemoveListener(this); }
  GoldenPage(const GoldenPage&) = delete;
  GoldenPage& operator=(const GoldenPage&) = delete;
  bool ListenToMessage(int32_t message, void* parameter) override {
    mHash.Add(static_cast<uint64_t>(message));
    mHash.Add(static_cast<SMessageActionInfo*>(parameter)->text);
    return false;
  }

 private:
  GoldenHash& mHash;
};

void AddList(GoldenHash& hash, CNavigationTimeOutList& list) {
  hash.Add(static_cast<uint64_t>(list.GetCount()));
  for (void* item = list.GetHead(); item; item = list.GetNext()) {
    const auto* t = static_cast<CNavigationTimeOut*>(item);
    hash.Add(static_cast<uint64_t>(t->GetAct()) << 32 | static_cast<uint32_t>(t->GetCondition()));
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(t->GetRelativeTimeOut())));
    hash.Add(t->GetArg().c_str());
  }
}

uint64_t GoldenRun(const std::vector<NVWord>& words) {
  ScriptedAnswerer answers;  // SetTmpPML is answered "OK"
  GoldenHash hash;
  GoldenPage page(hash);
  CNavigationCmdDecoder decoder;
  CNavigationTimeOutList general;
  CNavigationTimeOutList timer;
  decoder.SetNVTimeOutList(&general);
  decoder.SetNVTMRNVTimeOutList(&timer);
  for (int n = 0; n < 16; ++n) decoder.SetGeneralParam(n, n * 7 + 1);
  decoder.SetSystemParam(12, 0x5553, false);  // a country: SetTmpPML asks
  decoder.SetSystemParam(13, 8, false);
  for (const NVWord& w : words) {
    C_NVCommand command;
    command.ConvertFromDVD(w.data());
    CNavigationCmdDecodeStat stat;
    hash.Add(static_cast<uint64_t>(decoder.DoCommand(command, &stat)));
    hash.Add(static_cast<uint64_t>(stat.IsStatusChanged()) << 40 |
             static_cast<uint64_t>(stat.GetAction()) << 32 | static_cast<uint32_t>(stat.GetArg()));
    for (int n = 0; n < 16; ++n)
      hash.Add(static_cast<uint64_t>(decoder.GetGeneralParam(n)) << 1 | (decoder.IsCounterMode(n) ? 1 : 0));
    for (int n = 0; n < 24; ++n) hash.Add(static_cast<uint64_t>(decoder.GetSystemParam(n)));
    AddList(hash, general);
    AddList(hash, timer);
  }
  return hash.Value();
}

std::vector<NVWord> SetterWords(int count) {
  std::vector<NVWord> words;
  NVCommandGenerator generator(20261215);
  while (static_cast<int>(words.size()) < count) {
    NVWord w;
    std::memcpy(w.data(), generator.Next().command.ConvertToDVD(), 8);
    words.push_back(w);
  }
  return words;
}

TEST(NavigationCmdGolden, EveryResultOfThreeSetsOfWordsIsAsRecorded) {
  EXPECT_EQ(GoldenRun(RandomWords(20261215, 20000)), 0x0E44C137F6D93105ull) << "random";
  EXPECT_EQ(GoldenRun(SystematicWords()), 0xD08944A534156F79ull) << "systematic";
  EXPECT_EQ(GoldenRun(SetterWords(20000)), 0xC29DB1DAC9188083ull) << "made by the setters";
}

}  // namespace
