// GenFiles: the single entry of the navigation file generator. It runs the
// steps of one generation in order (set-up and pre-check, VOB production,
// table upload, layout of the IFO sectors, writing, jacket pictures) on a
// CDvdGenFiles of its own, and answers 0 or the status of the first step
// that failed.
//
// The steps whose builders come later (the table uploads) are stand-ins
// marked "GENFILES-PLACEHOLDER": each asks the hook set here, or answers 0
// when there is none, so the driver runs whole; tests fill the hooks with
// tables of their own.
#pragma once

#include <functional>

class CDvdGenFiles;
class GenFilesParams;

int GenFiles(GenFilesParams* params);

struct SGenFilesHooks {
  std::function<int(CDvdGenFiles&)> uploadVts;
  std::function<int(CDvdGenFiles&)> uploadVmg;
};

// Installs the hooks (process-wide); gives the ones they replace.
SGenFilesHooks SetGenFilesHooks(SGenFilesHooks hooks);
