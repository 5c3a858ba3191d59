// The folder rules shared by the disc information's PC folder and the build
// folders: a folder typed by the user on a read-only volume is refused, any
// other gets one final separator; a path that moves in from a script or a
// paste keeps what it says, with a Windows script's separators made native.
#pragma once

#include "MString.h"

#include <string_view>

// The folder to store: stored (after the read-only message, sent without a
// sender to the default page) when the folder's volume is read-only, else
// the folder with one final separator (the empty folder stays empty).
MString dmCheckFolder(std::u16string_view folder, const MString& stored);

// A path moving in (pasted or imported) as it is stored: "\" becomes "/".
MString dmPathMovingIn(const void* value);
