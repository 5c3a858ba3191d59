// Property tests over random valid commands built through the setters: the
// 8-byte form decodes and re-encodes to the same bytes, and the text form of
// every command whose text can read back does so to the same bytes and the
// same text.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "NVCommand.h"
#include "NVCommandGenerator.h"

namespace {

using Bytes = std::array<uint8_t, 8>;

Bytes Encode(C_NVCommand& c) {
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

TEST(NVCommandProperty, BytesDecodeAndReencodeToTheSameBytes) {
  NVCommandGenerator generator(20240601);
  for (int n = 0; n < kCommands; ++n) {
    GeneratedCommand g = generator.Next();
    const Bytes first = Encode(g.command);
    C_NVCommand decoded;
    decoded.ConvertFromDVD(first.data());
    const Bytes second = Encode(decoded);
    ASSERT_EQ(Hex(first), Hex(second)) << "command " << n << ": " << g.command.ConvertToStr().ToUtf8();
  }
}

TEST(NVCommandProperty, TextReadsBackToTheSameBytesAndText) {
  NVCommandGenerator generator(77);
  int checked = 0;
  for (int n = 0; n < kCommands; ++n) {
    GeneratedCommand g = generator.Next();
    if (!g.textReadsBack) continue;
    ++checked;
    const MString text = g.command.ConvertToStr();
    C_NVCommand read;
    ASSERT_EQ(0, read.ConvertFromStr(text)) << text.ToUtf8();
    EXPECT_EQ(text.ToUtf8(), read.ConvertToStr().ToUtf8());
    ASSERT_EQ(Hex(Encode(g.command)), Hex(Encode(read))) << "command " << n << ": " << text.ToUtf8();
  }
  EXPECT_GT(checked, kCommands / 2);  // the exclusions stay the exception
}

}  // namespace
