// What the track module's two VOB threads (CMakeVobsThread, CMuxThread)
// share: their messages on the "Build" page, the project's Multiplexer
// Directory read, checked and created, the free-space question, the names
// of their work files in that folder, the progress status text, and the
// two services the program installs: the free-space probe (tests give
// their own figures) and the hook that shows an object in the property
// window (the headless library has no window to show it in).
#pragma once

#include "MString.h"

#include <cstdint>
#include <functional>

class ooObj;

namespace vobthread {

// Free space of the folder's volume in kilobytes of 1024 bytes, 64-bit;
// -1 when it cannot be read.
using FreeSpaceProbe = std::function<int64_t(const MString& folder)>;
// Installs the probe (null: the volume's own figure through
// std::filesystem::space); answers the previous one.
FreeSpaceProbe SetFreeSpaceProbe(FreeSpaceProbe probe);
int64_t GetFreeSpace(const MString& folder);

// Shows the object in the property window; installed by the program (null:
// nothing is shown). Called on the engine thread.
using ShowObjectHook = std::function<void(ooObj* object)>;
ShowObjectHook SetShowObjectHook(ShowObjectHook hook);

// Messages on the "Build" page, without a sender.
void Error(const MString& text);
void Warning(const MString& text);
void Inform(const MString& text);

// The name of the object's project and its layout's Multiplexer Directory,
// read under the global lock (any thread but with the lock not held).
// False without a database. An empty folder reports "There is no
// information of directory to multiplex." and "Please input working
// directory.", shows the layout information (on the engine thread) and
// answers false.
bool ReadDirectory(ooObj* object, MString& prefix, MString& folder);
// Creates the folder, one level only; a folder already there is fine.
// Otherwise the fault is reported naming the folder, and false.
bool MakeDirectory(const MString& folder);
// Asks "Directory(%s) may not have enough space(%d Mbyte) to
// multiplex.\nContinue?" (OK, Cancel) when the free space is below the
// kilobytes needed (or equal to them, with askWhenEqual); an unreadable
// free space (-1) always asks. False for Cancel.
bool ConfirmSpace(const MString& folder, int64_t needed, bool askWhenEqual);

// A work file of the threads: "<folder>/<prefix>-<name><suffix><extension>",
// the file name made from the text so that it stays inside the folder.
MString WorkFile(const MString& folder, const MString& prefix, const MString& name, const char16_t* suffix,
                 const char16_t* extension);
// Removes the file; true when it is gone (also when it never was there).
bool RemoveFile(const MString& path);
// "Vob size %4.1f MB" of the bytes (divided by 1024 twice), in the C
// locale.
MString VobSizeStatus(uint64_t bytes);

}  // namespace vobthread
