// EstimateDualLayerSizes: the estimated size of a project's DVD-Video
// files on each layer of a dual-layer disc whose layer break is at a
// scene. The layout page, the sort editor and the dual-layer editors use
// it; sizes are kilobytes.
//
// Threads: the engine thread (it reads the project).
#pragma once

#include <cstdint>

class CZuzDatabaseBase;
class ooObj;

// Walks the project's scenes in disc order (the video manager's menu
// tracks, then each title set's menu tracks and title tracks, each track's
// scenes in time order), summing their size estimates: the scenes before
// the given one go to layer 0, it and every scene after it to layer 1. The
// scene is looked for only in the part its domain kind and video space
// name (kind 1 the video manager's menus, 2 the title set's menus, 4 its
// titles); without a scene, or not found there, everything is on layer 0.
void EstimateDualLayerSizes(CZuzDatabaseBase* database, ooObj* scene, int32_t domainKind, ooObj* videoSpace,
                            double* layer0, double* layer1);
