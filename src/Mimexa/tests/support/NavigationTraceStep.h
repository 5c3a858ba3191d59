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

#include "NavigationCmdDecoder.h"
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
  // The registers as the cell is entered: the general parameters (a
  // counter's as it reads then) with their modes, the system parameters.
  bool hasRegisters = false;
  uint16_t gprm[16] = {};
  bool counter[16] = {};
  uint16_t sprm[24] = {};
};

// The registers that differ between two steps, each as its name ("G3",
// "C3" for the mode of GPRM3, "S12") and its value in a and in b.
struct SRegisterDifference {
  std::string name;
  int a;
  int b;
};

inline std::vector<SRegisterDifference> RegisterDifferences(const STraceStep& a, const STraceStep& b) {
  std::vector<SRegisterDifference> out;
  if (!a.hasRegisters || !b.hasRegisters) return out;
  for (int n = 0; n < 16; ++n) {
    if (a.gprm[n] != b.gprm[n]) out.push_back({"G" + std::to_string(n), a.gprm[n], b.gprm[n]});
    if (a.counter[n] != b.counter[n]) out.push_back({"C" + std::to_string(n), a.counter[n], b.counter[n]});
  }
  for (int n = 0; n < 24; ++n)
    if (a.sprm[n] != b.sprm[n]) out.push_back({"S" + std::to_string(n), a.sprm[n], b.sprm[n]});
  return out;
}

inline STraceStep StopStep() { return STraceStep(); }

// The registers of the engine's interpreter into the step.
inline void ReadRegisters(const CNavigationCmdDecoder& registers, STraceStep* step) {
  for (int n = 0; n < 16; ++n) {
    step->gprm[n] = static_cast<uint16_t>(registers.GetGeneralParam(n));
    step->counter[n] = registers.IsCounterMode(n);
  }
  for (int n = 0; n < 24; ++n) step->sprm[n] = static_cast<uint16_t>(registers.GetSystemParam(n));
  step->hasRegisters = true;
}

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

// Whether an entry's step ("4", "4 on" for every step from the 4th, or
// "2-5") covers the 1-based step n.
inline bool StepCovers(const std::string& step, size_t n) {
  const auto number = [](const std::string& text, size_t* value) {
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    *value = std::stoul(text);
    return true;
  };
  size_t first = 0, last = 0;
  const size_t dash = step.find('-');
  if (dash != std::string::npos)
    return number(step.substr(0, dash), &first) && number(step.substr(dash + 1), &last) && n >= first &&
           n <= last;
  const size_t space = step.find(' ');
  if (!number(step.substr(0, space), &first)) return false;
  return space == std::string::npos ? n == first : step.substr(space) == " on" && n >= first;
}

// Whether an entry's fields ("S12 S14", empty for the position) name the
// register.
inline bool FieldsName(const std::string& fields, const std::string& name) {
  size_t at = 0;
  while ((at = fields.find(name, at)) != std::string::npos) {
    const size_t end = at + name.size();
    if ((at == 0 || fields[at - 1] == ' ') && (end == fields.size() || fields[end] == ' ')) return true;
    at = end;
  }
  return false;
}

// Compares the traces step by step. A step whose position differs is shown
// under the entry of the scenario whose step covers it and that names no
// fields; where the positions agree, each register that differs is shown
// under the entry whose step covers it and whose fields name it (an entry
// of "every trace" covers every scenario). What has no entry is shown as
// a difference of its own; the result is what Unaccounted finds between
// the scenario's entries and what the run showed. A harness may name a
// group of its own (`group`) whose entries cover its every scenario as
// those of every trace do.
inline std::string CompareTraces(const std::string& scenario, const std::vector<STraceStep>& ours,
                                 const std::vector<STraceStep>& theirs, const std::vector<SDifference>& list,
                                 const std::string& group = "") {
  std::map<std::string, SDifference> listed = EntriesOf(list, scenario);
  std::map<std::string, SDifference> everyTrace = EntriesOf(list, "every trace");
  if (!group.empty()) {
    const std::map<std::string, SDifference> ofGroup = EntriesOf(list, group);
    everyTrace.insert(ofGroup.begin(), ofGroup.end());
  }
  listed.insert(everyTrace.begin(), everyTrace.end());
  std::set<std::string> shown;
  const size_t steps = std::max(ours.size(), theirs.size());
  for (size_t i = 0; i < steps; ++i) {
    const std::string a = i < ours.size() ? Text(ours[i]) : "(none)";
    const std::string b = i < theirs.size() ? Text(theirs[i]) : "(none)";
    const std::string step = "step " + std::to_string(i + 1);
    if (a != b) {
      std::string name;
      for (const auto& [entry, d] : listed)
        if (d.fields.empty() && StepCovers(d.step, i + 1)) name = entry;
      shown.insert(name.empty() ? step + " ours \"" + a + "\" libdvdnav \"" + b + "\"" : name);
      continue;
    }
    if (i >= ours.size() || i >= theirs.size()) continue;
    for (const SRegisterDifference& r : RegisterDifferences(ours[i], theirs[i])) {
      std::string name;
      for (const auto& [entry, d] : listed)
        if (FieldsName(d.fields, r.name) && StepCovers(d.step, i + 1)) name = entry;
      shown.insert(name.empty() ? step + " " + r.name + " ours " + std::to_string(r.a) + " libdvdnav " +
                                      std::to_string(r.b)
                                : name);
    }
  }
  // An entry of every trace need not show in each scenario (a player with
  // a parental level has its country); the harness checks that they show.
  for (const auto& [name, entry] : everyTrace) listed.erase(name);
  for (const auto& [name, entry] : everyTrace) shown.erase(name);
  return Unaccounted(listed, shown);
}

inline std::string TraceText(const std::vector<STraceStep>& trace) {
  std::string out;
  for (size_t i = 0; i < trace.size(); ++i) out += std::to_string(i + 1) + ": " + Text(trace[i]) + "\n";
  return out;
}

}  // namespace navtest
