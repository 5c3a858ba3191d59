// Tests of the DivX stream's marker packs: the layouts with and without a
// PTS and with the P-STD extension, and the step of its mux start.
#include <gtest/gtest.h>

#include <string>

#include "DivxStream.h"

namespace {

TEST(DivxPacks, MarkerLayouts) {
  struct Case {
    const char* what;
    bool pts;
    bool pstd;
    int32_t marker;  // offset of "DIVX1.0#"
  };
  for (const Case& c : {Case{"with PTS", true, false, 29}, Case{"without PTS", false, false, 24},
                        Case{"with P-STD", true, true, 32}}) {
    DivxStream stream(1);
    ASSERT_EQ(stream.Reset(), 0);
    stream.SetNextTime(45000.7);
    stream.SetPstdFlag(c.pstd);
    ASSERT_EQ(stream.MakePack(100, c.pts), 0) << c.what;
    const uint8_t* pack = stream.GetPack();
    const std::string header(reinterpret_cast<const char*>(pack + 14), 9);
    const std::string expected =
        c.pts
            ? std::string(c.pstd ? "\0\0\x01\xBD\x07\xEC\x81\x81\x08" : "\0\0\x01\xBD\x07\xEC\x81\x80\x05", 9)
            : std::string("\0\0\x01\xBD\x07\xEC\x81\x00\x00", 9);
    EXPECT_EQ(header, expected) << c.what;
    if (c.pts) {
      // PTS 45000: 0010 prefix, then the 33 bits with their markers.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(pack + 23), 5),
                std::string("\x21\x00\x03\x5F\x91", 5))
          << c.what;
    }
    if (c.pstd) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(pack + 28), 3), "\x1E\x60\x3A");
    }
    EXPECT_EQ(pack[c.marker - 1], 0xFF) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pack + c.marker), 8), "DIVX1.0#") << c.what;
    for (int32_t i = c.marker + 8; i < 2048; ++i) ASSERT_EQ(pack[i], 0) << c.what << " " << i;
    EXPECT_FALSE(stream.GetPstdFlag());
  }
}

TEST(DivxPacks, OnePackEveryOffsetStep) {
  DivxStream stream(1);
  EXPECT_EQ(stream.SetFile(u"/no/such/file", 0, 10), 0);
  stream.SetDivxNumber(15);
  EXPECT_EQ(stream.GetMuxStart(), 0);
  for (int32_t step = 1; step <= 3; ++step) {
    stream.ApplyMuxStartOffset();
    EXPECT_EQ(stream.GetMuxStart(), 15 * step);
  }
}

}  // namespace
