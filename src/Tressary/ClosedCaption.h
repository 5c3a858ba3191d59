// ClosedCaption: the readers of the closed-caption source files that the
// Line 21 inserter takes its caption words from. CClosedCaption reads the
// timecoded caption text file (a "Quillmark_TXL" or "Quillmark_SCC" head, a
// version, then timecodes each followed by its caption words); CCCubeCC
// reads the C-Cube Line 21 file (a "VBR Closed Captioning Parser" head, then
// one timecode and one caption word per line, lines one frame apart joined
// into one caption line). Both read one caption line ahead, so that the
// time of the next line is always known, and both check that the line
// times increase.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MString.h"
#include "Timecode.h"

class MFileUniv;

class CClosedCaption {
 public:
  // Kinds of a text file token.
  enum { kIllegal = 1, kTimecode = 2, kByte = 3, kWord = 4, kEnd = 5 };
  static constexpr int32_t kReadBufferSize = 5120;
  // A longer token is illegal; only its start is kept.
  static constexpr size_t kMaxTokenLength = 64;

  CClosedCaption();
  CClosedCaption(const CClosedCaption&) = delete;
  CClosedCaption& operator=(const CClosedCaption&) = delete;
  virtual ~CClosedCaption();

  // Mode "r" reads the file from its head on (the first line pending);
  // mode "w" creates it for the line writer. 0 or -1.
  virtual int Open(const char16_t* path, const char* mode, frame_type_t frameType);
  virtual int Close();
  virtual int GetHeaderState() const { return header_state; }
  // Walks the whole file checking that the line times increase, then
  // opens it again from the start: null, or the problem's text.
  virtual const char16_t* CheckLine21Info();
  // The pending line: its time and words; its byte count (0 for a time
  // without words), or -1 for a line that cannot be read.
  virtual int GetLine(CTimecode& time, std::vector<std::string>& lineWords);
  // Writes a caption line into a file opened with "w": 0 or -1.
  virtual int WriteLine(const CTimecode& time, const std::vector<std::string>& lineWords);
  virtual int ReadHeader();

  // The time of the next caption line; null when there is none.
  const CTimecode* PendingTime() const { return file && pending ? &pending_time : nullptr; }
  const MString& GetVersion() const { return version; }
  const MString& GetProblem() const { return problem; }
  int32_t GetLineNumber() const { return line; }

  // The kind of a text file token at the frame type's rate; a timecode is
  // rewritten into its normal form.
  static int TokenKind(std::string& token, frame_type_t frameType);

 protected:
  // The next byte of the file, -1 at its end, -2 on a read error.
  int NextChar();
  // Opens path for reading from the start, with an empty read buffer.
  bool OpenForReading();
  int NextToken();

  std::unique_ptr<MFileUniv> file;
  MString path;
  frame_type_t frame_type = kFrameType30;
  std::string mode;
  int header_state = -1;
  CTimecode pending_time;
  bool pending = false;
  std::vector<std::string> words;
  int32_t line = 0;
  std::string token;
  int last_kind = 0;
  MString version;
  std::unique_ptr<char[]> read_buffer;
  int32_t read_bytes = 0;
  int32_t read_position = 0;
  bool writing = false;
  MString problem;
  MString message_text;
};

class CCCubeCC : public CClosedCaption {
 public:
  // Kinds of a C-Cube file line.
  enum { kLineNone = 0, kLineOther = 1, kLineHead = 2, kLineData = 3, kLineEnd = 4 };
  // Kinds of a word.
  enum WordKind { kHexWord = 0, kTimecodeWord = 1, kOtherWord = 2, kIllegalWord = 3 };
  // A longer line is read as two.
  static constexpr int32_t kLineBytes = 1024;

  int Open(const char16_t* path, const char* mode, frame_type_t frameType) override;
  int GetLine(CTimecode& time, std::vector<std::string>& lineWords) override;
  int WriteLine(const CTimecode&, const std::vector<std::string>&) override { return file ? 0 : -1; }
  int ReadHeader() override;

  static WordKind ClassifyWord(const std::string& word);

 private:
  // Reads ahead by one line; the kind of the line it leaves behind.
  int NextLine();
  bool ReadTextLine(std::string& text, bool& ended);

  std::string current_time;
  std::string previous_time;
  std::string current_word;
  std::string previous_word;
  int current_kind = kLineNone;
  int previous_kind = kLineNone;
};
