// Helpers of the VOB maker's tests: recording stand-ins for the two
// engines (each call's record is kept; the multiplexer's stand-in writes a
// small VOB and an out list of one VOBU per GOP of 15 frames, or fails
// with a chosen code), a guard that puts them in place for one test and
// restores the real engines, and info list lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "ArgBase.h"
#include "MakeVob.h"

namespace makevobtest {

struct Recorded {
  std::vector<MMuxArg> mux;
  std::vector<MIlvArg> ilv;
  std::vector<std::string> ilvLists;  // the ilv list as each call found it
  std::vector<std::string> muxLists;  // the mux list as each call found it
  int muxResult = 0;                  // the code the multiplexer's stand-in returns
  int ilvResult = 0;
  int vobus = 4;  // VOBU rows the multiplexer's stand-in writes
  int gopFrames = 15;
};

inline Recorded& Record() {
  static Recorded recorded;
  return recorded;
}

// Three sectors a VOBU; the rows' frame counts are gopFrames each.
inline std::string FakeOutList(int vobus, int gopFrames, int vobId) {
  std::string text = "#type\tno.\tfrom\tto\tcellp\tvob_id\tcell_id\tscene\tdata\tstream_id\tframe\thli\n";
  for (int i = 0; i < vobus; ++i) {
    text += "VOBU\t" + std::to_string(i + 1) + "\t" + std::to_string(3 * i) + "\t" +
            std::to_string(3 * i + 2) + "\tCEL\t" + std::to_string(vobId) +
            "\t1\t\"scene\"\t\"track\"\t224\t" + std::to_string(gopFrames) + "\t0\n";
  }
  return text;
}

inline int FakeMux(MMuxArg* arg) {
  Record().mux.push_back(*arg);
  Record().muxLists.push_back(filetest::ReadAll(arg->m_muxListFile.ToUtf8()));
  if (Record().muxResult != 0) return Record().muxResult;
  filetest::WriteAll(arg->m_outputFile.ToUtf8(),
                     std::string(static_cast<size_t>(Record().vobus) * 3 * 2048, 'v'));
  filetest::WriteAll(arg->m_outListFile.ToUtf8(),
                     FakeOutList(Record().vobus, Record().gopFrames, arg->m_firstVobId));
  arg->m_lastPackNo = Record().vobus * 3 - 1;
  return 0;
}

inline int FakeIlv(MIlvArg* arg) {
  Record().ilv.push_back(*arg);
  Record().ilvLists.push_back(filetest::ReadAll(arg->m_ilvListFile.ToUtf8()));
  if (Record().ilvResult != 0) return Record().ilvResult;
  filetest::WriteAll(arg->m_outputFile.ToUtf8(), "interleaved");
  filetest::WriteAll(arg->m_outListFile.ToUtf8(), "#interleaved\n");
  // Thirty sectors and ten VOBU rows written.
  arg->m_lastSector = arg->m_lastSectorCopy = 29;
  arg->m_nextVobuNo = arg->m_vobuNoBase + 10;
  return 0;
}

// Puts the stand-ins in place (or only the given ones) for one test.
class EngineGuard {
 public:
  explicit EngineGuard(bool mux = true, bool ilv = true) {
    Record() = Recorded();
    MakeVobEngines engines;
    if (mux) engines.mux = &FakeMux;
    if (ilv) engines.ilv = &FakeIlv;
    previous = SetMakeVobEngines(engines);
  }
  ~EngineGuard() { SetMakeVobEngines(previous); }

 private:
  MakeVobEngines previous;
};

// An info list line as the track writer lays it out (CR LF).
inline std::string InfoLine(const std::string& type, int order, int stream, const std::string& start,
                            const std::string& end, const std::string& length, const std::string& lists,
                            int interval) {
  return type + "  " + std::to_string(order) + "  " + std::to_string(stream) + "  " + start + " " + end +
         " " + length + "   \"" + lists + ".mux\" \"" + lists + ".cel\" \"" + lists + ".nav\" " +
         std::to_string(interval) + "\r\n";
}

}  // namespace makevobtest
