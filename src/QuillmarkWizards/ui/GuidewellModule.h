// The wizard windows' own pictures, kept as Qt resources: the list buttons'
// bitmaps and the track-type icon strip under ":/guidewell/bitmaps/<id>.bmp"
// (loaded by id through CImage(resourceId, GetGuidewellModule())), and the
// window icons under ":/guidewell/icons/<id>.bmp" (magenta is transparent).
// tools/make_wizard_bitmaps.py draws them.
#pragma once

#include <QIcon>

#include <cstdint>

struct SQimModule;

const SQimModule* GetGuidewellModule();

// The group icon of that id in its big (32 x 32) and small (16 x 16) forms;
// a null icon when there is no such icon.
QIcon GetGuidewellIcon(uint32_t id);
