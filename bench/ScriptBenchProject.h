// The generated project of the script benchmarks: folders of 500 video
// assets in the project's root data folder, as a large project sorts
// them; each asset with its chapter-break list writes two object blocks
// of script. And the listener both benchmarks wait on for a task's end.
#pragma once

#include "Broadcaster.h"
#include "MessageIds.h"

#include "OData.h"
#include "OElement.h"
#include "OVideo.h"
#include "ZuzSwizzler.h"

#include <string>

namespace bench {

// Notes the end of a task it listens to (its clean-up message).
class EndOfRun : public LListener {
 public:
  bool ListenToMessage(int32_t message, void*) override {
    if (message == kMessageTaskCleanedUp) ended = true;
    return true;
  }
  bool ended = false;
};

inline void AddVideoFolders(ODataGroup* root, int assets) {
  TZuzSwizzler<ooObj> folder;
  for (int i = 0; i < assets; ++i) {
    if (i % 500 == 0) {
      folder = TZuzSwizzler<ooObj>(ooObj::CreateHeld(kODataGroupClassId));
      root->AddData(folder.Get());
      dynamic_cast<OElement*>(folder.Get())
          ->SetName(MString::FromUtf8("folder " + std::to_string(i / 500)).c_str(), false, false);
    }
    TZuzSwizzler<ooObj> video(ooObj::CreateHeld(kOVideoClassId));
    dynamic_cast<ODataGroup*>(folder.Get())->AddData(video.Get());
    dynamic_cast<OVideo*>(video.Get())
        ->SetName(MString::FromUtf8("clip " + std::to_string(i)).c_str(), false, false);
  }
}

}  // namespace bench
