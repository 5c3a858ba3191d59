// IlvInfoTree: the content tree of one interleaver stream: a VOB set of
// blocks, a block of VOBs, a VOB of cells, a cell of interleaved units
// (ILVUs), an ILVU of VOBUs. Each level has a base class and the
// interleaver's class derived from it. Children hang in doubly linked
// sibling chains owned by their parent; a VOBU also sits in the VOB set's
// chain (the output order), in a chain of its cell along that one and in
// the stream's read order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace weftwise {

class DvdIlv;
class IlvStream;
class IlvMuxStream;

// The sibling chain of a parent: first, last and count. Children carry
// their own prev and next members.
template <class T>
struct IlvChain {
  T* first = nullptr;
  T* last = nullptr;
  int count = 0;

  void Append(T* child) {
    child->prev = last;
    child->next = nullptr;
    if (last)
      last->next = child;
    else
      first = child;
    last = child;
    ++count;
  }
  void Unlink(T* child) {
    if (child->prev)
      child->prev->next = child->next;
    else
      first = child->next;
    if (child->next)
      child->next->prev = child->prev;
    else
      last = child->prev;
    child->prev = child->next = nullptr;
    --count;
  }
  void DeleteAll() {
    for (T* child = first; child;) {
      T* next = child->next;
      delete child;
      child = next;
    }
    first = last = nullptr;
    count = 0;
  }
};

// One row of a VOBU list as the tree reads it.
struct IlvVobuRow {
  int32_t number = 0;
  uint32_t from = 0;
  uint32_t to = 0;
  int32_t type = 1;  // the stream's interleave type 1 to 5
  int32_t vobId = 0;
  int32_t cellId = 0;
  std::string scene;
  std::string data;
  int32_t streamNo = 1;
  int32_t frame = 0;
  int32_t hli = 0;
  IlvStream* stream = nullptr;
};

class IlvuInfo;
class IlvIlvuInfo;

class VobuInfo {
 public:
  VobuInfo() = default;
  VobuInfo(const VobuInfo&) = delete;
  VobuInfo& operator=(const VobuInfo&) = delete;
  virtual ~VobuInfo() = default;

  int32_t number = 0;
  uint32_t from = 0;
  uint32_t to = 0;
  int32_t frame = 0;
  int8_t hli = 0;
  int32_t vobId = 0;
  int32_t cellId = 0;
  // The stream's read order, set once when read.
  VobuInfo* readPrev = nullptr;
  VobuInfo* readNext = nullptr;
  // The VOB set's chain (the output order).
  VobuInfo* setPrev = nullptr;
  VobuInfo* setNext = nullptr;
  // Neighbours of the same cell along the VOB set's chain.
  VobuInfo* cellPrev = nullptr;
  VobuInfo* cellNext = nullptr;
  // The ILVU's chain (prev and next for IlvChain).
  VobuInfo* prev = nullptr;
  VobuInfo* next = nullptr;
  IlvuInfo* ilvu = nullptr;
};

class IlvVobuInfo : public VobuInfo {
 public:
  // Stores the row and probes the VOBU in its stream's file: the first
  // pack's SCR and VOBU_S_PTM, the last pack's SCR. 0, 11 without a
  // stream, 4 when the first pack is no navigation pack, or a read code.
  int Init(const IlvVobuRow& row);

  IlvIlvuInfo* GetIlvu() const;

  // Copies the VOBU's packs from its input to the output stream; 0 or a
  // code (4, 1, 13, 18, 30, 31).
  int WriteVobu(IlvStream* out);

  // Rewrites the navigation pack (2048 bytes) for the VOBU's place in the
  // output; 0, or 1 when the PCI/DSI holder cannot be made.
  int RewriteNavPack(uint8_t* pack);
  // The next ILVU of the VOB (mode 0, wrapping to the next cell) or of
  // another angle (mode 1, within the cell); null when none.
  IlvIlvuInfo* FindNextIlvu(int vobId, int mode) const;
  // The ILVU of another angle beside this one in a non-seamless block.
  IlvIlvuInfo* FindAngleIlvu(int vobId) const;
  // A VOBU_SRI address of the stream's own layout in the output's.
  uint32_t TranslateSearchAddress(int vobId, uint32_t address, int direction) const;
  // An A_SYNCA address (15 bits) in the output's layout.
  uint32_t TranslateAudioSync(int vobId, uint32_t address, bool backward) const;

  IlvVobuInfo* SetNext() const { return static_cast<IlvVobuInfo*>(setNext); }
  IlvVobuInfo* IlvuNext() const { return static_cast<IlvVobuInfo*>(next); }

  int32_t streamNo = 1;
  bool cellEnd = false;
  bool vobEnd = false;
  IlvStream* outStream = nullptr;
  IlvMuxStream* inStream = nullptr;
  uint32_t newFirst = 0;
  uint32_t newLast = 0;
  uint32_t base = 0;  // the output's first sector, for NV_PCK_LBN
  uint32_t copySector = 0;
  IlvStream* checkStream = nullptr;
  uint32_t firstScr = 0;
  uint32_t lastScr = 0;
  uint32_t vobuSPtm = 0;
  bool ilvuEnd = false;
};

class CellInfo;
class IlvCellInfo;

class IlvuInfo {
 public:
  IlvuInfo() = default;
  IlvuInfo(const IlvuInfo&) = delete;
  IlvuInfo& operator=(const IlvuInfo&) = delete;
  virtual ~IlvuInfo() { vobus.DeleteAll(); }
  // The cell type of the ILVU's cell.
  virtual int GetCellType() const { return 1; }

  int32_t id = 0;
  uint32_t firstSector = 0;
  uint32_t lastSector = 0;
  IlvChain<VobuInfo> vobus;
  IlvuInfo* prev = nullptr;
  IlvuInfo* next = nullptr;
  CellInfo* cell = nullptr;
};

class IlvIlvuInfo : public IlvuInfo {
 public:
  int GetCellType() const override;
  // One VOBU row: the VOBU is created, set up and chained.
  int MakeInfoTree(const IlvVobuRow& row);
  IlvCellInfo* GetCell() const;
  IlvVobuInfo* FirstVobu() const { return static_cast<IlvVobuInfo*>(vobus.first); }
  IlvVobuInfo* LastVobu() const { return static_cast<IlvVobuInfo*>(vobus.last); }

  IlvVobuInfo* curVobu = nullptr;
  int32_t streamNo = 1;
  IlvIlvuInfo* blockPrev = nullptr;
  IlvIlvuInfo* blockNext = nullptr;
  IlvIlvuInfo* outPrev = nullptr;
  IlvIlvuInfo* outNext = nullptr;
  std::string errorText;
  std::string traceText;
};

class VobInfo;
class IlvVobInfo;

class CellInfo {
 public:
  CellInfo() = default;
  CellInfo(const CellInfo&) = delete;
  CellInfo& operator=(const CellInfo&) = delete;
  virtual ~CellInfo() { ilvus.DeleteAll(); }

  int32_t id = 0;
  std::string sceneName;
  uint32_t firstSector = 0;
  uint32_t lastSector = 0;
  IlvChain<IlvuInfo> ilvus;
  CellInfo* prev = nullptr;
  CellInfo* next = nullptr;
  VobInfo* vob = nullptr;
};

class IlvCellInfo : public CellInfo {
 public:
  int MakeInfoTree(const IlvVobuRow& row);
  // Regroups the cell's VOBUs into ILVUs ending at the ILVU end flags and
  // appends them to the VOB set's chain; 0 or 1.
  int GenerateInterleaveUnit();
  IlvVobInfo* GetVob() const;
  IlvIlvuInfo* FirstIlvu() const { return static_cast<IlvIlvuInfo*>(ilvus.first); }
  IlvIlvuInfo* LastIlvu() const { return static_cast<IlvIlvuInfo*>(ilvus.last); }
  IlvVobuInfo* FirstVobu() const;
  IlvVobuInfo* LastVobu() const;

  IlvIlvuInfo* curIlvu = nullptr;
  IlvStream* stream = nullptr;
  int32_t streamNo = 1;
  int32_t cellType = 1;  // 1 contiguous, 2 interleaved
  int32_t ilvType = 1;
  int32_t numOfVobu = 0;
  std::string errorText;
  std::string traceText;
};

class BlockInfo;
class IlvBlockInfo;

class VobInfo {
 public:
  VobInfo() = default;
  VobInfo(const VobInfo&) = delete;
  VobInfo& operator=(const VobInfo&) = delete;
  virtual ~VobInfo() { cells.DeleteAll(); }

  int32_t id = 0;
  std::string dataName;
  bool dataNameSet = false;
  IlvChain<CellInfo> cells;
  VobInfo* prev = nullptr;
  VobInfo* next = nullptr;
  BlockInfo* block = nullptr;
};

class IlvVobInfo : public VobInfo {
 public:
  int MakeInfoTree(const IlvVobuRow& row);
  IlvBlockInfo* GetBlock() const;
  IlvCellInfo* FirstCell() const { return static_cast<IlvCellInfo*>(cells.first); }

  IlvCellInfo* curCell = nullptr;
  int32_t streamNo = 1;
};

class VobSetInfo;
class IlvVobSetInfo;

class BlockInfo {
 public:
  BlockInfo() = default;
  BlockInfo(const BlockInfo&) = delete;
  BlockInfo& operator=(const BlockInfo&) = delete;
  virtual ~BlockInfo() { vobs.DeleteAll(); }

  int32_t id = 0;
  IlvChain<VobInfo> vobs;
  BlockInfo* prev = nullptr;
  BlockInfo* next = nullptr;
  VobSetInfo* vobSet = nullptr;
};

class IlvBlockInfo : public BlockInfo {
 public:
  // Reads "MaxNumVobuInIlvu" from the profile (and writes it back).
  IlvBlockInfo();
  int MakeInfoTree(const IlvVobuRow& row);
  IlvVobSetInfo* GetVobSet() const;
  IlvVobInfo* FirstVob() const { return static_cast<IlvVobInfo*>(vobs.first); }

  // Cuts the block into ILVUs; 0, a code or -1.
  int DoIlvBlock();
  // Marks the ILVU ends under the jump limit (5000, then 10000).
  int MakeIlvu(int limit);
  // 0 when every ILVU from first[i] to last[i] is large enough, 1 when
  // one is too small (tooSmall[i] set), -1 when it cannot be judged.
  int CheckMinIlvuSize(const std::vector<IlvVobuInfo*>& first, const std::vector<IlvVobuInfo*>& last,
                       std::vector<int>& tooSmall);
  // 0 when every VOBU of the list has the same VOBU_S_PTM, else 34.
  int CheckPtsUnmatch(const std::vector<IlvVobuInfo*>& list);
  // 0 when every VOBU of the list has the same first SCR, else 33.
  int CheckScrOverlap(const std::vector<IlvVobuInfo*>& list);
  // The largest jump over the ILVU sizes from the end flags (-1 when the
  // VOBs have different numbers of ILVUs).
  int MaxJumpDistance() const;
  // The same over a table of sizes m[vob][ilvu].
  static int MaxJumpDistance(int blockType, const std::vector<std::vector<uint32_t>>& m);
  // Links this block's ILVUs in output order onto the VOB set's chain.
  int LinkIlvus();

  int32_t jumpLimit = 5000;
  // The VOBs of the block in order.
  std::vector<IlvVobInfo*> Vobs() const;

 private:
  int MarkVobus();
  int AngleProcedure();
  int AngleColumn(const std::vector<IlvCellInfo*>& cells, int column);
  int PathProcedure();
  void AddDetail(const std::string& line);
  void CheckBlockSize();
  void ReportVobus();
  void WriteLog(const std::string& text) const;

 public:
  int32_t m_block_type = 1;
  IlvVobInfo* curVob = nullptr;
  int32_t maxNumVobuInIlvu = 4;
  std::string errorText;
  std::string traceText;
  std::string detailText;
};

class VobSetInfo {
 public:
  VobSetInfo() = default;
  VobSetInfo(const VobSetInfo&) = delete;
  VobSetInfo& operator=(const VobSetInfo&) = delete;
  virtual ~VobSetInfo() { blocks.DeleteAll(); }

  // Appends the VOBU to the set's chain, linking it to the VOBU before
  // when both are of one cell.
  void AppendVobu(VobuInfo* vobu);
  // Takes the VOBU out of the set's chain (and its cell chain).
  void UnlinkVobu(VobuInfo* vobu);

  int32_t numVobAdded = 0;
  IlvChain<BlockInfo> blocks;
  VobuInfo* firstVobu = nullptr;
  VobuInfo* lastVobu = nullptr;
  int32_t vobuCount = 0;
};

class IlvVobSetInfo : public VobSetInfo {
 public:
  int MakeInfoTree(const IlvVobuRow& row);
  // Appends a new block and makes it current; null without memory.
  IlvBlockInfo* CreateBlock();
  IlvBlockInfo* FirstBlock() const { return static_cast<IlvBlockInfo*>(blocks.first); }
  IlvVobuInfo* FirstVobu() const { return static_cast<IlvVobuInfo*>(firstVobu); }
  // Rebuilds the set's chain: every block's ILVUs in output order.
  int LinkIlvus();
  // The tree's fields under the trace keyword "info_tree".
  void Dump() const;

  IlvBlockInfo* curBlock = nullptr;
  DvdIlv* owner = nullptr;
};

}  // namespace weftwise
