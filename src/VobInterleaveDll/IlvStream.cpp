// IlvStream: see IlvStream.h.
#include "IlvStream.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "File.h"
#include "IlvTrace.h"
#include "IlvResults.h"

namespace weftwise {

namespace {

// Builds the content tree of an input stream from its VOBU list, and collects, renumbers and lists
// the cells of the output stream. SetUpStream opens the VOB and the list and, for an input, reads
// the rows into the tree. Cells then travel one at a time: RemoveCell detaches one from an input
// and PutCell hangs it under a VOB of the output. RewriteInfoTree lays the output's VOBUs end to
// end and numbers the tree, and OutIlvResults writes the list from those numbers, so it comes
// after it.
constexpr size_t kTextRoom = 127;  // the scene and data fields hold 128 characters

std::string Cut(const std::string& text) {
  return text.size() > kTextRoom ? text.substr(0, kTextRoom) : text;
}

}  // namespace

IlvStream::IlvStream() = default;

// m_vobu_list is null when the list could not be opened, so FClose is called just for an open
// file.
IlvStream::~IlvStream() {
  m_vob_set.reset();
  if (m_vobu_list) m_vobu_list->FClose();
}

// The parameters are stored first because CreateVobSetInfo reads the range, type and stream number
// from the members. SetOwner and SetAppend belong before this call, since the owner is copied into
// the tree and the append flag picks how the list is opened. An output gets no tree here;
// CreateBlock makes it later.
int IlvStream::SetUpStream(const char16_t* muxFile, const char16_t* vobuList, int streamNo,
                           uint32_t rangeStart, uint32_t rangeEnd, int n6, int ilvType, int outMode) {
  m_streamNo = streamNo;
  m_rangeStart = rangeStart;
  m_rangeEnd = rangeEnd;
  m_n6 = n6;
  m_ilvType = ilvType;
  if (const int result = SetMuxFile(muxFile, outMode); result != 0) {
    m_traceText = "SetMuxFile() failed\n";
    return result;
  }
  if (const int result = SetVobuListFile(vobuList, outMode); result != 0) {
    m_traceText = "SetVobuListFile() failed\n";
    return result;
  }
  if (outMode == 0) {
    if (const int result = CreateVobSetInfo(); result != 0) {
      m_traceText = "CreateVobSetInfo() failed\n";
      return result;
    }
  }
  return 0;
}

// The same failure has a different code for each side: an empty path is 8 for an input and 16 for
// an output, a failed open 9 and 17.
int IlvStream::SetMuxFile(const char16_t* path, int outMode) {
  const bool output = outMode != 0;
  if (!path || !*path) {
    m_errorText = "()";
    return output ? 16 : 8;
  }
  m_stream.reset(new (std::nothrow) IlvMuxStream());
  if (!m_stream) {
    m_errorText = "(m_stream in IlvStream :: SetMuxFile())";
    return kMemory;
  }
  m_stream->SetFileName(path);
  const int mode = outMode == 0   ? IlvMuxFile::kRead
                   : outMode == 1 ? IlvMuxFile::kCreate
                                  : IlvMuxFile::kAppend;
  if (const int result = m_stream->Open(mode); result != 0) {
    m_errorText = IlvFormat("(%s)", MString::ToUtf8(path).c_str());
    return result == kMemory ? kMemory : output ? 17 : 9;
  }
  return 0;
}

int IlvStream::SetVobuListFile(const char16_t* path, int outMode) {
  const bool output = outMode != 0;
  if (!path || !*path) return output ? 19 : 5;
  m_vobuListPath = MString(path);
  m_vobu_list.reset(new (std::nothrow) MFileUniv());
  if (!m_vobu_list) {
    m_errorText = "(m_vobu_list in IlvStream :: SetVobuListFile())";
    return kMemory;
  }
  MFile::file_open_t how = MFile::kReadText;
  // Appending to the list depends on m_append, not on outMode 2, which affects the VOB file alone.
  // A caller that appends has to set both.
  if (output) how = m_append ? MFile::kEndText : MFile::kCreateText;
  if (m_vobu_list->FOpen(path, how) != 0) {
    m_errorText = IlvFormat("(%s)", MString::ToUtf8(path).c_str());
    // Dropping the object lets the later null checks and the destructor treat the list as not
    // open.
    m_vobu_list.reset();
    return output ? 20 : 6;
  }
  return 0;
}

// Reads the list row by row up to the first blank line, the end of the file or a row past the
// range. A malformed first row is an error, while a later one just ends the list. When rows exist
// but none lies in the range, the result is 0 with an empty tree.
int IlvStream::CreateVobSetInfo() {
  m_vob_set.reset(new (std::nothrow) IlvVobSetInfo());
  if (!m_vob_set) {
    m_errorText = "(m_vob_set in IlvStream :: CreateVobSetInfo())";
    return kMemory;
  }
  m_vob_set->owner = m_owner;
  if (!m_vobu_list) return kNoFile;
  char line[kLineRoom + 1];
  bool first = true;
  while (m_vobu_list->FGets(line, sizeof line) == 0) {
    if (line[0] == '#') continue;
    if (line[0] == '\n' || line[0] == '\r' || line[0] == 0) break;
    char typeWord[kLineRoom];
    char cellpWord[kLineRoom];
    IlvVobuRow row;
    int number = 0;
    unsigned from = 0;
    unsigned to = 0;
    // Seven fields are the least a row needs. The scene and data follow in quotes and are taken
    // separately, since they may contain blanks that %s would stop at.
    const int fields = std::sscanf(line, "%2047s %d %u %u %2047s %d %d", typeWord, &number, &from, &to,
                                   cellpWord, &row.vobId, &row.cellId);
    if (fields < 7) {
      if (first) return kListFirstRowShort;
      break;
    }
    const char* after = nullptr;
    IlvQuotedText(line, 0, row.scene, nullptr);
    if (IlvQuotedText(line, 1, row.data, &after)) {
      int strId = 0;
      // The list's stream id is read to reach the two columns after it; the row's stream number
      // comes from m_streamNo. Missing columns leave frame and hli at their defaults.
      std::sscanf(after, "%d %d %d", &strId, &row.frame, &row.hli);
    }
    row.scene = Cut(row.scene);
    row.data = Cut(row.data);
    // The stream's own texts come from the first row even if that row lies outside the range, so
    // this stands before the range test.
    if (first && !m_textsSet) {
      m_scene = row.scene;
      m_data = row.data;
      m_textsSet = true;
    }
    first = false;
    row.number = number;
    row.from = from;
    row.to = to;
    row.type = m_ilvType;
    row.streamNo = m_streamNo;
    row.stream = this;
    // Type 5 takes every row. Otherwise a VOBU must lie wholly inside the range: with 100 to 199,
    // the row 90 to 109 is skipped, 100 to 119 is kept, 190 to 205 is skipped and one starting at
    // 210 ends the reading. That early end relies on rows in ascending sector order.
    if (m_ilvType != 5) {
      if (row.from > m_rangeEnd) break;
      if (row.from < m_rangeStart || row.to > m_rangeEnd) continue;
    }
    if (const int result = m_vob_set->MakeInfoTree(row); result != 0) return result;
  }
  if (first) return kListFirstRowShort;
  return 0;
}

void IlvStream::SeekToRangeStart() {
  if (m_stream) m_stream->SeekPacks(m_rangeStart);
}

int IlvStream::OutIlvResults() {
  if (!m_vob_set) {
    m_traceText = "m_vob_set is NULL in IlvStream :: OutIlvResults()\n";
    return kMissing;
  }
  if (!m_vobu_list) {
    m_traceText = "m_vobu_list is NULL in IlvStream :: OutIlvResults()\n";
    return kMissing;
  }
  IlvVobuInfo* vobu = m_vob_set->FirstVobu();
  if (!vobu) {
    m_traceText = "m_vob_set->GetFirstVobuInfo() is NULL in IlvStream :: OutIlvResults()\n";
    return kMissing;
  }
  const std::string listPath = m_vobuListPath.ToUtf8();
  // When appending, the heading is left out because the rows continue an existing list.
  if (!m_append &&
      m_vobu_list->FPuts("#type\tno.\tfrom\tto\tcellp\tvob_id\tcell_id\tscene\tdata\tstr_id\tframe\thli\n") !=
          0) {
    m_errorText = IlvFormat("(%s)", listPath.c_str());
    return kListWrite;
  }
  int rows = 0;
  IlvVobuInfo* last = nullptr;
  for (; vobu; vobu = vobu->SetNext()) {
    ++rows;
    IlvIlvuInfo* unit = vobu->GetIlvu();
    IlvCellInfo* cell = unit ? unit->GetCell() : nullptr;
    IlvVobInfo* vob = cell ? cell->GetVob() : nullptr;
    // rows is already counted up, so the first number is m_vobuNoBase + 1. Stream numbers start at
    // 1 in the tree and at 0 in the list, hence the minus one.
    const std::string row = IlvFormat(
        "%s\t%d\t%d\t%d\t%s\t%d\t%d\t\"%s\"\t\"%s\"\t%d\t%d\t%d\n", "VOBU", m_vobuNoBase + rows,
        static_cast<int>(m_listSectorBase + vobu->newFirst),
        static_cast<int>(m_listSectorBase + vobu->newLast), cell && cell->cellType == 1 ? "CEL" : "ILV",
        vob ? vob->id : 0, vobu->cellId, cell ? cell->sceneName.c_str() : "",
        vob ? vob->dataName.c_str() : "", vobu->streamNo - 1, vobu->frame, static_cast<int>(vobu->hli));
    if (m_vobu_list->FPuts(row.c_str()) != 0) {
      m_errorText = IlvFormat("(%s)", listPath.c_str());
      return kListWrite;
    }
    last = vobu;
  }
  m_lastSector = last->newLast;
  m_lastSectorCopy = last->newLast;
  // This is the number of the last row written. Passed on as the next base it continues the count:
  // 12 rows from base 0 give 12, and the next list starts at 13.
  m_nextVobuNo = m_vobuNoBase + rows;
  return 0;
}

IlvCellInfo* IlvStream::GetFirstCell() const {
  if (!m_vob_set) return nullptr;
  IlvBlockInfo* block = m_vob_set->FirstBlock();
  if (!block || !block->FirstVob()) return nullptr;
  return block->FirstVob()->FirstCell();
}

// Hands the cell to the caller with its ILVUs and VOBUs still attached; the caller owns it until
// PutCell takes it.
IlvCellInfo* IlvStream::RemoveCell() {
  IlvCellInfo* cell = GetFirstCell();
  if (!cell) return nullptr;
  IlvVobInfo* vob = cell->GetVob();
  IlvBlockInfo* block = vob->GetBlock();
  // The cell's VOBUs leave this stream's chain with it.
  for (IlvuInfo* unit = cell->ilvus.first; unit; unit = unit->next)
    for (VobuInfo* v = unit->vobus.first; v; v = v->next) m_vob_set->UnlinkVobu(v);
  vob->cells.Unlink(cell);
  cell->vob = nullptr;
  if (vob->curCell == cell) vob->curCell = nullptr;
  // Emptied VOBs and blocks are deleted at once, because GetFirstCell looks just at the first VOB
  // of the first block and would return null at an empty one while cells remain behind it. The
  // current pointers are cleared first so that none points to a deleted node.
  if (!vob->cells.first) {
    block->vobs.Unlink(vob);
    if (block->curVob == vob) block->curVob = nullptr;
    delete vob;
    if (!block->vobs.first) {
      m_vob_set->blocks.Unlink(block);
      if (m_vob_set->curBlock == block) m_vob_set->curBlock = nullptr;
      delete block;
    }
  }
  return cell;
}

int IlvStream::CreateBlock() {
  if (!m_vob_set) {
    m_vob_set.reset(new (std::nothrow) IlvVobSetInfo());
    if (!m_vob_set) return kMemory;
    m_vob_set->owner = m_owner;
  }
  return m_vob_set->CreateBlock() ? 0 : kMemory;
}

// Each input stream gets one VOB per block, found by the cell's stream number, so successive cells
// of a stream line up in the same VOB. On failure the cell is not attached and stays with the
// caller. The VOBUs are not linked into the set's chain here, yet RewriteInfoTree needs that
// chain.
int IlvStream::PutCell(IlvCellInfo* cell) {
  if (!cell) return kMissing;
  if (!m_vob_set || !m_vob_set->curBlock) {
    if (const int result = CreateBlock(); result != 0) return result;
  }
  IlvBlockInfo* block = m_vob_set->curBlock;
  IlvVobInfo* vob = nullptr;
  for (VobInfo* v = block->vobs.first; v; v = v->next)
    if (static_cast<IlvVobInfo*>(v)->streamNo == cell->streamNo) vob = static_cast<IlvVobInfo*>(v);
  if (!vob) {
    vob = new (std::nothrow) IlvVobInfo();
    if (!vob) return kMemory;
    // A provisional id, taken before Append raises the count; RewriteInfoTree replaces it.
    vob->id = block->vobs.count + 1;
    if (cell->stream) {
      // The text is read through the cell's source stream, which therefore must still exist at
      // this point.
      vob->dataName = cell->stream->GetDataText();
      vob->dataNameSet = true;
    }
    block->vobs.Append(vob);
    vob->block = block;
    ++m_vob_set->numVobAdded;
    block->curVob = vob;
  }
  vob->cells.Append(cell);
  cell->vob = vob;
  vob->curCell = cell;
  vob->streamNo = cell->streamNo;
  // An interleaved cell passes its type on to the block, while a plain cell leaves the block's
  // type as it is.
  if (cell->cellType == 2 && cell->ilvType >= 2 && cell->ilvType <= 5) block->m_block_type = cell->ilvType;
  return 0;
}

// Works in two passes. The first gives the VOBUs sectors along the chain, and the second numbers
// the tree and takes each ILVU's bounds from those sectors, so the passes cannot be swapped.
int IlvStream::RewriteInfoTree(int vobId, uint32_t firstSector) {
  if (!m_vob_set) {
    IlvTrace("info_tree", "IlvStream.m_vob_set is NULL in IlvStream :: RewriteInfoTree()\n");
    return kNoFile;
  }
  if (!m_vob_set->firstVobu) {
    IlvTrace("info_tree", "m_vob_set->GetFirstVobuInfo() is NULL in IlvStream :: RewriteInfoTree()\n");
    return kMissing;
  }
  m_firstSector = firstSector;
  IlvVobuInfo* before = nullptr;
  for (IlvVobuInfo* vobu = m_vob_set->FirstVobu(); vobu; vobu = vobu->SetNext()) {
    // Sectors are packed without gaps and the last one is inclusive: VOBUs 100 to 119 and 300 to
    // 309 become 0 to 19 and 20 to 29.
    vobu->newFirst = before ? before->newLast + 1 : 0;
    vobu->newLast = vobu->newFirst + (vobu->to - vobu->from);
    vobu->base = firstSector;
    IlvCellInfo* cell = vobu->GetIlvu() ? vobu->GetIlvu()->GetCell() : nullptr;
    if (cell) {
      vobu->cellId = cell->id;
      if (cell->vob) vobu->vobId = cell->vob->id;
    }
    before = vobu;
  }
  int blockId = 0;
  int nextVobId = vobId;
  for (BlockInfo* block = m_vob_set->blocks.first; block; block = block->next) {
    block->id = ++blockId;
    for (VobInfo* vob = block->vobs.first; vob; vob = vob->next) {
      // VOB ids run on across blocks from vobId, while cell ids restart at 1 in each VOB and ILVU
      // ids in each cell. The searches for the next ILVU and the other angles depend on this
      // numbering.
      vob->id = nextVobId++;
      int cellId = 0;
      for (CellInfo* cell = vob->cells.first; cell; cell = cell->next) {
        cell->id = ++cellId;
        int ilvuId = 0;
        for (IlvuInfo* unit = cell->ilvus.first; unit; unit = unit->next) {
          unit->id = ++ilvuId;
          auto* first = static_cast<IlvVobuInfo*>(unit->vobus.first);
          auto* last = static_cast<IlvVobuInfo*>(unit->vobus.last);
          // An ILVU without VOBUs is traced and keeps its earlier bounds; the renumbering goes on.
          if (first)
            unit->firstSector = first->newFirst;
          else
            IlvTrace("info_tree", "ILVU doesn't have FIRST VOBU\n");
          if (last)
            unit->lastSector = last->newLast;
          else
            IlvTrace("info_tree", "ILVU doesn't have LAST VOBU\n");
        }
      }
    }
  }
  return 0;
}

}  // namespace weftwise
