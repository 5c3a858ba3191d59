// The outside readings of the layout module's list files in its tests: a
// shell command's output, and the UTF-16LE part of a list from a byte
// offset on as iconv reads it, line by line.
#pragma once

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace layouttest {

inline std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  std::array<char, 4096> block;
  size_t count;
  while ((count = std::fread(block.data(), 1, block.size(), pipe)) > 0) output.append(block.data(), count);
  ::pclose(pipe);
  return output;
}

// A path for the shell (the tests' paths hold no single quote).
inline std::string ShellQuoted(const std::string& path) { return "'" + path + "'"; }

// tail -c +FIRST LIST | iconv -f UTF-16LE -t UTF-8, split into lines.
inline std::vector<std::string> IconvLinesFrom(const std::string& list, int firstByte) {
  std::istringstream text(CommandOutput("tail -c +" + std::to_string(firstByte) + " " + ShellQuoted(list) +
                                        " | /usr/bin/iconv -f UTF-16LE -t UTF-8"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// One entry line of the input and format lists, without its line feed.
inline std::string EntryText(char kind, const std::string& source, const std::string& disc) {
  return std::string(1, kind) + "    \"" + source + "\"    \"" + disc + "\"   0  0000000000000000  ";
}

}  // namespace layouttest
