// CImageFile: the media file reader for still images. It takes the width
// and height of an image file whose kind (UQuillmarkFileType) is a still
// image format, from the file's header through the image library.
#pragma once

#include <cstdint>

#include "TypedFile.h"

class CImageFile : public CTypedFile {
 public:
  CImageFile() = default;
  ~CImageFile() override = default;

  // For an image kind (7 to 15): the header's width and height into the
  // fields, and whether the image library could read them. False for other
  // kinds; the fields then keep their values.
  bool ExtractAttributes() override;
  // The low 16 bits of the fields.
  virtual int16_t GetWidth() const { return static_cast<int16_t>(mWidth & 0xFFFF); }
  virtual int16_t GetHeight() const { return static_cast<int16_t>(mHeight & 0xFFFF); }

 private:
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
};
