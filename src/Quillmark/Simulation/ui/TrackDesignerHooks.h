// What the track designer reaches above its own library, which the
// program's composition root hands it: the button list's items are the
// shell's button displays, and a dropped image file becomes a sub-picture
// through the shell's data maker.
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>

class CObjectInterface;
class CObjectReference;
class MString;
class ooObj;
enum resolution_t : int32_t;
template <class T>
class TZuzSwizzler;

// The shell's button display of one button of the view's list.
CObjectReference* MakeTrackButtonDisplay(CObjectInterface* view);
// A sub-picture asset made from the image file at the standard's
// resolution; false when nothing was made (the maker reports why).
bool MakeDroppedSubPicture(const MString& path, resolution_t standard, TZuzSwizzler<ooObj>& made);
