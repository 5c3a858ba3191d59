// The header of the 8-byte form read back by libdvdread's bit reader: for
// random valid commands, the fields that every DVD reader takes from bytes
// 0 and 1 (command type, direct flag, set operation, compare-immediate flag,
// compare operator, code) must be the record's.
#include <gtest/gtest.h>

#include <cstdint>

extern "C" {
#include <dvdread/bitreader.h>
}

#include "NVCommand.h"
#include "NVCommandGenerator.h"

namespace {

TEST(NVCommandInterop, DvdreadReadsTheHeaderFieldsWeWrite) {
  NVCommandGenerator generator(4242);
  for (int n = 0; n < 20000; ++n) {
    GeneratedCommand g = generator.Next();
    const uint8_t* bytes = g.command.ConvertToDVD();
    const _S_NV_Command& r = g.command;
    getbits_state_t state;
    ASSERT_TRUE(dvdread_getbits_init(&state, bytes));
    const uint32_t type = dvdread_getbits(&state, 3);
    const uint32_t direct = dvdread_getbits(&state, 1);
    const uint32_t setOp = dvdread_getbits(&state, 4);
    const uint32_t cmpImm = dvdread_getbits(&state, 1);
    const uint32_t cmpOp = dvdread_getbits(&state, 3);
    const uint32_t code = dvdread_getbits(&state, 4);
    const std::string text = g.command.ConvertToStr().ToUtf8();
    if (r.cmdID == CMD_NOP) {  // a NOP is eight zero bytes
      EXPECT_EQ(0u, type | direct | setOp | cmpImm | cmpOp | code) << text;
      continue;
    }
    EXPECT_EQ(r.cmdType, type) << text;
    EXPECT_EQ(r.direct, direct) << text;
    EXPECT_EQ(r.setOp, setOp) << text;
    EXPECT_EQ(r.cmpImm, cmpImm) << text;
    EXPECT_EQ(r.cmpOp, cmpOp) << text;
    EXPECT_EQ(r.code, code) << text;
    // The rest of the command sits in the six bytes after the header.
    uint64_t rest = 0;
    for (int k = 0; k < 3; ++k) rest = (rest << 16) | dvdread_getbits(&state, 16);
    uint64_t expected = 0;
    for (int k = 2; k < 8; ++k) expected = (expected << 8) | bytes[k];
    EXPECT_EQ(expected, rest) << text;
  }
}

}  // namespace
