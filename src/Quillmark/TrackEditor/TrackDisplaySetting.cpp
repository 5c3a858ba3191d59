// The track editor's display switches: see TrackDisplaySetting.h.
#include "TrackDisplaySetting.h"

CTrackDisplaySetting::~CTrackDisplaySetting() = default;

void CTrackDisplaySetting::Change(bool& field, bool value) {
  if (field == value) return;
  field = value;
  BroadcastMessage(kMessageTrackDisplaySettingChanged, this);
}
