// What the track designer reaches above its own library, installed at the
// program's start: the button list's items are the shell's button
// displays, a dropped image file becomes a sub-picture through the data
// module's maker, and the preferences dialog stores the default subtitle
// durations through the designer (the program-wide values and the
// profile).
//
// Threads: the user-interface thread, before the first window is made.
#pragma once

// Idempotent.
void InstallTrackDesignerHooks();
