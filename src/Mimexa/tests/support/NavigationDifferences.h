// The reviewed list of differences between the navigation engine and
// libdvdnav (NavigationDifferences.txt beside the tests), read by every
// harness that compares the two: each harness takes the entries of its own
// scenarios, and fails both on a difference without an entry and on an
// entry that its run never shows.
#pragma once

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestPaths.h"

namespace navtest {

struct SDifference {
  std::string entry;
  std::string scenario;
  std::string step;
  std::string ours;
  std::string libdvdnav;
  std::string why;
  // For a trace: the registers it lets differ ("S12 S14"); empty for a
  // difference of position.
  std::string fields = {};
};

// Reads the list's text; error takes what is wrong with it (a line that is
// no "key: value", an unknown key, an entry without one of its fields, a
// name used twice), and the entries read so far are returned.
inline std::vector<SDifference> ParseDifferences(std::istream& in, std::string* error) {
  std::vector<SDifference> list;
  std::set<std::string> names;
  SDifference current;
  bool open = false;
  int lineNumber = 0;
  const auto close = [&]() {
    if (!open) return;
    open = false;
    if (current.entry.empty() || current.scenario.empty() || current.step.empty() || current.ours.empty() ||
        current.libdvdnav.empty() || current.why.empty()) {
      *error +=
          "entry \"" + current.entry + "\" lacks a field before line " + std::to_string(lineNumber) + "\n";
    }
    if (!names.insert(current.entry).second) *error += "entry \"" + current.entry + "\" twice\n";
    list.push_back(current);
    current = SDifference();
  };
  std::string line;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      close();
      continue;
    }
    if (line[0] == '#') continue;
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon + 1 >= line.size() || line[colon + 1] != ' ') {
      *error += "line " + std::to_string(lineNumber) + " is no \"key: value\"\n";
      continue;
    }
    const std::string key = line.substr(0, colon);
    const std::string value = line.substr(colon + 2);
    std::string* field = key == "entry"       ? &current.entry
                         : key == "scenario"  ? &current.scenario
                         : key == "step"      ? &current.step
                         : key == "ours"      ? &current.ours
                         : key == "libdvdnav" ? &current.libdvdnav
                         : key == "why"       ? &current.why
                         : key == "fields"    ? &current.fields
                                              : nullptr;
    if (!field) {
      *error += "line " + std::to_string(lineNumber) + ": unknown key \"" + key + "\"\n";
      continue;
    }
    *field = value;
    open = true;
  }
  close();
  return list;
}

// The shared list, as the build names it for this program
// (NAVIGATION_DIFFERENCES in its .paths file).
inline std::vector<SDifference> ReadDifferences(std::string* error) {
  const std::string path = qm::test::BuiltPath("NAVIGATION_DIFFERENCES");
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return {};
  }
  return ParseDifferences(in, error);
}

// The entries of one scenario, by name.
inline std::map<std::string, SDifference> EntriesOf(const std::vector<SDifference>& list,
                                                    const std::string& scenario) {
  std::map<std::string, SDifference> out;
  for (const SDifference& d : list)
    if (d.scenario == scenario) out[d.entry] = d;
  return out;
}

// What is wrong between a harness run and the list's entries for it: the
// differences shown that have no entry, and the entries no difference
// showed. Empty when the run and the list agree.
inline std::string Unaccounted(const std::map<std::string, SDifference>& listed,
                               const std::set<std::string>& shown) {
  std::string out;
  for (const std::string& name : shown)
    if (!listed.count(name)) out += "shown without an entry: " + name + "\n";
  for (const auto& [name, entry] : listed)
    if (!shown.count(name)) out += "listed but never shown: " + name + "\n";
  return out;
}

}  // namespace navtest
