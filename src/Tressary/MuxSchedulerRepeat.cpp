// The scheduler's edits of repeated sub-picture units: a copy of a unit
// without its display stop, and a copy whose display stop comes after a
// given number of frames, both written through the sub-picture unit class.
#include <memory>

#include "MessageAction.h"
#include "MuxScheduler.h"
#include "SubPictureUnit.h"

int MuxScheduler::RemoveDisplayStop(const char16_t* unit, const char16_t* output) {
  auto spu = std::make_unique<CSubPictureUnit>();
  if (!unit || spu->ReadFrom(unit) != 0) {
    messageText.Format(u"(Can't read SPU file <%s> to remove a Display stop DCSQ)", unit ? unit : u"");
    CMessageAction::Error(nullptr, messageText.c_str());
    return 53;
  }
  if (spu->RemoveDisplayStopDcsq() != 0 || !output || spu->WriteTo(output) != 0) return 53;
  return 0;
}

int MuxScheduler::ModifyDisplayStopTime(const char16_t* unit, const char16_t* output, int32_t frames) {
  auto spu = std::make_unique<CSubPictureUnit>();
  if (!unit || spu->ReadFrom(unit) != 0) {
    messageText.Format(u"(Can't read SPU file <%s> to modify time of a Display stop DCSQ)",
                       unit ? unit : u"");
    CMessageAction::Error(nullptr, messageText.c_str());
    return 53;
  }
  if (frames < 0 || pictureRate <= 0) return 53;
  const double ticks = pictureRate == 30 ? frames * 3003.0 : frames * 90000.0 / pictureRate;
  if (spu->ModifyTimeOfDisplayStopDcsq(static_cast<unsigned long>(ticks)) != 0 || !output ||
      spu->WriteTo(output) != 0)
    return 53;
  return 0;
}
