// The multiplexer's result texts: see MuxResultText.h.
#include "MuxResultText.h"

namespace {

// Indexed by the code.
constexpr const char16_t* kTexts[kMuxLastCode + 1] = {
    nullptr,
    u" Can't alloc memory.",
    nullptr,
    u" command argment error.",
    u" internal error",
    u" Can't read mux list file.",
    u" Can't read navigation list file.",
    u" Can't read cell list file.",
    u" Can't open read stream file.",
    u" Input file not specified.",
    u" Can't read PCI file correctly.",
    u" Can't read DSI file correctly.",
    u" Can't read NAV file correctly.",
    u" Output file not specified.",
    u" Can't open output file. Please check the permission.",
    u" Can't write output file. Please check the permission or disk space.",
    u" Can't open out_list file. Please check the permission.",
    u" Can't write out_list file. Please check the permission or disk space.",
    u" Wrong stream type.",
    u" Wrong stream id.",
    u" Wrong timecode.",
    u" Total bitrate is too HIGH. Please reduce the stream bitrate or the number of stream.",
    u" Wrong picture rate.",
    u" Video #1 not start from 0.",
    u" Video start offset is over from video data size.",
    u" Can't convert from AIFF/AIFC to PCM.",
    u" Log file not specified.",
    u" Can't open the log file.",
    u" Can't write LOG to the log file.",
    u" Can't read the input stream.",
    u" Wrong Angle stream ID.",
    u" Wrong number of Interleaved stream.",
    u" Wrong mux_list. Mux_list format or stream ID may be wrong.",
    u" Wrong Line21 Information file.",
    u" Number of Cells is more than 255. It should be equal or less than 255",
    u" Can't read VOB file while checking PackHeader in VOB file.",
    u" PackHeader is wrong for some reason (ex. HDD is not stable).",
    u" Parameter file is not specified.",
    u" Can't open Parameter file.",
    u" Can't read Parameter file. Please check the permission.",
    u" Can't write Parameter file. Please check the permission or disk space.",
    u" Audio Gap in the previous track is larger than 1 audio frame. Please use a longer audio "
    u"stream in the previous track when you playback VOBs seamlessly.",
    u" Can't write messages to the message file.",
    u" Variable AC3-stream bitrate, DVD spec violation, Or Corrupted AC3 file",
    u" Some CELLs which do not multiplexed are left.",
    u" Multiplexer does not reach to specified video end time.",
    u" Number of frames in a VOBU is out of DVD spec. Please check MPEG video file or move CELL "
    u"boundary.",
    u" SCR is decreased from SCR of previous pack.",
    u" SCR difference is less than 146(MuxRate) from previous pack.",
    u" Audio gap is detected",
    u" Audio overlap is detected",
    u" Too many fields in one GOP",
    u" The operation has been canceled.",
    u" Can't repeat subpictures.",
    u" Can't repeat highlights.",
    u" Track is shorter than reqired PreUnit.",
    u" Highlight interval is too short.",
    u" Duration between VOBs in the multi-angle block is not same.",
    u" The VOB duration must be even number of fields.",
    u" The preceding VOB in seamless connection is too short.",
};

}  // namespace

// Turns a result code into its message by using the code directly as an index into a constant
// table, with no search and no state. The table has one slot more than the last code, so slot 0 is
// a filler and every text sits at its own number. The order of the strings is therefore part of
// the contract: inserting or removing one shifts the meaning of all codes behind it. A new text
// goes at the end, together with a higher kMuxLastCode. The returned pointer refers to a string
// literal, so it stays valid for the whole run and must not be freed.
const char16_t* GetMuxResultText(int code) {
  // The range test comes before the table access, because the code may be zero or negative and
  // would otherwise index outside the array. For example, 22 gives " Wrong picture rate.", while
  // 0, kMuxCancelled (-10000) and 60 give null without touching the table. Code 2 passes the test
  // but its slot holds null, so a caller has to check the pointer even for a code inside the
  // range.
  return code >= kMuxFirstCode && code <= kMuxLastCode ? kTexts[code] : nullptr;
}
