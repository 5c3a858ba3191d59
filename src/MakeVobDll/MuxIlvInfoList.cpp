// MuxIlv's info list: the reorder and the copy back, the block table, the
// video standard from the MAIN mux list, and the preparation of a block
// (its streams and interleaver run). See MuxIlv.h.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "BlockLists.h"
#include "FileSpec.h"
#include "IlvVob.h"
#include "MakeVobText.h"
#include "MpegVideoData.h"
#include "MuxIlv.h"

using makevob::FromAnsi;
using makevob::InfoLine;

namespace {

void ShowError(const char16_t* format, const MString& path) {
  MString text;
  text.Format(format, path);
  ShowMakeVobError(text.c_str());
}

// One angle or story line held by the reorder.
struct KeptLine {
  std::string text;
  int order = 0;
  int streamNo = 0;
  bool story = false;  // MLT or PRN: numbered in file order
  // Stays false for a line whose order the output loop does not reach, which ReorderInfoList
  // reports as an error.
  bool placed = false;
};

// The line with its third word (the stream number) replaced by number.
std::string WithStreamNumber(const std::string& line, int number) {
  // Skips two words and the blanks around them, so at stands on the third word. "SM 1 7 rest" with
  // number 2 becomes "SM 1 2 rest"; the other blanks and the line end stay as they were. The
  // caller has already made sure that the third word exists.
  size_t at = 0;
  for (int word = 0; word < 2; ++word) {
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  }
  while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
  size_t end = at;
  while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
  return line.substr(0, at) + std::to_string(number) + line.substr(end);
}

// INTERLEAVE_INTERVAL's value (read as atoi does) when it is set.
bool IntervalOverride(int& interval) {
  // When the variable is not set, interval keeps the value from the list. Text that is no number
  // counts as set and gives 0.
  const char* value = std::getenv("INTERLEAVE_INTERVAL");
  if (!value) return false;
  interval = std::atoi(value);
  return true;
}

}  // namespace

// Comments and MAIN lines go out at once, while angle and story lines are held back, so they end
// up behind all of them in rising order. That puts MAIN where ReadInfoListFile expects it. Blank
// lines and lines with other type words are dropped.
int MuxIlv::ReorderInfoList(const std::string& tempPath) {
  std::vector<std::string> lines;
  if (!makevob::ReadLines(m_infoListFile.ToUtf8(), lines)) {
    ShowError(u"Cannot Read Info File : %s", m_infoListFile);
    return 5;
  }
  std::string out;
  std::vector<KeptLine> kept;
  int highestOrder = -1;
  for (const std::string& raw : lines) {
    if (!raw.empty() && raw[0] == '#') {
      out += raw;
      continue;
    }
    char word[4096];
    KeptLine line;
    // The type words are compared exactly here, so "main" in small letters is not taken as MAIN.
    if (std::sscanf(raw.c_str(), "%4095s %d %d", word, &line.order, &line.streamNo) != 3) continue;
    if (std::strcmp(word, "MAIN") == 0) {
      out += raw;
      continue;
    }
    line.story = std::strcmp(word, "MLT") == 0 || std::strcmp(word, "PRN") == 0;
    if (!line.story && std::strcmp(word, "SM") != 0 && std::strcmp(word, "NSM") != 0) continue;
    line.text = raw;
    if (line.order > highestOrder) highestOrder = line.order;
    kept.push_back(line);
  }
  for (int order = 0; order <= highestOrder; ++order) {
    // Angles by stream number, a later duplicate in the place of an
    // earlier one; then the stories in file order, numbered 1, 2, ...
    std::map<int, size_t> slots;
    for (size_t i = 0; i < kept.size(); ++i) {
      if (kept[i].order != order || kept[i].story) continue;
      slots[kept[i].streamNo] = i;
      // A line whose place a later duplicate takes is marked as well. With SM streams 2, 1, 2 the
      // output holds stream 1 and the second line for 2, and the first one does not trip the check
      // at the end.
      kept[i].placed = true;
    }
    for (const auto& [number, index] : slots) out += kept[index].text;
    int story = 0;
    for (KeptLine& line : kept) {
      if (line.order != order || !line.story) continue;
      // MLT and PRN lines share one count that restarts for each order, so a PRN followed by an
      // MLT become 1 and 2 whatever numbers they carried.
      out += WithStreamNumber(line.text, ++story);
      line.placed = true;
    }
  }
  std::FILE* file = std::fopen(tempPath.c_str(), "wb");
  if (!file) {
    ShowError(u"Cannot Create Temp Info File : %s", FromAnsi(tempPath));
    return 5;
  }
  const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  // fclose comes first in the condition so that the file is closed even after a short write, and
  // so that errors from the final flush are seen.
  if (std::fclose(file) != 0 || !written) {
    ShowError(u"Cannot write info list to temporary info file : %s", FromAnsi(tempPath));
    return 43;
  }
  // The loop above starts at order 0, so a line with a negative order is the one left unplaced.
  // The temporary file exists by then; the caller removes it whatever the code.
  for (const KeptLine& line : kept) {
    if (!line.placed) {
      ShowError(u"all info entry is not reordered -- illegal status : %s", m_infoListFile);
      return 4;
    }
  }
  return 0;
}

int MuxIlv::CopyBackInfoList(const std::string& tempPath) {
  // Opening for writing empties the info list. From here until the close its text exists only in
  // the temporary file, so tempPath must name a different file.
  std::FILE* target = std::fopen(m_infoListFile.ToUtf8().c_str(), "wb");
  if (!target) {
    ShowMakeVobError(u"MuxIlv : Copy Text File Failed");
    return 5;
  }
  std::vector<std::string> lines;
  if (!makevob::ReadLines(tempPath, lines)) {
    std::fclose(target);
    ShowMakeVobError(u"MuxIlv : Copy Text File Error");
    return 5;
  }
  bool written = true;
  for (const std::string& line : lines)
    written = written && std::fwrite(line.data(), 1, line.size(), target) == line.size();
  if (std::fclose(target) != 0 || !written) {
    MString text;
    text.Format(u"fail to copy text file : %s to %s", FromAnsi(tempPath), m_infoListFile);
    ShowMakeVobError(text.c_str());
    return 43;
  }
  return 0;
}

// The frame counts depend on m_videoStandard at the time of the call. A line parsed before
// ReadVideoStandard must be parsed again after it.
int MuxIlv::ParseLineAt(const std::string& line, InfoLine& info) const {
  return makevob::ParseInfoLine(line, makevob::FrameTypeOfStandard(m_videoStandard), info);
}

// Looks at every video row with stream number 1, so the last one with a known TV system decides. A
// system that is neither NTSC nor PAL leaves the standard as it was.
int MuxIlv::ReadVideoStandard(const std::string& muxList) {
  std::vector<std::string> lines;
  if (muxList.empty() || !makevob::ReadLines(FromAnsi(muxList).ToUtf8(), lines)) {
    ShowError(u"MuxIlv :  Cannot Open Mux_list File : %s", FromAnsi(muxList));
    return 9;
  }
  static const char* const kVideoWords[] = {"V", "S", "MN", "SL", "ST", "V_SM", "V_NSM"};
  for (const std::string& raw : lines) {
    if (raw.empty() || raw[0] == '#') continue;
    char word[4096], time[4096];
    int number = 0;
    if (std::sscanf(raw.c_str(), "%4095s %d %4095s", word, &number, time) != 3 || number != 1) continue;
    bool video = false;
    for (const char* w : kVideoWords) video = video || std::strcmp(word, w) == 0;
    if (!video) continue;
    size_t at = 0;
    std::string file;
    makevob::NextQuoted(raw, at, file);
    MFileSpecWin spec;
    spec.SetFilePath(FromAnsi(file));
    MpegVideoData data;
    if (data.SetFile(spec) != 0) {
      ShowError(u"MuxIlv : Cannot Read File : %s", FromAnsi(file));
      return 38;
    }
    const int system = data.GetTVSystem();
    if (system == MpegVideoData::kTvNtsc) m_videoStandard = makevob::kStandardNtsc;
    if (system == MpegVideoData::kTvPal) m_videoStandard = makevob::kStandardPal;
  }
  return 0;
}

// Cuts MAIN's part into plain and interleaved blocks. With MAIN at frames 0 to 999 and order 1 at
// 300 to 499, block 0 is shortened to 0 to 299, the interleaved block takes 300 to 499, and the
// rest, 500 to 999, becomes a third, plain block.
int MuxIlv::ReadInfoListFile() {
  std::vector<std::string> lines;
  if (!makevob::ReadLines(m_infoListFile.ToUtf8(), lines)) {
    ShowError(u"Cannot Open Info_list File(%s)", m_infoListFile);
    return 6;
  }
  // The first line that is not a comment must be the MAIN line.
  size_t mainAt = 0;
  while (mainAt < lines.size() && !lines[mainAt].empty() && lines[mainAt][0] == '#') ++mainAt;
  InfoLine main;
  if (mainAt == lines.size() || ParseLineAt(lines[mainAt], main) == 0 || main.vobType != makevob::kVobMain) {
    ShowError(u"Info_list File(%s) does not begin with a MAIN line", m_infoListFile);
    return 7;
  }
  int code = ReadVideoStandard(main.muxList);
  if (code != 0) {
    ShowMakeVobError(u"MuxIlv: Read Mux_list File Error : ReadInfoListFile");
    return code;
  }
  // The first parse ran before the standard was known and used frame type 1. NTSC needs type 3, so
  // the line is read again for the right frame counts.
  ParseLineAt(lines[mainAt], main);
  std::vector<InfoLine> others;
  for (size_t i = mainAt + 1; i < lines.size(); ++i) {
    InfoLine line;
    // A line with only its six leading fields is enough here, as the table needs just order and
    // times. PrepareBlock insists on a complete line.
    if (ParseLineAt(lines[i], line) != 0) others.push_back(line);
  }
  auto tooMany = [this]() {
    ShowError(u"Info_list File(%s) has more than 64 blocks", m_infoListFile);
    return 7;
  };
  m_blocks.assign(1, Block{0, 0, main.partStart, main.partEnd});
  int count = 0;
  // Orders must run 1, 2, 3 without a gap: the first one missing ends the table, and lines of
  // higher orders then make no block. Of several lines with one order, the first sets the times.
  for (int order = 1;; ++order) {
    if (count > 0) {
      if (count >= kMaxBlocks) return tooMany();
      m_blocks.resize(static_cast<size_t>(count) + 1);
      // Assumes that the rest of MAIN's part is one plain block. The steps below shorten it or
      // turn it into an interleaved one.
      m_blocks[static_cast<size_t>(count)] =
          Block{0, 0, m_blocks[static_cast<size_t>(count) - 1].end + 1, main.partEnd};
    }
    const InfoLine* found = nullptr;
    for (const InfoLine& line : others) {
      if (line.order == order) {
        found = &line;
        break;
      }
    }
    if (!found) {
      ++count;
      break;
    }
    Block* block = &m_blocks[static_cast<size_t>(count)];
    // A gap before the angles becomes a plain block of its own. Without a gap the current block
    // itself becomes the interleaved one, and only its end is adjusted.
    if (found->partStart != block->start) {
      block->end = found->partStart > 0 ? found->partStart - 1 : 0;
      if (++count >= kMaxBlocks) return tooMany();
      m_blocks.resize(static_cast<size_t>(count) + 1);
      // resize may move the elements, so the pointer must be taken again.
      block = &m_blocks[static_cast<size_t>(count)];
      block->start = found->partStart;
      block->end = found->partEnd;
    } else if (found->partEnd != block->end) {
      block->end = found->partEnd;
    }
    block->interleaved = 1;
    block->order = order;
    ++count;
  }
  // When the last angles end together with MAIN, the assumed rest is empty, for example 1000 to
  // 999, and is taken off again.
  if (count > 1 &&
      m_blocks[static_cast<size_t>(count) - 1].start == m_blocks[static_cast<size_t>(count) - 1].end + 1)
    --count;
  m_blocks.resize(static_cast<size_t>(count));
  m_blockCount = count;
  return 0;
}

// Neighbours arise when one order starts on the frame after the previous one ends, such as 300 to
// 499 and 500 to 699. The numbers shown count from 1, so i is the earlier block's number.
int MuxIlv::CheckBlockTable() {
  bool violated = false;
  for (size_t i = 1; i < m_blocks.size(); ++i) {
    if (!m_blocks[i - 1].interleaved || !m_blocks[i].interleaved) continue;
    MString text;
    text.Format(u" The interleaved blocks #%d and #%d are located continuously.", static_cast<int>(i),
                static_cast<int>(i) + 1);
    ShowMakeVobError(text.c_str());
    ShowMakeVobError(u" The DVD-Video format does not allow it.");
    violated = true;
  }
  return violated ? 44 : 0;
}

// Reads the info list again for each block and makes streams of the lines that belong to it: those
// of order 0, which serve every block, and those of the block's own order. SetBlockSeamless must
// have run first, since it selects the block and the seamless flags the streams receive.
int MuxIlv::PrepareBlock() {
  std::vector<std::string> lines;
  if (!makevob::ReadLines(m_infoListFile.ToUtf8(), lines)) {
    ShowError(u"Cannot Open Info_list File (%s)", m_infoListFile);
    return 6;
  }
  const Block block = m_blocks.at(static_cast<size_t>(m_currentBlock));
  int n = 0;
  bool first = true;
  for (const std::string& raw : lines) {
    InfoLine line;
    if (ParseLineAt(raw, line) != 10) continue;
    if (line.order != 0 && line.order != block.order) continue;
    IntervalOverride(line.interval);
    if (line.vobType == makevob::kVobNone) continue;
    if (first) {
      first = false;
      if (m_currentBlock == 0 && line.vobType == makevob::kVobMain) {
        const int code = ReadVideoStandard(line.muxList);
        if (code != 0) return code;
        ParseLineAt(raw, line);
        // Parsing again has put the list's interval back, so the override has to be applied once
        // more.
        IntervalOverride(line.interval);
      }
    }
    // The times in the list give way to the block's, so MAIN covers only this block's stretch and
    // all its angles agree with it.
    line.partStart = block.start;
    line.partEnd = block.end;
    // Both ends belong to the block, hence the added one: 300 to 499 gives 200 frames.
    if (line.vobType == makevob::kVobMain) line.ilvLength = block.end - block.start + 1;
    MString streamOutList, streamOutput;
    streamOutList.Format(u"%s.%d", m_outListFile, n);
    streamOutput.Format(u"%s.%d", m_outputFile, n);
    // Must come before ReadMuxListFile, which reads the mux list at the very path the cut is
    // written to.
    if (line.vobType == makevob::kVobMain && m_blockCount > 1) {
      const int code = CutMainLists(line);
      if (code != 0) return code;
    }
    const int code = ReadMuxListFile(line, streamOutList, streamOutput);
    if (code != 0) return code;
    // A plain block is complete with its first usable line; only an interleaved one goes on to
    // collect angles, with n numbering their files.
    if (!block.interleaved) break;
    ++n;
  }
  LinkAngles();
  // An interleaved block that got no angle streams needs no interleaver; DoMux and Interleave then
  // treat it like a plain one. The id and first sector passed on are those before this block, as
  // the counters move only in those two steps.
  if (block.interleaved && !m_mux_vob_list.empty()) {
    m_ilv_vob = std::make_unique<IlvVob>();
    m_ilv_vob->m_outputFile = m_outputFile;
    m_ilv_vob->m_outListFile = m_outListFile;
    m_ilv_vob->m_logFile = m_logFile;
    m_ilv_vob->m_logGiven = m_logGiven;
    m_ilv_vob->m_vobId = m_vobId;
    m_ilv_vob->m_firstLbn = m_firstLbn;
    m_ilv_vob->m_ilvListFile = m_ilvListFile;
    m_ilv_vob->m_work = this;
  }
  return 0;
}

int MuxIlv::CutMainLists(const InfoLine& line) {
  const Block block = m_blocks.at(static_cast<size_t>(m_currentBlock));
  const std::string lists[3] = {line.muxList, line.cellList, line.navList};
  // The copies are made once, in block 0, because each cut overwrites the MAIN line's own lists.
  // Every block, the first included, is cut from the full text in the copies.
  if (m_currentBlock == 0) {
    // A failed copy is passed over: the block writer then reports the
    // missing copy.
    m_mainListCopies.clear();
    for (const std::string& list : lists) {
      const std::string copy = FromAnsi(list + ".tmp").ToUtf8();
      // Noted before the copy is written, so that a partly written one is removed too.
      m_mainListCopies.push_back(copy);
      std::vector<std::string> text;
      if (makevob::ReadLines(FromAnsi(list).ToUtf8(), text)) {
        std::string all;
        for (const std::string& l : text) all += l;
        makevob::WriteText(copy, all);
      }
    }
  }
  const int frameType = makevob::FrameTypeOfStandard(m_videoStandard);
  std::string paths[3];
  for (int i = 0; i < 3; ++i) paths[i] = FromAnsi(lists[i]).ToUtf8();
  int code = makevob::WriteBlockMuxList(paths[0] + ".tmp", paths[0], block.start, block.end, frameType);
  if (code == 0)
    code = makevob::WriteBlockCellList(paths[1] + ".tmp", paths[1], block.start, block.end, frameType);
  if (code == 0)
    code = makevob::WriteBlockNavList(paths[2] + ".tmp", paths[2], block.start, block.end, m_videoStandard);
  // Done even when the last block's cut has failed, as no further block will read the copies.
  if (m_currentBlock == m_blockCount - 1) RemoveMainListCopies();
  return code;
}

void MuxIlv::RemoveMainListCopies() {
  for (const std::string& copy : m_mainListCopies) makevob::RemoveFile(copy);
  // With the list empty a second call does nothing, so the termination step may call this again
  // after the last block.
  m_mainListCopies.clear();
}

// Builds by hand the MAIN line an info list would have supplied. The stream gets the final paths
// directly, without a number, since there is nothing to interleave.
int MuxIlv::PrepareMuxListBlock() {
  InfoLine line;
  line.typeWord = "MAIN";
  line.vobType = makevob::kVobMain;
  line.streamNo = 1;
  line.muxList = makevob::ToAnsi(m_muxListFile);
  line.cellList = makevob::ToAnsi(m_cellListFile);
  line.navList = makevob::ToAnsi(m_navListFile);
  int code = ReadVideoStandard(line.muxList);
  if (code != 0) return code;
  // The whole VOB is the block: its end lies past every row of the out list.
  line.partStart = 0;
  line.partEnd = 0x7FFFFFFF;
  // Set to 0 and not computed as in PrepareBlock: with the largest int as the end, adding one
  // would overflow.
  line.ilvLength = 0;
  IntervalOverride(line.interval);
  m_blocks.assign(1, Block{0, 0, 0, line.partEnd});
  m_blockCount = 1;
  code = ReadMuxListFile(line, m_outListFile, m_outputFile);
  if (code != 0) return code;
  // ReadMuxListFile also returns 0 when no row makes a stream, so the missing stream has to be
  // caught here.
  if (!m_main_mux_vob) {
    ShowError(u"MuxIlv : No video stream in Mux_list File : %s", m_muxListFile);
    return 10;
  }
  return 0;
}
