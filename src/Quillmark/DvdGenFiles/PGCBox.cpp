// One program chain's PGCI (see PGCBox.h).
#include "PGCBox.h"

#include <algorithm>
#include <string>

#include "ByteFields.h"
#include "File.h"
#include "GenFormat.h"
#include "LayoutLog.h"
#include "NVCommand.h"

namespace {

// The header holds the three group counts and the table's end offset. CommandPartSize and
// WriteCommands both use this constant, so the planned size and the written bytes stay equal.
constexpr int kCommandHeaderSize = 8;

// Both ends are inclusive: with a limit of 256, 300 becomes 256 and -1 becomes 0, while 256 itself
// is kept.
int Clamp(int value, int limit) { return std::clamp(value, 0, limit); }

// The unsigned 16-bit cast keeps a value with its top bit set in 0-65535. Without it a negative
// short would widen to a huge unsigned number in the log.
unsigned Be16(const unsigned char* p) { return static_cast<uint16_t>(GetShort(p)); }
unsigned Be32(const unsigned char* p) { return static_cast<uint32_t>(GetLong(p)); }

// Only the top two bits count: 0x40 gives 1 and 0xC0 gives 3. The values 0 and 2 are reported as
// reserved.
const char* FrameRate(unsigned char frameByte) {
  switch (frameByte >> 6) {
    case 1:
      return "25frames/s";
    case 3:
      return "30frames/s";
    default:
      return "tc_flag:reserved";
  }
}

// The bytes are BCD, so printing them in hexadecimal shows the decimal digits: 0x59 appears as 59.
// The mask strips the rate bits from the frame byte, so 0xD2 prints as frame 12 at 30 frames/s.
std::string TimeText(const unsigned char* time) {
  return GenFormat("%02x:%02x:%02x:%02x (%s)", time[0], time[1], time[2], time[3] & 0x3F, FrameRate(time[3]));
}

}  // namespace

C_PGCBox::C_PGCBox(int domain, int applicationType, int displayMode)
    : C_PGCBox(0, domain, applicationType, displayMode) {}

C_PGCBox::C_PGCBox(int index, int domain, int applicationType, int displayMode)
    : mDomain(domain), mApplicationType(applicationType), mDisplayMode(displayMode), mIndex(index) {}

C_PGCBox::~C_PGCBox() = default;

// Without commands the header is left out as well, matching the early return of WriteCommands.
// Three commands take 8 + 24 = 32 bytes.
int C_PGCBox::CommandPartSize() const {
  const int commands = mCommandCounts[0];
  return commands > 0 ? kCommandHeaderSize + 8 * commands : 0;
}

// Integer division rounds up to an even count: 5 programs give 6 bytes, 4 give 4 and 0 gives 0.
int C_PGCBox::ProgramMapSize() const { return (mPrograms + 1) / 2 * 2; }

// This must equal the total that Write returns on success. With 3 commands, 5 programs and 2 cells
// it is 236 + 32 + 6 + 56 = 330.
int C_PGCBox::GetSize() const {
  return kGeneralInfoSize + CommandPartSize() + ProgramMapSize() +
         (kCellPlaybackSize + kCellPositionSize) * mCells;
}

// Write does not call this, so it has to run after the last change of either count, or PGC_GI
// keeps the old numbers. It also replaces an entry cell set earlier for program 0.
void C_PGCBox::SetCounts() {
  mGeneralInfo[0] = 0;
  mGeneralInfo[1] = 0;
  mGeneralInfo[kPrograms] = static_cast<unsigned char>(mPrograms & 0x7F);
  mGeneralInfo[kCells] = static_cast<unsigned char>(mCells);
  mProgramMap[0] = 1;
}

// Offsets count from the start of PGC_GI, and an absent part gets 0. With 3 commands, 5 programs
// and 2 cells they are 236, 268, 274 and 322. The order here must follow the order in which Write
// emits the parts. A full box puts the last offset at 7668, which fits the signed 16-bit cast.
void C_PGCBox::SetStartAddresses() {
  const int commands = mCommandCounts[0];
  const int afterCommands = kGeneralInfoSize + CommandPartSize();
  SetShort(mGeneralInfo + kCommandTableSa, static_cast<int16_t>(commands > 0 ? kGeneralInfoSize : 0));
  SetShort(mGeneralInfo + kProgramMapSa, static_cast<int16_t>(mPrograms > 0 ? afterCommands : 0));
  const int cellPlayback = afterCommands + ProgramMapSize();
  SetShort(mGeneralInfo + kCellPlaybackSa, static_cast<int16_t>(mCells > 0 ? cellPlayback : 0));
  SetShort(mGeneralInfo + kCellPositionSa,
           static_cast<int16_t>(mCells > 0 ? cellPlayback + kCellPlaybackSize * mCells : 0));
}

// The category lives in the search pointer, outside the PGCI images, so Write does not emit it.
void C_PGCBox::SetCategory(uint32_t category) { SetLong(mSearchPointer, static_cast<int32_t>(category)); }

uint32_t C_PGCBox::GetCategory() const { return Be32(mSearchPointer); }

void C_PGCBox::SetProgramCount(int count) { mPrograms = Clamp(count, kMaxPrograms); }

void C_PGCBox::SetCellCount(int count) { mCells = Clamp(count, kMaxCells); }

void C_PGCBox::SetPlaybackTime(const unsigned char time[4]) {
  std::copy(time, time + 4, mGeneralInfo + kPlaybackTime);
}

void C_PGCBox::SetUopCtl(uint32_t flags) { SetLong(mGeneralInfo + kUopCtl, static_cast<int32_t>(flags)); }

void C_PGCBox::SetAudioControl(int stream, uint16_t word) {
  // Stream 7 ends at byte 27, directly before the sub-picture words at 28. A higher index would
  // overwrite those, so it is ignored.
  if (stream >= 0 && stream < 8)
    SetShort(mGeneralInfo + kAudioControl + 2 * stream, static_cast<int16_t>(word));
}

void C_PGCBox::SetSubpictureControl(int stream, uint32_t word) {
  // Stream 31 fills bytes 152-155, the last ones before the link numbers at 156.
  if (stream >= 0 && stream < 32) {
    SetLong(mGeneralInfo + kSubpictureControl + 4 * stream, static_cast<int32_t>(word));
  }
}

void C_PGCBox::SetLinks(int next, int previous, int goUp) {
  SetShort(mGeneralInfo + kNextPgcn, static_cast<int16_t>(next));
  SetShort(mGeneralInfo + kPrevPgcn, static_cast<int16_t>(previous));
  SetShort(mGeneralInfo + kGoUpPgcn, static_cast<int16_t>(goUp));
}

void C_PGCBox::SetPlaybackMode(int mode) { mGeneralInfo[kPlaybackMode] = static_cast<unsigned char>(mode); }

void C_PGCBox::SetStillTime(int seconds) { mGeneralInfo[kStillTime] = static_cast<unsigned char>(seconds); }

void C_PGCBox::SetColor(int index, int y, int cr, int cb) {
  // Entry 15 ends at byte 227, and the start addresses follow at 228, so an index outside 0-15 is
  // dropped.
  if (index < 0 || index >= 16) return;
  // Byte 0 of the four-byte entry is left as it was; the three components take bytes 1 to 3.
  unsigned char* entry = mGeneralInfo + kColors + 4 * index;
  entry[1] = static_cast<unsigned char>(y);
  entry[2] = static_cast<unsigned char>(cr);
  entry[3] = static_cast<unsigned char>(cb);
}

// Slots run through all three groups without a gap. With 2 pre and 1 post command, the first cell
// command belongs in slot 3. Filling a slot does not change the counts, which SetCommandCounts
// sets separately.
void C_PGCBox::SetCommand(int slot, const unsigned char bytes[8]) {
  if (slot >= 0 && slot < kMaxCommands) std::copy(bytes, bytes + 8, m_command[slot]);
}

int C_PGCBox::SetCommandCounts(int pre, int post, int cell) {
  // The room is shared by the three groups, so their sum is tested. A refusal happens before any
  // assignment and leaves the previous counts in force.
  if (pre < 0 || post < 0 || cell < 0 || pre + post + cell > kMaxCommands) return -1;
  // Element 0 is the total that sizes the table; the group loop in WriteCommands relies on pre,
  // post and cell following in this order.
  mCommandCounts[0] = pre + post + cell;
  mCommandCounts[1] = pre;
  mCommandCounts[2] = post;
  mCommandCounts[3] = cell;
  return 0;
}

void C_PGCBox::SetProgramEntryCell(int program, int cell) {
  // The limit is the box's room, not the current program count, so entries may be set before the
  // count. Only the first mPrograms entries are written.
  if (program >= 0 && program < kMaxPrograms) mProgramMap[program] = static_cast<unsigned char>(cell);
}

void C_PGCBox::SetCellPlayback(int cell, uint32_t category, const unsigned char time[4],
                               uint32_t firstVobuStart, uint32_t firstIlvuEnd, uint32_t lastVobuStart,
                               uint32_t lastVobuEnd) {
  if (cell < 0 || cell >= kMaxCells) return;
  // The 24 bytes are the category at 0, the time at 4 and four 32-bit addresses at 8, 12, 16 and
  // 20. The log line in WriteCellPlayback reads the same offsets, so change both together.
  unsigned char* entry = mCellPlayback[cell];
  SetLong(entry, static_cast<int32_t>(category));
  std::copy(time, time + 4, entry + 4);
  SetLong(entry + 8, static_cast<int32_t>(firstVobuStart));
  SetLong(entry + 12, static_cast<int32_t>(firstIlvuEnd));
  SetLong(entry + 16, static_cast<int32_t>(lastVobuStart));
  SetLong(entry + 20, static_cast<int32_t>(lastVobuEnd));
}

void C_PGCBox::SetCellPosition(int cell, int vobId, int cellId) {
  if (cell < 0 || cell >= kMaxCells) return;
  // The VOB number takes bytes 0-1, byte 2 stays zero and the cell number is byte 3, which makes
  // up the 4 bytes of kCellPositionSize.
  SetShort(mCellPositions[cell], static_cast<int16_t>(vobId));
  mCellPositions[cell][2] = 0;
  mCellPositions[cell][3] = static_cast<unsigned char>(cellId);
}

// The writers use the name only in their log lines; it adds nothing to the PGCI bytes.
void C_PGCBox::SetCellName(int cell, const MString& name) {
  if (cell >= 0 && cell < kMaxCells) mCellNames[cell] = name;
}

// The values are read back from the byte image rather than from the members, so the log shows what
// the PGCI holds. Write calls this after the start addresses are set.
void C_PGCBox::DumpGeneralInfo() {
  CLayoutLog* log = GetLayoutLog();
  if (!log) return;
  const unsigned char* gi = mGeneralInfo;
  WriteLayoutLog(log, GenFormat("  -- PGC General Information: size=%d\n", kGeneralInfoSize));
  WriteLayoutLog(log, GenFormat("     PG_Ns: %d, C_Ns: %d, PGC_PB_TM: %s\n", gi[kPrograms], gi[kCells],
                                TimeText(gi + kPlaybackTime).c_str()));
  WriteLayoutLog(log, GenFormat("     PGC_UOP_CTL: 0x%08x\n", Be32(gi + kUopCtl)));
  std::string audio;
  for (int i = 0; i < 8; ++i) audio += GenFormat(" %04x", Be16(gi + kAudioControl + 2 * i));
  WriteLayoutLog(log, "     PGC_AST_CTLT:" + audio + "\n");
  // Four rows of eight words cover the 32 streams. The labels count from 1, so row 1 prints words
  // 8-15 as #09-#16.
  for (int row = 0; row < 4; ++row) {
    std::string words;
    for (int i = 0; i < 8; ++i)
      words += GenFormat(" %08x", Be32(gi + kSubpictureControl + 4 * (8 * row + i)));
    WriteLayoutLog(log,
                   GenFormat("     PGC_SPST_CTLT #%02d-#%02d:", 8 * row + 1, 8 * row + 8) + words + "\n");
  }
  WriteLayoutLog(log, GenFormat("     Next: %u, Prev: %u, GoUp: %u\n", Be16(gi + kNextPgcn),
                                Be16(gi + kPrevPgcn), Be16(gi + kGoUpPgcn)));
  WriteLayoutLog(log, GenFormat("     PG Playback Mode: 0x%02x, PGC Still Time: %d\n", gi[kPlaybackMode],
                                gi[kStillTime]));
  std::string streams;
  // The words are big-endian, so 0x80 in the first byte is bit 31: a word of 0x80000000 is listed
  // as ON.
  for (int i = 0; i < 32; ++i) streams += (gi[kSubpictureControl + 4 * i] & 0x80) ? " ON" : " OFF";
  WriteLayoutLog(log, "     Sub-picture streams:" + streams + "\n");
  for (int i = 0; i < 16; ++i) {
    const unsigned char* color = gi + kColors + 4 * i;
    WriteLayoutLog(log,
                   GenFormat("     Color %2d: Y=%3d, Cr=%3d, Cb=%3d\n", i, color[1], color[2], color[3]));
  }
  WriteLayoutLog(log, GenFormat("     PGC_CMDT_SA: %u, PGC_PGMAP_SA: %u, C_PBIT_SA: %u, C_POSIT_SA: %u\n",
                                Be16(gi + kCommandTableSa), Be16(gi + kProgramMapSa),
                                Be16(gi + kCellPlaybackSa), Be16(gi + kCellPositionSa)));
}

int C_PGCBox::WriteCommands(MFile& file) {
  CLayoutLog* log = GetLayoutLog();
  const int commands = mCommandCounts[0];
  WriteLayoutLog(log, GenFormat("  -- PGC Comand Table: num=%d\n", commands));
  // Nothing is written here, not even a header, in step with CommandPartSize and the zero start
  // address.
  if (commands == 0) return 0;
  SetShort(m_pgcNVCmdTab, static_cast<int16_t>(mCommandCounts[1]));
  SetShort(m_pgcNVCmdTab + 2, static_cast<int16_t>(mCommandCounts[2]));
  SetShort(m_pgcNVCmdTab + 4, static_cast<int16_t>(mCommandCounts[3]));
  // This is the offset of the table's last byte, counted from its own start: 3 commands occupy 32
  // bytes, so the value is 31.
  SetShort(m_pgcNVCmdTab + 6, static_cast<int16_t>(8 * commands + 7));
  // Decoding the commands to text serves the log alone, so it is skipped without one; the bytes
  // written are the same either way.
  if (log) {
    static const char* const kGroups[] = {"     -- Pre Command: num=%d \n", "     -- Post Command: num=%d \n",
                                          "     -- Cell Command: num=%d \n"};
    int line = 0;
    for (int group = 0; group < 3; ++group) {
      WriteLayoutLog(log, GenFormat(kGroups[group], mCommandCounts[group + 1]));
      for (int i = 0; i < mCommandCounts[group + 1]; ++i, ++line) {
        const unsigned char* c = m_command[line];
        C_NVCommand command;
        command.ConvertFromDVD(c);
        MString text;
        command.ConvertToStr(text);
        WriteLayoutLog(
            log, GenFormat("        Line %03d: %02x%02x %02x%02x %02x%02x %02x%02x (%s)\n", line + 1, c[0],
                           c[1], c[2], c[3], c[4], c[5], c[6], c[7], text.ToUtf8().c_str()));
      }
    }
  }
  int32_t status = file.FWrite(reinterpret_cast<const char*>(m_pgcNVCmdTab), kCommandHeaderSize);
  if (status != kCommandHeaderSize) {
    WriteLayoutLog(log, GenFormat("Write (m_pgcNVCmdTab) failed. (PGC_CMDTI, st=%d)\n", status));
    // A short write has a non-negative status, which the caller would take for a byte count, so it
    // is turned into -1. A negative status is passed on unchanged.
    return status < 0 ? status : -1;
  }
  // The rows of m_command lie back to back, so one write covers the used slots of all three
  // groups.
  status = file.FWrite(reinterpret_cast<const char*>(m_command), 8 * commands);
  if (status != 8 * commands) {
    WriteLayoutLog(log, GenFormat("Write (m_command) failed. (PGC_CMDTI, st=%d)\n", status));
    return status < 0 ? status : -1;
  }
  return kCommandHeaderSize + status;
}

int C_PGCBox::WriteProgramMap(MFile& file) {
  CLayoutLog* log = GetLayoutLog();
  WriteLayoutLog(log, GenFormat("  -- PGC_PGMAP: num=%d\n", mPrograms));
  if (mPrograms == 0) return 0;
  const int size = ProgramMapSize();
  // The pad byte of an odd count is 0 whatever the map held there.
  unsigned char map[kMaxPrograms] = {};
  // Only the counted entries are copied. With 5 programs, 6 bytes go out and the sixth is 0, even
  // if a larger count had filled it before.
  std::copy(mProgramMap, mProgramMap + mPrograms, map);
  const int32_t status = file.FWrite(reinterpret_cast<const char*>(map), size);
  if (status != size) {
    GenError(GenFormat("Write failed. (%s:PGMAP, st=%d)\n", mName.ToUtf8().c_str(), status));
    return status < 0 ? status : -1;
  }
  WriteLayoutLog(log, "     Cell number\n");
  for (int i = 0; i < mPrograms; ++i) WriteLayoutLog(log, GenFormat("     %d\n", map[i]));
  return status;
}

int C_PGCBox::WriteCellPlayback(MFile& file) {
  CLayoutLog* log = GetLayoutLog();
  WriteLayoutLog(log, GenFormat("  -- C_PBIT: num=%d\n", mCells));
  if (mCells == 0) return 0;
  const int size = kCellPlaybackSize * mCells;
  // The entries are contiguous, so the first mCells go out in one write, and the list is logged
  // only once that succeeded.
  const int32_t status = file.FWrite(reinterpret_cast<const char*>(mCellPlayback), size);
  if (status != size) {
    GenError(GenFormat("Write failed. (%s:C_PBI, st=%d)\n", mName.ToUtf8().c_str(), status));
    return status < 0 ? status : -1;
  }
  for (int i = 0; i < mCells; ++i) {
    const unsigned char* e = mCellPlayback[i];
    WriteLayoutLog(log, GenFormat("     %3d  C_CAT: 0x%08x  C_PBTM: %s  %8u %8u %8u %8u  [%s]\n", i + 1,
                                  Be32(e), TimeText(e + 4).c_str(), Be32(e + 8), Be32(e + 12), Be32(e + 16),
                                  Be32(e + 20), mCellNames[i].ToUtf8().c_str()));
  }
  return status;
}

int C_PGCBox::WriteCellPositions(MFile& file) {
  CLayoutLog* log = GetLayoutLog();
  WriteLayoutLog(log, GenFormat("  -- C_POSIT: num=%d\n", mCells));
  if (mCells == 0) return 0;
  const int size = kCellPositionSize * mCells;
  const int32_t status = file.FWrite(reinterpret_cast<const char*>(mCellPositions), size);
  if (status != size) {
    GenError(GenFormat("Write failed. (%s:C_POSIT, st=%d)\n", mName.ToUtf8().c_str(), status));
    return status < 0 ? status : -1;
  }
  for (int i = 0; i < mCells; ++i) {
    // Cells are stored from 0 but logged from 1, followed by the VOB number from bytes 0-1 and the
    // cell number from byte 3.
    WriteLayoutLog(log, GenFormat("     %3d    %5u       %3d     [%s]\n", i + 1, Be16(mCellPositions[i]),
                                  mCellPositions[i][3], mCellNames[i].ToUtf8().c_str()));
  }
  return status;
}

int C_PGCBox::Write(MFile& file) {
  WriteLayoutLog(GetLayoutLog(),
                 GenFormat("PGCI %d [%s]: size=%d\n", mIndex, mName.ToUtf8().c_str(), GetSize()));
  // This must come before the write below, since the addresses are bytes 228-235 of the block
  // being written. The counts in bytes 2 and 3 go out as SetCounts last left them.
  SetStartAddresses();
  const int32_t status = file.FWrite(reinterpret_cast<const char*>(mGeneralInfo), kGeneralInfoSize);
  if (status != kGeneralInfoSize) {
    GenError(GenFormat("Write failed. (%s:PGC_GI, st=%d)", mName.ToUtf8().c_str(), status));
    return status < 0 ? status : -1;
  }
  DumpGeneralInfo();
  int total = status;
  // The list order is the order on disc and must match SetStartAddresses. Each part returns its
  // byte count, 0 when empty, or a negative status.
  for (int (C_PGCBox::*part)(MFile&) : {&C_PGCBox::WriteCommands, &C_PGCBox::WriteProgramMap,
                                        &C_PGCBox::WriteCellPlayback, &C_PGCBox::WriteCellPositions}) {
    const int written = (this->*part)(file);
    // The first failure ends the chain; bytes written before it stay in the file.
    if (written < 0) return written;
    total += written;
  }
  // For 3 commands, 5 programs and 2 cells the sum is 236 + 32 + 6 + 48 + 8 = 330, the same as
  // GetSize.
  return total;
}
