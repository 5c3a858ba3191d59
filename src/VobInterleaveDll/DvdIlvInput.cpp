// DvdIlv: reading the ilv list into the main stream and the time nodes,
// and assembling the output tree from their cells.
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "DvdIlv.h"
#include "File.h"
#include "IlvStream.h"
#include "IlvTimeNode.h"
#include "IlvTrace.h"
#include "IlvResults.h"

namespace weftwise {

// Reads a text list of streams, keeps one main stream and groups the others by sector range into
// time nodes, then moves their cells one at a time into an output tree. SetInputIlvList drives the
// reading and passes an accepted row to SetInputMainVobSet or AddInputVobSet. GenerateNewInfoTree
// has to run after it, because it drains those inputs through MoveCell. The position in
// m_current_main_lbn, advanced by MoveCell, decides when a section of the output is complete.
// Failures come back as codes, in many cases with a text left in m_detail.
DvdIlv::DvdIlv() = default;
// Defined here because the header only forward declares IlvStream and IlvTimeNode, and unique_ptr
// needs the complete types to delete them.
DvdIlv::~DvdIlv() = default;

// The type is the word's place in the table plus one, ignoring case: "main" gives 1 and "MLT"
// gives 5. The order matters, since SetInputIlvList picks the main stream by testing for 1.
int DvdIlv::GetIlvRowType(const char* word) {
  static const char* const kWords[] = {"MAIN", "SM", "NSM", "PRN", "MLT"};
  for (int i = 0; i < 5; ++i)
    if (strcasecmp(word, kWords[i]) == 0) return i + 1;
  return 0;
}

int DvdIlv::SetInputIlvList(const char16_t* path) {
  if (!path || !*path) return kNoPath;
  std::unique_ptr<MFileUniv> file(new (std::nothrow) MFileUniv());
  if (!file) return kMemory;
  if (file->FOpen(path, MFile::kReadText) != 0) {
    m_detail = IlvFormat("(%s)", MString::ToUtf8(path).c_str());
    return kCannotOpen;
  }
  char line[kLineRoom + 1];
  int lineNo = 0;
  // The last three numbers carry over from the row before; 0 until set.
  int n4 = 0;
  int n5 = 0;
  int n6 = 0;
  while (file->FGets(line, sizeof line) == 0) {
    ++lineNo;
    if (line[0] == '#') continue;
    char word[kLineRoom];
    int n1 = 0;
    unsigned n2 = 0;
    unsigned n3 = 0;
    const int converted = std::sscanf(line, "%2047s %d %u %u", word, &n1, &n2, &n3);
    // A word without numbers after it converts no number: skipped.
    if (converted == 0 || converted == 1) continue;
    // The two paths count as two fields, so a word with three numbers scores 4 + 2 = 6 and passes.
    // A blank line makes sscanf return -1, scores 2 and is reported as unrecognized.
    int fields = (converted < 0 ? 0 : converted) + 2;
    std::string mux;
    std::string list;
    const char* after = nullptr;
    const bool quoted = IlvQuotedText(line, 0, mux, &after) && IlvQuotedText(line, 1, list, &after);
    if (quoted) {
      // Starting from the carried values lets a row give fewer than three trailing numbers: after
      // 100 200 1, a row ending in just 150 yields 150 200 1.
      int v4 = n4;
      int v5 = n5;
      int v6 = n6;
      const int more = std::sscanf(after, "%d %d %d", &v4, &v5, &v6);
      if (more > 0) {
        fields += more;
        n4 = v4;
        n5 = v5;
        n6 = v6;
      }
    }
    if (fields < 6) {
      std::fprintf(stderr, "line %d is unrecognized\n", lineNo);
      continue;
    }
    const int type = GetIlvRowType(word);
    if (type == 0) {
      m_detail = IlvFormat("(%s)", word);
      return kBadType;
    }
    const MString muxPath = MString::FromUtf8(mux);
    const MString listPath = MString::FromUtf8(list);
    const int status =
        type == 1 ? SetInputMainVobSet(muxPath.c_str(), listPath.c_str(), n2, n3, n6)
                  : AddInputVobSet(muxPath.c_str(), listPath.c_str(), n2, n3, static_cast<uint32_t>(n4),
                                   static_cast<uint32_t>(n5), n1, type, n6);
    if (status != 0) return status;
  }
  return 0;
}

int DvdIlv::SetInputMainVobSet(const char16_t* muxFile, const char16_t* vobuList, uint32_t start,
                               uint32_t end, int n6) {
  // The old main stream goes first, so a failed setup leaves none. The new one is stored only once
  // SetUpStream has succeeded.
  m_main_stream.reset();
  std::unique_ptr<IlvStream> stream(new (std::nothrow) IlvStream());
  if (!stream) return kMemory;
  stream->SetOwner(this);
  m_main_start = start;
  m_main_end = end;
  if (const int result = stream->SetUpStream(muxFile, vobuList, 1, start, end, n6, 1, 0); result != 0) {
    m_detail = stream->GetErrorText();
    return result;
  }
  m_main_stream = std::move(stream);
  return 0;
}

int DvdIlv::AddInputVobSet(const char16_t* muxFile, const char16_t* vobuList, uint32_t ilvStart,
                           uint32_t ilvEnd, uint32_t trimStart, uint32_t trimEnd, int number, int type,
                           int n6) {
  IlvTrace("ilv_list", "mux_file=<%s>  vobu_file=<%s>\n", MString::ToUtf8(muxFile ? muxFile : u"").c_str(),
           MString::ToUtf8(vobuList ? vobuList : u"").c_str());
  IlvTrace("ilv_list", "    ilv_type=%d  ilv_start=%d  ilv_end=%d  trim_start=%d  trim_end=%d\n", type,
           static_cast<int>(ilvStart), static_cast<int>(ilvEnd), static_cast<int>(trimStart),
           static_cast<int>(trimEnd));
  if (ilvStart >= ilvEnd) {
    m_detail = IlvFormat("(ilv_start=%d  ilv_end=%d)", static_cast<int>(ilvStart), static_cast<int>(ilvEnd));
    return kBadRange;
  }
  // The trim numbers start at 0 and 0, so an angle row with no trailing numbers, and none before
  // it to carry over, is refused here.
  if (trimStart >= trimEnd) {
    m_detail =
        IlvFormat("(trim_start=%d  trim_end=%d)", static_cast<int>(trimStart), static_cast<int>(trimEnd));
    return kBadRange;
  }
  IlvTimeNode* node = nullptr;
  // Rows with the same range share one node; their streams are later interleaved together.
  if (const int result = FindOrAddTimeNode(node, ilvStart, ilvEnd); result != 0) return result;
  if (!node) {
    m_detail = "(IlvTimeNode in DvdIlv :: AddInputVobSet())";
    return kMemory;
  }
  std::unique_ptr<IlvStream> stream(new (std::nothrow) IlvStream());
  if (!stream) {
    m_detail = "(new_ilv_stream in DvdIlv :: AddInputVobSet())";
    return kMemory;
  }
  stream->SetOwner(this);
  if (const int result = stream->SetUpStream(muxFile, vobuList, number, trimStart, trimEnd, n6, type, 0);
      result != 0) {
    m_detail = stream->GetErrorText();
    return result;
  }
  node->SetType(type);
  if (node->AddIlvStream(std::move(stream)) != 0) {
    m_detail = node->GetErrorText();
    return kMemory;
  }
  return 0;
}

// New nodes are appended in the order of the list and are not sorted; GenerateNewInfoTree walks
// them in that same order.
int DvdIlv::FindOrAddTimeNode(IlvTimeNode*& node, uint32_t s, uint32_t e) {
  node = nullptr;
  for (const auto& existing : m_time_nodes) {
    const uint32_t S = existing->GetStart();
    const uint32_t E = existing->GetEnd();
    if (s == S && e == E) {
      node = existing.get();
      return 0;
    }
    // Refuses a range that has the existing start or end strictly inside it, or that lies strictly
    // inside the existing one. Ranges that merely touch pass: with 0 to 100 present, 100 to 200
    // becomes a new node.
    if ((s < S && S < e) || (S < s && e < E) || (s < E && E < e)) {
      IlvTrace("ilv_list", "wrong LBN : (start_lbn=%d  end_lbn=%d) to compare with (%d  %d)\n",
               static_cast<int>(s), static_cast<int>(e), static_cast<int>(S), static_cast<int>(E));
      return kBadRange;
    }
  }
  std::unique_ptr<IlvTimeNode> added(new (std::nothrow) IlvTimeNode());
  if (!added) return kMemory;
  added->SetRange(s, e);
  node = added.get();
  m_time_nodes.push_back(std::move(added));
  return 0;
}

int DvdIlv::WriteLog(const char* text) {
  if (m_logPath.empty()) {
    std::fputs(text, stderr);
    return 0;
  }
  FILE* file = std::fopen(m_logPath.c_str(), "a");
  const bool written = file && std::fputs(text, file) >= 0;
  // The text is buffered, so a full disk may show up only when the file is closed; that counts as
  // a failed write too.
  if (file && std::fclose(file) != 0) return 24;
  if (!written) {
    m_detail = IlvFormat(" (%s)", m_logPath.c_str());
    return 24;
  }
  return 0;
}

IlvStream* DvdIlv::GetOutStream() {
  if (!m_out_stream) {
    m_out_stream.reset(new (std::nothrow) IlvStream());
    if (m_out_stream) m_out_stream->SetOwner(this);
  }
  return m_out_stream.get();
}

void DvdIlv::SetOutStream(std::unique_ptr<IlvStream> stream) {
  m_out_stream = std::move(stream);
  if (m_out_stream) m_out_stream->SetOwner(this);
}

// An exhausted or null source is not an error: the result is 0 with moved false, and the caller
// decides whether that ends its loop. Between RemoveCell and a successful PutCell the cell belongs
// to this method, which is why it deletes the cell on failure.
int DvdIlv::MoveCell(IlvStream* from, IlvStream* to, int cellType, bool& moved) {
  moved = false;
  IlvCellInfo* cell = from ? from->RemoveCell() : nullptr;
  if (!cell) {
    IlvTrace("do_ilv", "Cell is NONE from from_stream(LBN=%d)\n", static_cast<int>(m_current_main_lbn));
    return 0;
  }
  // Only main stream cells advance the position: a cell ending at sector 499 sets it to 500.
  if (from == m_main_stream.get()) m_current_main_lbn = cell->lastSector + 1;
  cell->cellType = cellType;
  if (to->PutCell(cell) != 0) {
    IlvTrace("do_ilv", "to_stream->PutLinearCell() is failed\n");
    delete cell;
    return kMissing;
  }
  moved = true;
  return 0;
}

// Builds one section per time node and, once the nodes run out, a last one for the rest of the
// main stream. It consumes the inputs, so it cannot be repeated on them.
int DvdIlv::GenerateNewInfoTree() {
  IlvStream* out = GetOutStream();
  if (!out) return kMemory;
  m_current_main_lbn = 0;
  int prevCellType = 0;
  int prevIlvType = 0;
  for (size_t index = 0;; ++index) {
    IlvTimeNode* node = index < m_time_nodes.size() ? m_time_nodes[index].get() : nullptr;
    uint32_t targetEnd = 0;
    int cellType = 1;
    int ilvType = 1;
    if (node) {
      targetEnd = node->GetEnd();
      cellType = 2;
      ilvType = node->GetType();
    } else {
      std::fprintf(stderr, "no time_node in m_ilv_stream\n");
      // The main end is inclusive, so the target lies one past it: with an end of 999, a last cell
      // ending at 999 moves the position to 1000 and stops the loop.
      targetEnd = m_main_end + 1;
    }
    if (cellType != prevCellType && ilvType != prevIlvType) {
      if (const int result = out->CreateBlock(); result != 0) return result;
    }
    while (m_current_main_lbn < targetEnd) {
      bool moved = false;
      if (const int result = MoveCell(m_main_stream.get(), out, cellType, moved); result != 0) return result;
      // A main stream without cells left ends the section (it would
      // never reach the target).
      if (!moved) break;
      if (node) {
        // For each main cell, one cell is taken from every stream of the node, which keeps cells
        // of the same number together across the angles. A stream that has run out adds nothing.
        for (IlvStream* stream = node->GetFirstStream(); stream; stream = node->GetNextStream()) {
          bool streamMoved = false;
          if (const int result = MoveCell(stream, out, 2, streamMoved); result != 0) return result;
        }
      }
    }
    prevCellType = cellType;
    prevIlvType = ilvType;
    if (m_main_end <= m_current_main_lbn || !node) break;
  }
  return 0;
}

}  // namespace weftwise
