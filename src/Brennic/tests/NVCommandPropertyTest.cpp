// Property tests: commands built through the setters decode and re-encode to
// the same bytes; every 8-byte word (systematic and random) comes back whole
// from ConvertFromDVD and ConvertToDVD and from its text, to the same bytes
// and the same text.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "NVCommand.h"
#include "NVCommandGenerator.h"

namespace {

using Bytes = std::array<uint8_t, 8>;

Bytes EncodedBytes(C_NVCommand& c) {
  Bytes b;
  std::memcpy(b.data(), c.ConvertToDVD(), 8);
  return b;
}

std::string Hex(const Bytes& b) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t v : b) {
    s += digits[v >> 4];
    s += digits[v & 15];
    s += ' ';
  }
  return s;
}

constexpr int kCommands = 20000;

// Bytes are compared as bytes and written out only for a failure: the
// walks below check hundreds of thousands of words.
TEST(NVCommandProperty, BytesDecodeAndReencodeToTheSameBytes) {
  NVCommandGenerator generator(20240601);
  for (int n = 0; n < kCommands; ++n) {
    GeneratedCommand g = generator.Next();
    const Bytes first = EncodedBytes(g.command);
    C_NVCommand decoded;
    decoded.ConvertFromDVD(first.data());
    const Bytes second = EncodedBytes(decoded);
    ASSERT_TRUE(first == second) << Hex(first) << "became " << Hex(second) << "(command " << n << ": "
                                 << g.command.ConvertToStr().ToUtf8() << ")";
  }
}

// The text of a command reads back, with success, to the same 8 bytes and
// the same text; what() names the command in a failure.
template <typename What>
void ExpectTextReadsBack(C_NVCommand& c, What what) {
  const MString text = c.ConvertToStr();
  C_NVCommand read;
  ASSERT_EQ(0, read.ConvertFromStr(text)) << what() << ": " << text.ToUtf8();
  const MString again = read.ConvertToStr();
  EXPECT_TRUE(text == again) << what() << ": " << text.ToUtf8() << " read back as " << again.ToUtf8();
  const Bytes bytes = EncodedBytes(c);
  const Bytes readBytes = EncodedBytes(read);
  ASSERT_TRUE(bytes == readBytes) << what() << ": " << text.ToUtf8() << " read back as " << Hex(readBytes);
}

TEST(NVCommandProperty, TextReadsBackToTheSameBytesAndText) {
  NVCommandGenerator generator(77);
  int checked = 0;
  for (int n = 0; n < kCommands; ++n) {
    GeneratedCommand g = generator.Next();
    const Bytes bytes = EncodedBytes(g.command);
    C_NVCommand decoded;
    decoded.ConvertFromDVD(bytes.data());
    if (!decoded.IsUnderstood()) continue;
    ++checked;
    ExpectTextReadsBack(decoded, [n] { return "command " + std::to_string(n); });
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(checked, kCommands / 2);  // the undefined forms stay the exception
}

// Every 8-byte word, defined or not, comes back whole from its bytes and
// from its text (an undefined word as the same undefined word).
void CheckWords(const std::vector<NVWord>& words, int* understood) {
  for (const NVWord& w : words) {
    C_NVCommand c;
    c.ConvertFromDVD(w.data());
    const Bytes original{w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]};
    const Bytes encoded = EncodedBytes(c);
    ASSERT_TRUE(original == encoded) << Hex(original) << "became " << Hex(encoded);
    if (c.IsUnderstood()) ++*understood;
    ExpectTextReadsBack(c, [&original] { return Hex(original); });
    if (testing::Test::HasFatalFailure()) return;
  }
}

TEST(NVCommandProperty, SystematicWordsComeBackWholeFromBytesAndText) {
  int understood = 0;
  CheckWords(SystematicWords(), &understood);
  EXPECT_GT(understood, 40000);
}

TEST(NVCommandProperty, RandomWordsComeBackWholeFromBytesAndText) {
  int understood = 0;
  CheckWords(RandomWords(4711, 200000), &understood);
  EXPECT_GT(understood, 2000);
}

}  // namespace
