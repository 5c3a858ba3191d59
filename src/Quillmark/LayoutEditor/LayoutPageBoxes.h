// LayoutPageBoxes: the layout page's message boxes, asked through the
// ask-the-user service (an OK box and an OK/Cancel question), and its test
// for a work file.
#pragma once

#include "MString.h"

namespace LayoutPageBoxes {

// The text with an OK button.
void Box(const char16_t* text);
// The text with OK and Cancel: true for OK.
bool OkCancel(const char16_t* text);
bool FileExists(const MString& path);

}  // namespace LayoutPageBoxes
