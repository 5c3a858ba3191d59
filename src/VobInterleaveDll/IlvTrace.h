// IlvTrace: the interleaver's trace facility and its small text helpers. Every trace line carries a
// keyword ("ilv_list", "info_tree", "do_ilv" ...). Without an installed
// sink the lines are discarded; tests install a sink to read them.
#pragma once

#include <string>

namespace weftwise {

class IlvTraceSink {
 public:
  virtual ~IlvTraceSink() = default;
  virtual void TraceLine(const char* keyword, const std::string& line) = 0;
};

// Installs the sink (null discards again) and returns the one before.
IlvTraceSink* SetIlvTraceSink(IlvTraceSink* sink);

// printf-style trace line under the keyword.
void IlvTrace(const char* keyword, const char* format, ...) __attribute__((format(printf, 2, 3)));

// printf into a std::string.
std::string IlvFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text between the n-th pair of double quotes of line (from 0), with
// after pointing past the closing quote; false when there is none.
bool IlvQuotedText(const char* line, int n, std::string& text, const char** after);

}  // namespace weftwise
