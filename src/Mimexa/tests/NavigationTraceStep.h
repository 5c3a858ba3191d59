// One step of a navigation trace, as both sides of the disc comparison
// write it (libdvdnav's tracer and the engine's PGC runner), the key
// script that drives both, and the comparison of two traces against the
// shared list of differences.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "NavigationDifferences.h"

namespace navtest {

enum ETraceDomain { kTraceFirstPlay, kTraceVmgMenu, kTraceVtsMenu, kTraceTitle, kTraceStop };

// A cell entered: where, with the highlighted button (0 without buttons)
// and the active audio and sub-picture streams.
struct STraceStep {
  ETraceDomain domain = kTraceStop;
  int vts = 0;
  int title = 0;
  int part = 0;
  int pgc = 0;
  int program = 0;
  int cell = 0;
  int button = 0;
  int audio = 0;
  int subPicture = 0;
};

inline STraceStep StopStep() { return STraceStep(); }

// "TT vts1 tt1/2 pgc1 pg2 c2 b0 a0 s-1"; "FP", "VMGM" and "VTSM" name the
// other domains; a stop is "STOP". A PGC that holds no part of title shows
// "tt0/0": libdvdnav finds the title through the parts of title.
inline std::string Text(const STraceStep& s) {
  static const char* const kNames[] = {"FP", "VMGM", "VTSM", "TT", "STOP"};
  if (s.domain == kTraceStop) return "STOP";
  std::string out = kNames[s.domain];
  out += " vts" + std::to_string(s.vts);
  if (s.domain == kTraceTitle)
    out += " tt" + std::to_string(s.part ? s.title : 0) + "/" + std::to_string(s.part);
  out += " pgc" + std::to_string(s.pgc) + " pg" + std::to_string(s.program) + " c" + std::to_string(s.cell);
  out +=
      " b" + std::to_string(s.button) + " a" + std::to_string(s.audio) + " s" + std::to_string(s.subPicture);
  return out;
}

// The key script: keys sent once the trace holds that many steps
// ("title", "menu", "goup", "next", "prev", "top", "up", "down", "left",
// "right", "enter", "button N", and "cmd TEXT": the command of that text
// run as the command of button 1).
using TraceKeys = std::vector<std::pair<size_t, std::string>>;

inline std::vector<std::string> KeysAt(const TraceKeys& keys, size_t steps) {
  std::vector<std::string> out;
  for (const auto& [at, key] : keys)
    if (at == steps) out.push_back(key);
  return out;
}

// Whether an entry's step ("4", or "4 on" for every step from the 4th)
// covers the 1-based step n.
inline bool StepCovers(const std::string& step, size_t n) {
  const size_t space = step.find(' ');
  const std::string number = step.substr(0, space);
  if (number.empty() ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const size_t first = std::stoul(number);
  return space == std::string::npos ? n == first : step.substr(space) == " on" && n >= first;
}

// Compares the traces step by step. A step that differs is shown under the
// entry of the scenario whose step covers it, or, without one, as a
// difference of its own that no entry names; the result is what
// Unaccounted finds between the entries and what the run showed.
inline std::string CompareTraces(const std::string& scenario, const std::vector<STraceStep>& ours,
                                 const std::vector<STraceStep>& theirs,
                                 const std::vector<SDifference>& list) {
  const std::map<std::string, SDifference> listed = EntriesOf(list, scenario);
  std::set<std::string> shown;
  const size_t steps = std::max(ours.size(), theirs.size());
  for (size_t i = 0; i < steps; ++i) {
    const std::string a = i < ours.size() ? Text(ours[i]) : "(none)";
    const std::string b = i < theirs.size() ? Text(theirs[i]) : "(none)";
    if (a == b) continue;
    std::string name;
    for (const auto& [entry, d] : listed)
      if (StepCovers(d.step, i + 1)) name = entry;
    shown.insert(name.empty()
                     ? "step " + std::to_string(i + 1) + " ours \"" + a + "\" libdvdnav \"" + b + "\""
                     : name);
  }
  return Unaccounted(listed, shown);
}

inline std::string TraceText(const std::vector<STraceStep>& trace) {
  std::string out;
  for (size_t i = 0; i < trace.size(); ++i) out += std::to_string(i + 1) + ": " + Text(trace[i]) + "\n";
  return out;
}

}  // namespace navtest
