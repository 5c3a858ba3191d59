// An IFO file built in memory (see IfoImage.h).
#include "IfoImage.h"

#include "GenFormat.h"

int C_IfoImage::WriteTo(const std::string& path) const {
  MFileUniv file;
  const int32_t opened = file.FOpen(GenWide(path), MFile::kCreateBinary);
  if (opened < 0) return opened;
  const int32_t size = static_cast<int32_t>(mBytes.size());
  const int32_t written = file.FWrite(mBytes.data(), size);
  file.FClose();
  return written == size ? 0 : -1;
}
