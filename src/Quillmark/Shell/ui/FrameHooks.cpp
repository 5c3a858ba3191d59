// The main frame's hooks.
#include "FrameHooks.h"

IQuillmarkTimeHandler::~IQuillmarkTimeHandler() = default;

SQuillmarkFrameHooks& GetQuillmarkFrameHooks() {
  static SQuillmarkFrameHooks hooks;
  return hooks;
}
