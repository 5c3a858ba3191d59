// DiscInfoText: the disc information module's way to the message pages
// (errors and information lines on the default page).
#pragma once

#include "MString.h"

namespace DiscInfoText {

// The format (MString::Format conversions) with up to three arguments.
void Error(const char16_t* format, const MFormatArg& a = MFormatArg(), const MFormatArg& b = MFormatArg(),
           const MFormatArg& c = MFormatArg());
void Inform(const MString& text);

}  // namespace DiscInfoText
