// The generator's record set up for a run under one test folder: the
// target folder ROOT/target (made by the caller) with the list, log and
// segment files in it, the DVD root ROOT/dvd and the multiplexer folder
// ROOT/mux (made by the run).
#pragma once

#include <string>

#include "GenFilesParams.h"

namespace gentest {

inline void SetRunFolders(GenFilesParams& params, const std::string& root) {
  const auto wide = [&](const char* name) { return MString::FromUtf8(root + "/" + name); };
  params.m_targetDir = wide("target");
  params.m_dvdRootDir = wide("dvd");
  params.m_muxDir = wide("mux");
  params.m_fsListPath = wide("target/fslist.lst");
  params.m_layoutLogPath = wide("target/layout.log");
  params.m_segLocPath = wide("target/seginfo.lst");
}

}  // namespace gentest
