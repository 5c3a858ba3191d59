// Helpers of the interleaver's tests: small multiplexed VOBs written pack
// by pack (a navigation pack with its VOBU_S_PTM starting each VOBU, then
// video packs), their VOBU lists, ilv lists, and a trace sink that keeps
// the lines of one keyword.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "IlvTrace.h"

namespace ilvtest {

using namespace weftwise;

constexpr int kPack = 2048;

// Writes an MPEG-2 pack header with the SCR (base, extension) at p.
inline void PutPackHeader(uint8_t* p, uint64_t base, uint32_t extension = 0) {
  p[0] = 0;
  p[1] = 0;
  p[2] = 1;
  p[3] = 0xBA;
  p[4] = static_cast<uint8_t>(0x44 | ((base >> 27) & 0x38) | ((base >> 28) & 3));
  p[5] = static_cast<uint8_t>(base >> 20);
  p[6] = static_cast<uint8_t>(0x04 | ((base >> 12) & 0xF8) | ((base >> 13) & 3));
  p[7] = static_cast<uint8_t>(base >> 5);
  p[8] = static_cast<uint8_t>(0x04 | ((base << 3) & 0xF8) | ((extension >> 7) & 3));
  p[9] = static_cast<uint8_t>(0x01 | ((extension << 1) & 0xFE));
  p[10] = 0x01;
  p[11] = 0x89;
  p[12] = 0xC3;
  p[13] = 0xF8;
}

// One pack: kind 'N' navigation, 'V' video, 'A' MPEG audio 0xC0,
// 'P' private stream 1 with the sub-stream id, 'X' stream id 0xBE.
inline std::string MakePack(char kind, uint64_t scr, uint32_t vobuSPtm = 0, uint8_t subStream = 0x80) {
  std::string pack(kPack, '\0');
  auto* p = reinterpret_cast<uint8_t*>(pack.data());
  PutPackHeader(p, scr);
  p[14] = 0;
  p[15] = 0;
  p[16] = 1;
  switch (kind) {
    case 'N':
      p[17] = 0xBB;
      p[38] = 0;
      p[39] = 0;
      p[40] = 1;
      p[41] = 0xBF;
      p[57] = static_cast<uint8_t>(vobuSPtm >> 24);
      p[58] = static_cast<uint8_t>(vobuSPtm >> 16);
      p[59] = static_cast<uint8_t>(vobuSPtm >> 8);
      p[60] = static_cast<uint8_t>(vobuSPtm);
      break;
    case 'V':
      p[17] = 0xE0;
      break;
    case 'A':
      p[17] = 0xC0;
      break;
    case 'P':
      p[17] = 0xBD;
      p[22] = 5;
      p[23 + 5] = subStream;
      break;
    default:
      p[17] = 0xBE;
      break;
  }
  return pack;
}

struct Vobu {
  int sectors = 3;
  int vobId = 1;
  int cellId = 1;
  uint32_t vobuSPtm = 0;
  int frame = 15;
  int hli = 0;
};

// The SCR of pack n of a file: 10000 + 30000 n (a slow rate, so that
// two VOBUs of a few packs make an ILVU of sufficient size).
inline uint64_t ScrOfPack(uint32_t n) { return 10000 + 30000ull * n; }

// Writes the VOB (the packs of every VOBU in turn) and its VOBU list.
inline void WriteStream(const std::string& vob, const std::string& list, const std::vector<Vobu>& vobus,
                        const std::string& scene = "scene", const std::string& data = "track") {
  std::string bytes;
  std::string text = "#type\tno.\tfrom\tto\tcellp\tvob_id\tcell_id\tscene\tdata\tstr_id\tframe\thli\n";
  uint32_t sector = 0;
  int number = 0;
  for (const Vobu& v : vobus) {
    const uint32_t first = sector;
    for (int i = 0; i < v.sectors; ++i, ++sector)
      bytes += MakePack(i == 0 ? 'N' : 'V', ScrOfPack(sector), v.vobuSPtm);
    text += "VOBU\t" + std::to_string(++number) + "\t" + std::to_string(first) + "\t" +
            std::to_string(sector - 1) + "\tCEL\t" + std::to_string(v.vobId) + "\t" +
            std::to_string(v.cellId) + "\t\"" + scene + "\"\t\"" + data + "\"\t224\t" +
            std::to_string(v.frame) + "\t" + std::to_string(v.hli) + "\n";
  }
  filetest::WriteAll(vob, bytes);
  filetest::WriteAll(list, text);
}

// count VOBUs of the given size, each its own cell id when cellEach.
inline std::vector<Vobu> Vobus(int count, int sectors = 3, bool cellEach = true, int vobId = 1) {
  std::vector<Vobu> vobus;
  for (int i = 0; i < count; ++i) {
    Vobu v;
    v.sectors = sectors;
    v.vobId = vobId;
    v.cellId = cellEach ? i + 1 : 1;
    v.vobuSPtm = static_cast<uint32_t>(3003 * 15 * (i + 1));
    vobus.push_back(v);
  }
  return vobus;
}

// Keeps the trace lines of one keyword while installed.
class TraceCapture : public IlvTraceSink {
 public:
  explicit TraceCapture(std::string keyword) : keyword(std::move(keyword)) {
    previous = SetIlvTraceSink(this);
  }
  ~TraceCapture() override { SetIlvTraceSink(previous); }
  void TraceLine(const char* key, const std::string& line) override {
    if (keyword == key) lines.push_back(line);
  }
  bool Has(const std::string& line) const {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }
  std::vector<std::string> lines;

 private:
  std::string keyword;
  IlvTraceSink* previous = nullptr;
};

}  // namespace ilvtest

#include "IlvInfoTree.h"

namespace ilvtest {

using namespace weftwise;

// Chains every VOBU of the tree into the VOB set's chain in tree order
// (blocks, VOBs, cells, ILVUs), as a stand-in for the ILVU building.
inline void ChainInTreeOrder(VobSetInfo& set) {
  for (BlockInfo* block = set.blocks.first; block; block = block->next)
    for (VobInfo* vob = block->vobs.first; vob; vob = vob->next)
      for (CellInfo* cell = vob->cells.first; cell; cell = cell->next)
        for (IlvuInfo* unit = cell->ilvus.first; unit; unit = unit->next)
          for (VobuInfo* vobu = unit->vobus.first; vobu; vobu = vobu->next) set.AppendVobu(vobu);
}

}  // namespace ilvtest

namespace ilvtest {

// One VOBU of a tree built in memory.
struct TreeVobu {
  uint32_t sectors = 200;
  uint32_t firstScr = 0;
  uint32_t lastScr = 0;
  uint32_t ptm = 0;
};

// A block of the given type in a VOB set of its own: vobs[v][c] holds the
// VOBUs of cell c of VOB v (stream number v + 1). Sectors run on within
// each VOB; read order links run across its cells.
inline std::unique_ptr<IlvVobSetInfo> BuildBlock(
    int type, const std::vector<std::vector<std::vector<TreeVobu>>>& vobs) {
  auto set = std::make_unique<IlvVobSetInfo>();
  IlvBlockInfo* block = set->CreateBlock();
  block->m_block_type = type;
  for (size_t v = 0; v < vobs.size(); ++v) {
    auto* vob = new IlvVobInfo();
    vob->id = static_cast<int>(v) + 1;
    vob->streamNo = static_cast<int>(v) + 1;
    block->vobs.Append(vob);
    vob->block = block;
    uint32_t sector = 0;
    VobuInfo* before = nullptr;
    for (size_t c = 0; c < vobs[v].size(); ++c) {
      auto* cell = new IlvCellInfo();
      cell->id = static_cast<int>(c) + 1;
      cell->streamNo = vob->streamNo;
      cell->cellType = type == 1 ? 1 : 2;
      vob->cells.Append(cell);
      cell->vob = vob;
      auto* unit = new IlvIlvuInfo();
      unit->id = 1;
      cell->ilvus.Append(unit);
      unit->cell = cell;
      for (const TreeVobu& t : vobs[v][c]) {
        auto* vobu = new IlvVobuInfo();
        vobu->from = sector;
        vobu->to = sector + t.sectors - 1;
        sector += t.sectors;
        vobu->firstScr = t.firstScr;
        vobu->lastScr = t.lastScr;
        vobu->vobuSPtm = t.ptm;
        vobu->streamNo = vob->streamNo;
        vobu->cellId = cell->id;
        vobu->vobId = vob->id;
        unit->vobus.Append(vobu);
        vobu->ilvu = unit;
        if (before) {
          before->readNext = vobu;
          vobu->readPrev = before;
        }
        before = vobu;
        ++cell->numOfVobu;
      }
    }
  }
  return set;
}

// count VOBUs of the given size, each spanning step ticks of SCR, from
// scr0 on.
inline std::vector<TreeVobu> VobuRun(int count, uint32_t sectors = 200, uint32_t step = 45000,
                                     uint32_t scr0 = 0) {
  std::vector<TreeVobu> list;
  for (int i = 0; i < count; ++i)
    list.push_back({sectors, scr0 + step * static_cast<uint32_t>(i),
                    scr0 + step * static_cast<uint32_t>(i + 1), 3003u * 15u * static_cast<uint32_t>(i)});
  return list;
}

// The VOBU counts of every ILVU of every cell of every VOB.
inline std::vector<std::vector<int>> IlvuShapes(const IlvBlockInfo& block) {
  std::vector<std::vector<int>> shapes;
  for (VobInfo* vob = block.vobs.first; vob; vob = vob->next)
    for (CellInfo* cell = vob->cells.first; cell; cell = cell->next) {
      std::vector<int> counts;
      for (IlvuInfo* unit = cell->ilvus.first; unit; unit = unit->next) counts.push_back(unit->vobus.count);
      shapes.push_back(counts);
    }
  return shapes;
}

}  // namespace ilvtest

namespace ilvtest {

// The streams of one interleaved block: angle a (1 to angles) is a<a>.vob
// with a<a>.lst, each one cell of count VOBUs of sectors packs; ilv.lst
// names them with a MAIN row and rows of the type word.
inline void WriteBlock(const filetest::TempFolder& folder, int angles, const std::string& typeWord,
                       int count = 4, int sectors = 3) {
  std::string list;
  const uint32_t last = static_cast<uint32_t>(count * sectors - 1);
  for (int a = 1; a <= angles; ++a) {
    const std::string name = "a" + std::to_string(a);
    WriteStream(folder.File(name + ".vob"), folder.File(name + ".lst"), Vobus(count, sectors, false));
    const std::string quoted =
        "\"" + folder.File(name + ".vob") + "\" \"" + folder.File(name + ".lst") + "\"";
    if (a == 1)
      list += "MAIN 1 0 " + std::to_string(last) + " " + quoted + "\n";
    else
      list += typeWord + " " + std::to_string(a) + " 0 " + std::to_string(last) + " " + quoted + " 0 " +
              std::to_string(last) + " 5\n";
  }
  filetest::WriteAll(folder.File("ilv.lst"), list);
}

// Replaces pack n of the file.
inline void PutPack(const std::string& path, uint32_t n, const std::string& pack) {
  std::string bytes = filetest::ReadAll(path);
  bytes.replace(static_cast<size_t>(n) * kPack, kPack, pack);
  filetest::WriteAll(path, bytes);
}

}  // namespace ilvtest
