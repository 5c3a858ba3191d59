// The DVD-R writer: records a finished disc image of 2048-byte sectors on
// a blank disc in a SCSI DVD-R or DVD-RW recorder in one pass and closes
// the disc. It identifies the recorder's family (the drive version), reads
// the blank disc's capacity, sets the write parameters (optionally a test
// write), prepares the disc for the image (physical format information or
// a track reservation), streams the image with two alternating 2 MiB
// overlapped reads while 64 KiB pieces go to the recorder, switches the
// recorder's copy-management state around the DVD-Video files where the
// build asks for it, and finally closes the disc. With TORVAN_PREMASTER_LOG
// set it traces every decision to "premaster.log" in the output folder.
// Waits read the build steps' clock. One write runs at a time.
#pragma once

#include <cstdint>

class MDumpToMediaArg;

// The whole operation: 0 when the image was written and the disc closed,
// -1 otherwise (after the messages saying why).
int WriteDiscImageToDvdr(MDumpToMediaArg& arg);

namespace dvdrwriter {

constexpr int32_t kInquirySize = 56;
constexpr int32_t kParameterListSize = 68;
constexpr int32_t kPhysicalFormatListSize = 24;
constexpr int32_t kSwitchListSize = 8;
// How long a version-302 recorder may go on reporting a long write in
// progress for one piece before the write is given up.
constexpr int32_t kLongWriteLimitSeconds = 600;

// The drive version of the recorder the INQUIRY data describes (0, 1,
// 201, 301 or 302); -1 for a recorder that is not supported.
int32_t IdentifyDvdrDrive(const uint8_t inquiry[kInquirySize]);
// The MODE SELECT(10) parameter list of a drive version.
void BuildWriteParameters(uint8_t list[kParameterListSize], int32_t version, bool testWrite);
// The SEND DVD STRUCTURE format 0 list from the 18 first bytes of the
// physical format information read from the disc and the image's size.
void BuildPhysicalFormat(uint8_t list[kPhysicalFormatListSize], const uint8_t info[18], int64_t imageBytes);
// The copy-management switch list (on or off).
void BuildSwitchList(uint8_t list[kSwitchListSize], bool on);

}  // namespace dvdrwriter
