// Paths a test program finds beside itself. The build writes
// <program>.paths next to each program that needs them (qm_test_paths), one
// NAME=value line each: a library a test loads by absolute path, a data
// folder of the source tree. Such paths in compile definitions would differ
// between two clones of the tree and keep a fresh clone from reusing the
// compile cache.
#pragma once

#include <climits>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace qm::test {

// The value of `name` in this program's .paths file. Throws, naming the
// file, when the file or the name is missing.
inline std::string BuiltPath(const std::string& name) {
  struct Table {
    std::string file;
    std::map<std::string, std::string> values;
  };
  static const Table table = [] {
    Table read;
    char self[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return read;
    read.file.assign(self, size_t(length));
    read.file += ".paths";
    std::ifstream in(read.file);
    std::string line;
    while (std::getline(in, line)) {
      size_t equals = line.find('=');
      if (equals != std::string::npos) read.values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return read;
  }();
  auto found = table.values.find(name);
  if (found == table.values.end()) {
    throw std::runtime_error((table.file.empty() ? std::string("<program>.paths") : table.file) +
                             ": no path named " + name);
  }
  return found->second;
}

}  // namespace qm::test
