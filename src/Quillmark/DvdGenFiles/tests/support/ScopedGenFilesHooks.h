// Installs the generator's step hooks for one test and puts the previous
// ones back afterwards.
#pragma once

#include "GenFilesDriver.h"

namespace gentest {

class ScopedGenFilesHooks {
 public:
  explicit ScopedGenFilesHooks(SGenFilesHooks hooks) : mPrevious(SetGenFilesHooks(std::move(hooks))) {}
  ~ScopedGenFilesHooks() { SetGenFilesHooks(std::move(mPrevious)); }
  ScopedGenFilesHooks(const ScopedGenFilesHooks&) = delete;
  ScopedGenFilesHooks& operator=(const ScopedGenFilesHooks&) = delete;

 private:
  SGenFilesHooks mPrevious;
};

}  // namespace gentest
