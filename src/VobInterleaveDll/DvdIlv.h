// DvdIlv: the interleaver of one block. dvd_ilv is the entry: one call
// interleaves the per-angle VOBs of one block, named by the ilv list of an
// MIlvArg, into the output VOB and its out list. DvdIlv holds a run: the
// main stream, the time nodes read from the ilv list, and the output
// stream whose tree is assembled from the inputs' cells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ArgBase.h"
#include "QuillmarkTaskBase.h"

namespace weftwise {

class IlvStream;
class IlvTimeNode;

class DvdIlv : public MQuillmarkTaskBase {
 public:
  DvdIlv();
  DvdIlv(const DvdIlv&) = delete;
  DvdIlv& operator=(const DvdIlv&) = delete;
  ~DvdIlv() override;

  // Reads the ilv list; 0 at its end or the first failing row's code.
  int SetInputIlvList(const char16_t* path);
  int SetInputMainVobSet(const char16_t* muxFile, const char16_t* vobuList, uint32_t start, uint32_t end,
                         int n6);
  int AddInputVobSet(const char16_t* muxFile, const char16_t* vobuList, uint32_t ilvStart, uint32_t ilvEnd,
                     uint32_t trimStart, uint32_t trimEnd, int number, int type, int n6);
  // 0 with the node found or appended, 25 for an overlapping range, 1.
  int FindOrAddTimeNode(IlvTimeNode*& node, uint32_t start, uint32_t end);
  // The interleave type of a row's type word (0 for an unknown word).
  static int GetIlvRowType(const char* word);

  // Moves the cells of the main stream and the time nodes' streams into
  // the output's tree; 0 or a code.
  int GenerateNewInfoTree();

  // Appends the text to the log file; to standard error without one.
  // 0, or 24 when the log cannot be written.
  int WriteLog(const char* text);
  void SetLogPath(const std::string& path) { m_logPath = path; }
  void SetMessageFile(const MString& path) { m_messageFile = path; }
  const MString& GetMessageFile() const { return m_messageFile; }

  // Writes the output VOB; 0, 5, 1 or the writing's code.
  int DoIlv();
  // The whole run of dvd_ilv on the record (steps after the record's
  // in-use flag); the result code.
  int Run(MIlvArg& arg);

  // The output stream (made without files when none was set).
  IlvStream* GetOutStream();
  void SetOutStream(std::unique_ptr<IlvStream> stream);
  IlvStream* GetMainStream() const { return m_main_stream.get(); }
  int GetTimeNodeCount() const { return static_cast<int>(m_time_nodes.size()); }
  IlvTimeNode* GetTimeNode(int index) const { return m_time_nodes[static_cast<size_t>(index)].get(); }
  uint32_t GetMainStart() const { return m_main_start; }
  uint32_t GetMainEnd() const { return m_main_end; }
  const std::string& GetDetailText() const { return m_detail; }

 private:
  // 0, or 4 when the cell cannot be put; moved tells whether a cell moved.
  int MoveCell(IlvStream* from, IlvStream* to, int cellType, bool& moved);

  std::unique_ptr<IlvStream> m_main_stream;
  std::vector<std::unique_ptr<IlvTimeNode>> m_time_nodes;
  std::unique_ptr<IlvStream> m_out_stream;
  uint32_t m_main_start = 0;
  uint32_t m_main_end = 0;
  uint32_t m_current_main_lbn = 0;
  std::string m_detail;
  std::string m_logPath;
  MString m_messageFile;
  uint16_t m_vobId = 1;
  uint32_t m_firstSector = 0;
};

// The library's text of a result code (null for an unknown code).
const char16_t* IlvResultText(int code);

// The end of every run: on a failure the log line, the two standard-error
// lines, "Terminated Interleaving (%s)." unless stopped and "Interleaving
// terminated" to the message file; then the run's object is deleted.
void TerminateIlvRun(int code, std::unique_ptr<DvdIlv> ilv, MIlvArg& arg);

}  // namespace weftwise

// 3 for a null record or one that refuses itself; otherwise 0 or the
// interleaver's result code (1 to 46). Sets m_started on entry.
extern "C" int dvd_ilv(MIlvArg* arg);
