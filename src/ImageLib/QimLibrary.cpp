// What exists as soon as the library is loaded: the imaging kit is started
// and the library-wide default colour values, the default image media
// description and the YCbCr conversion tables are made, so that nothing has
// to be called before the first image operation.
#include "QimColor.h"
#include "QimImage.h"
#include "QimKitImage.h"
#include "QimYccTables.h"

namespace {

struct LibraryStart {
  LibraryStart() {
    glimmet::kit::start();
    CQimColorSpace::getDefault();
    CQimChannelSpace::getDefault();
    CQimColorInfo::getDefault();
    glimmet::yccTables();
    CQimImage::getMediaImageInfoDefault();
  }
};
const LibraryStart g_libraryStart;

}  // namespace
