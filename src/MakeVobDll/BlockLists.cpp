// The block lists: see BlockLists.h.
#include "BlockLists.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "InfoLine.h"
#include "MakeVobText.h"
#include "Pci.h"

namespace makevob {
namespace {

// Cuts the lists of a whole VOB down to one block. Each writer reads the source into lines, stops
// at the first empty one, passes over comments and lines whose fields do not fit, and writes the
// rest with their times recalculated for the block. Times become frame counts for the arithmetic
// and turn back into text on output. The nav writer also changes the PCI files its lines name, so
// it has an effect beyond its target list.
bool IsNumber(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtol(text.c_str(), &end, 10);
  // The whole text must be consumed, so "12x" is refused; strtol itself lets leading blanks and a
  // sign pass.
  return end && *end == '\0';
}

std::string Upper(std::string word) {
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word;
}

// Mux list stream types: "V" 1 ... "DV" 8; 0 for others.
int MuxTypeOfWord(const std::string& word) {
  static const char* const kWords[] = {"V", "S", "MN", "SL", "ST", "A", "SP", "DV"};
  const std::string upper = Upper(word);
  for (int i = 0; i < 8; ++i) {
    // The type is the word's place in the table plus one, so the order of kWords matters.
    if (upper == kWords[i]) return i + 1;
  }
  return 0;
}

void Report(const char16_t* format, const std::string& path) {
  MString text;
  text.Format(format, FromAnsi(path));
  ShowMakeVobError(text.c_str());
}

// Closes the file on the early returns. The success paths release the pointer and call fclose
// themselves, because a deleter cannot report a failed close.
struct Closer {
  void operator()(std::FILE* file) const {
    if (file) std::fclose(file);
  }
};
using File = std::unique_ptr<std::FILE, Closer>;

bool Put(std::FILE* file, const std::string& text) {
  // Flushing after each piece makes a write error show at the line that caused it.
  return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Whether the line ends the reading: an empty line (only its line end).
bool EndsReading(const std::string& raw) { return Chomp(raw).empty(); }

}  // namespace

int WriteBlockMuxList(const std::string& source, const std::string& target, int blockStart, int blockEnd,
                      int frameType) {
  std::vector<std::string> lines;
  // The source is read before the target is opened, so an unreadable source leaves an existing
  // target untouched.
  if (!ReadLines(source, lines)) {
    Report(u"Cannot Open Mux_list File : %s", source);
    return 9;
  }
  File out(std::fopen(target.c_str(), "wb"));
  if (!out) {
    Report(u"Cannot Create Temp Mux_list File : %s", target);
    return 9;
  }
  for (const std::string& raw : lines) {
    if (EndsReading(raw)) break;
    // raw[0] exists here: an empty line has already ended the loop.
    if (raw[0] == '#') continue;
    const std::vector<TextField> f = SplitFields(Chomp(raw));
    if (f.size() < 2 || f[0].quoted || !IsNumber(f[1].text)) continue;
    const int type = MuxTypeOfWord(f[0].text);
    if (type == 0) continue;
    if (type == 8) {
      // DV lines are copied as they stand, with their own line end and no change of times.
      if (!Put(out.get(), raw)) {
        Report(u"fail to write out_list file (1) : %s", target);
        return 43;
      }
      continue;
    }
    // type, number, VOB start, "file", W1 W2 W3 W4, "name", trailing fields.
    if (f.size() < 9 || !f[3].quoted || !f[8].quoted) continue;
    int vobStart = FramesOfTimecode(f[2].text, frameType);
    int in = FramesOfTimecode(f[6].text, frameType);
    int outPoint = FramesOfTimecode(f[7].text, frameType);
    // FramesOfTimecode gives -1 for text it refuses, and such a line is dropped.
    if (vobStart < 0 || in < 0 || outPoint < 0) continue;
    // The frame on the VOB's time line at which the entry ends.
    const int until = vobStart + (outPoint - in);
    std::string trailing;
    if (type == 6) {
      // Audio is kept when it overlaps the block; an entry that only touches a boundary is kept
      // too.
      if (until < blockStart || vobStart > blockEnd) continue;
      // The end must be cut before in and vobStart change below. With block 100 to 200, VOB start
      // 50, in 10 and out 210, until is 250, so out becomes 10 + 150 = 160; then in becomes 60 and
      // the start 0, leaving 100 frames.
      if (until > blockEnd) outPoint = in + (blockEnd - vobStart);
      if (vobStart <= blockStart) {
        in += blockStart - vobStart;
        vobStart = 0;
      } else {
        vobStart -= blockStart;
      }
      // Fields 9 to 15 are written only if all seven are numbers and the first three are at least
      // 1; otherwise the line ends after the name.
      bool numbers = f.size() >= 16;
      for (size_t i = 9; numbers && i < 16; ++i) numbers = IsNumber(f[i].text);
      if (numbers && std::atoi(f[9].text.c_str()) >= 1 && std::atoi(f[10].text.c_str()) >= 1 &&
          std::atoi(f[11].text.c_str()) >= 1) {
        // Appended in two steps: GCC 12 at -O3 reads `" " + std::to_string(...)`
        // inlined into a larger unit as an overlapping copy (-Wrestrict).
        for (size_t i = 9; i < 16; ++i) {
          trailing += ' ';
          trailing += std::to_string(std::atoi(f[i].text.c_str()));
        }
      }
    } else if (type == 7) {
      // An SP entry belongs to the block in which it starts. Only its start moves; the in and out
      // points stay as they are.
      if (vobStart < blockStart || vobStart >= blockEnd) continue;
      vobStart -= blockStart;
      trailing = " " + std::to_string(f.size() > 9 ? std::atoi(f[9].text.c_str()) : 0);
    } else {
      // The old in point is kept because both ends count from it: with block 100 to 200, in 10 and
      // out 500, the entry becomes 110 to 210.
      const int oldIn = in;
      in = blockStart + oldIn;
      outPoint = std::min(outPoint, blockEnd + oldIn);
      if (type == 1) {
        // Missing trailing fields of a V line are filled with 0, "-" and "-".
        trailing = " " + (f.size() > 9 ? f[9].text : std::string("0")) + " " +
                   Quoted(f.size() > 10 ? f[10].text : "-") + " " + Quoted(f.size() > 11 ? f[11].text : "-");
      }
    }
    // No blank stands before trailing, as each branch that fills it puts one in front.
    const std::string line = f[0].text + " " + f[1].text + " " + TimecodeText(vobStart, frameType) + " " +
                             Quoted(f[3].text) + " " + f[4].text + " " + f[5].text + " " +
                             TimecodeText(in, frameType) + " " + TimecodeText(outPoint, frameType) + " " +
                             Quoted(f[8].text) + trailing + "\n";
    if (!Put(out.get(), line)) {
      Report(u"fail to write out_list file : %s", target);
      return 43;
    }
  }
  // release() gives up ownership first, so Closer does not close the file a second time.
  if (std::fclose(out.release()) != 0) {
    Report(u"fail to write out_list file : %s", target);
    return 43;
  }
  return 0;
}

int WriteBlockCellList(const std::string& source, const std::string& target, int blockStart, int blockEnd,
                       int frameType) {
  File out(std::fopen(target.c_str(), "wb"));
  if (!out) {
    Report(u"Cannot Create Cell_list File : %s", target);
    return 12;
  }
  // One cell at the block's start, used when the source cannot be read or no cell falls inside the
  // block.
  const std::string fallback = "CEL 1 00:00:00:00 \"Data_1_scn_1\"\n";
  std::vector<std::string> lines;
  // Unlike the other two writers, a source that cannot be read is no error here.
  if (!ReadLines(source, lines)) {
    if (!Put(out.get(), fallback)) {
      Report(u"fail to write temporary cell_list file (1) : %s", target);
      return 43;
    }
    return 0;
  }
  int kept = 0;
  for (const std::string& raw : lines) {
    if (EndsReading(raw)) break;
    if (raw[0] == '#') continue;
    const std::vector<TextField> f = SplitFields(Chomp(raw));
    if (f.size() < 4 || f[0].quoted || !IsNumber(f[1].text) || !f[3].quoted) continue;
    const int start = FramesOfTimecode(f[2].text, frameType);
    // The end is exclusive: a cell that starts exactly at blockEnd is left out.
    if (start < blockStart || start >= blockEnd) continue;
    // Kept cells are numbered anew from 1. In block 200 to 400 a cell at 250 is written at frame
    // 50.
    const std::string line = f[0].text + " " + std::to_string(++kept) + " " +
                             TimecodeText(start - blockStart, frameType) + " " + Quoted(f[3].text) + "\n";
    if (!Put(out.get(), line)) {
      Report(u"fail to write temporary cell_list file (2) : %s", target);
      return 43;
    }
  }
  if (kept == 0 && !Put(out.get(), fallback)) {
    Report(u"fail to write temporary cell_list file (3) : %s", target);
    return 43;
  }
  if (std::fclose(out.release()) != 0) {
    Report(u"fail to write temporary cell_list file (3) : %s", target);
    return 43;
  }
  return 0;
}

int WriteBlockNavList(const std::string& source, const std::string& target, int blockStart, int blockEnd,
                      int standard) {
  // The target is created before the source is read, so a failed read leaves an empty target
  // behind.
  File out(std::fopen(target.c_str(), "wb"));
  if (!out) {
    Report(u"Cannot Create Temp Nav_list File : %s", target);
    return 11;
  }
  std::vector<std::string> lines;
  if (!ReadLines(source, lines)) {
    Report(u"Cannot Open Nav_list File : %s", source);
    return 11;
  }
  const int frameType = FrameTypeOfStandard(standard);
  int dsiWritten = 0;
  for (const std::string& raw : lines) {
    if (EndsReading(raw)) break;
    if (raw[0] == '#') continue;
    const std::vector<TextField> f = SplitFields(Chomp(raw));
    if (f.size() < 4 || f[0].quoted || !IsNumber(f[1].text) || !f[3].quoted) continue;
    const std::string word = Upper(f[0].text);
    if (word != "PCI" && word != "DSI") continue;
    const int time = FramesOfTimecode(f[2].text, frameType);
    if (time < blockStart || time >= blockEnd) continue;
    // The number advances only after a DSI line, so a PCI line shares its number with the DSI that
    // follows: PCI 1, DSI 1, PCI 2, DSI 2.
    const std::string line = f[0].text + " " + std::to_string(dsiWritten + 1) + " " +
                             TimecodeText(time - blockStart, frameType) + " " + Quoted(f[3].text) + "\n";
    // A nav list cut short would leave navigation packs without their
    // highlights while the block's multiplexer run succeeds.
    if (!Put(out.get(), line)) {
      Report(u"fail to write temporary nav_list file : %s", target);
      return 43;
    }
    if (word == "DSI") ++dsiWritten;
    // This rewrites the named file in place, so a second run over the same template would shift
    // its times again. The result is ignored and the list goes on.
    if (word == "PCI") ShiftPciHighlight(f[3].text, blockStart, standard);
  }
  if (std::fclose(out.release()) != 0) {
    Report(u"fail to write temporary nav_list file : %s", target);
    return 43;
  }
  return 0;
}

bool ShiftPciHighlight(const std::string& path, int blockStart, int standard) {
  uint8_t image[Pci::kBytes];
  {
    // The inner scope closes the file before it is opened again for writing.
    File in(std::fopen(path.c_str(), "rb"));
    if (!in) {
      Report(u"Cannot Open Pci File : %s", path);
      return false;
    }
    if (std::fread(image, 1, sizeof image, in.get()) != sizeof image) {
      Report(u"Cannot Read Pci File : %s", path);
      return false;
    }
  }
  Pci pci;
  pci.ReadBuf(image);
  HlGi* gi = pci.GetHli()->GetHlGi();
  // Frame numbers start at 1 for the VOB's first frame.
  const uint32_t offset = static_cast<uint32_t>(blockStart) * static_cast<uint32_t>(TicksPerFrame(standard));
  // With nothing to shift, or a highlight start of 0, the file is left unwritten.
  if (offset == 0 || gi->GetHliSPtm() == 0) return true;
  auto moved = [offset](uint32_t ptm) {
    // The two highest values pass through unchanged; subtracting would turn them into ordinary
    // times.
    return ptm == 0xFFFFFFFEu || ptm == 0xFFFFFFFFu ? ptm : ptm - offset;
  };
  gi->SetHliSPtm(gi->GetHliSPtm() - offset);
  gi->SetHliEPtm(moved(gi->GetHliEPtm()));
  gi->SetBtnSlEPtm(moved(gi->GetBtnSlEPtm()));
  const uint8_t* hli = pci.GetHli()->InfoToBuf();
  // Only the HLI part of the image is replaced, behind the PciGi and NsmlAgli parts; the other
  // bytes go back as read.
  std::copy(hli, hli + Hli::kBytes, image + PciGi::kBytes + NsmlAgli::kBytes);
  File out(std::fopen(path.c_str(), "wb"));
  if (!out) {
    Report(u"Cannot Open Pci File : %s", path);
    return false;
  }
  // After a short write the right-hand side is not evaluated, so out still owns the file and
  // Closer closes it.
  if (std::fwrite(image, 1, sizeof image, out.get()) != sizeof image || std::fclose(out.release()) != 0) {
    Report(u"Cannot Write To Pci File : %s", path);
    return false;
  }
  return true;
}

}  // namespace makevob
