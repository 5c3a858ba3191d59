// Still image files (see ImageFile.h).
#include "ImageFile.h"

#include "FileSpec.h"
#include "Image.h"
#include "QuillmarkFileType.h"

bool CImageFile::ExtractAttributes() {
  const MFileSpecWin& spec = mFile.GetFileSpec();
  if (!UQuillmarkFileType::isSupportedImage(UQuillmarkFileType::GetFileType(spec))) return false;
  // The locals start from the fields and are copied back even when the read fails, so whatever
  // getDimensions left in them becomes the stored size.
  uint32_t width = mWidth, height = mHeight;
  const bool read = CImage::getDimensions(spec.GetFilePath().c_str(), width, height);
  mWidth = width;
  mHeight = height;
  return read;
}
