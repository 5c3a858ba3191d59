// The work files of a disc build.
#include "LayoutBuildFiles.h"

#include "FileSpec.h"

namespace LayoutBuildFiles {

MString PathIn(const MString& targetDirectory, const char16_t* name) {
  return AddDirectorySeparator(targetDirectory.c_str(), true, 1) + (name ? name : u"");
}

}  // namespace LayoutBuildFiles
