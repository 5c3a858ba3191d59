// GenFilesParams: the argument record of the navigation file generator's
// entry GenFiles. The disc build fills it (target, DVD root and multiplex
// folders, the list, log and side-file paths, the options) and hands it to
// the generator on its worker thread; the generator only reads it. It is
// declared here because the generator is built before the layout module
// that fills it.
#pragma once

#include <cstdint>

#include "ArgBase.h"
#include "MString.h"

class GenFilesParams : public MArgBase {
 public:
  // 1: the project database of the document being built (opaque here: the
  // installed scenario view factory turns it into a view).
  const void* m_pProjectDatabase = nullptr;
  // 2: not set by a build.
  MString m_text2;
  // 3 to 5: the target, DVD root and multiplexer directories.
  MString m_targetDir;
  MString m_dvdRootDir;
  MString m_muxDir;
  // 6 to 8: the file-system list, the layout log and the multiplexer log.
  MString m_fsListPath;
  MString m_layoutLogPath;
  MString m_muxLogPath;
  // 9, 10: not set by a build.
  MString m_text9;
  MString m_text10;
  // 11: the disc information file (empty: none).
  MString m_discInfoPath;
  // 12: the location order file (empty: the environment's choice or none).
  MString m_locationOrderPath;
  // 13: the segment location file.
  MString m_segLocPath;
  // 14: the VOB location file (empty: none).
  MString m_vobLocationPath;
  // 15: delete the DVD root when done (the layout library's business).
  bool m_deleteDvdRoot = false;
  // 16: delete the multiplexer directory after a successful run.
  bool m_deleteMuxDir = false;
  // 17: without CSS: the disc keys are required later ("key_required").
  bool m_withoutCss = false;
  // 18: the jacket file list, handed to the jacket pictures.
  MString m_jacketListPath;
  // 19: the disc adaptation: 0 read-only disc, 1 recordable disc.
  uint32_t m_adaptation = 0;
};
