// Sector padding of the IFO tables (see LayoutPad.h).
#include "LayoutPad.h"

#include "File.h"
#include "GenFormat.h"

// Fills a table up to its 2048-byte boundary from a static block of zeros: size 5000 leaves 904
// over, so 1144 bytes are written.
int LayoutPutPad(MFile& file, long long size) {
  const int remainder = static_cast<int>(size % 2048);
  if (remainder == 0) return 0;
  static const char kZeros[2048] = {};
  const int32_t count = 2048 - remainder;
  const int32_t status = file.FWrite(kZeros, count);
  if (status != count) {
    GenError("LayoutPutPad failed. (Padding)\n");
    return status < 0 ? status : -1;
  }
  return status;
}
