// The lists of one block of a VOB of several blocks: the block's mux, cell
// and nav lists written from copies of the MAIN stream's lists, every time
// moved onto the block's own time line, and the highlight times of the PCI
// templates that the block's nav list names moved back by the block start.
//
// Times are frame counts at the VOB's frame type; the block runs from
// blockStart to blockEnd. Each writer returns 0 or its code (mux list 9,
// cell list 12, nav list 11, a line not written 43) after reporting.
#pragma once

#include <string>

namespace makevob {

int WriteBlockMuxList(const std::string& source, const std::string& target, int blockStart, int blockEnd,
                      int frameType);
int WriteBlockCellList(const std::string& source, const std::string& target, int blockStart, int blockEnd,
                       int frameType);
int WriteBlockNavList(const std::string& source, const std::string& target, int blockStart, int blockEnd,
                      int standard);
// Moves the highlight times of a PCI template back by the block start;
// false after reporting a failure (the caller goes on).
bool ShiftPciHighlight(const std::string& path, int blockStart, int standard);

}  // namespace makevob
