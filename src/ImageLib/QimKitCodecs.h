// Private to the image library: the kit's own file codecs (DIB and BMP,
// PSD, the TIFF and DCX structure probes) used by the decoder and encoder.
#pragma once

#include "QimKitImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace glimmet::kit {

// biCompression of a 32-bit uncompressed DIB handed to the kit's memory
// reader: the pixels keep their fourth byte.
constexpr uint32_t kDib32Marker = 1234554321u;
constexpr uint32_t kDib32MarkerValue = kDib32Marker;

bool looksLikeDib(const uint8_t* data, size_t size);
// bitsOffset: where the pixels start, counted from data; 0 means right after the colour table.
bool readDib(const uint8_t* data, size_t size, size_t bitsOffset, Decoded& out, std::string& why);
// The header alone (out.image stays null), checked as readDib checks it.
bool probeDib(const uint8_t* data, size_t size, size_t bitsOffset, Decoded& out, std::string& why);
// pixels false: the header alone, as probeDib.
bool readBmp(const uint8_t* data, size_t size, Decoded& out, std::string& why, bool pixels = true);
bool writeDib(const Image& image, bool rle, bool fileHeader, std::vector<uint8_t>& out, std::string& why);

// pixels false: the header alone (out.image stays null), checked the same way.
bool readPsd(const uint8_t* data, size_t size, Decoded& out, std::string& why, bool pixels = true);
bool writePsd(const Image& image, std::vector<uint8_t>& out, std::string& why);

// TIFF: the number of pages and the compression of one page (kit codes).
bool probeTiff(const uint8_t* data, size_t size, uint32_t page, uint32_t& pages, int32_t& compression);
// DCX: the number of pages in the directory.
bool probeDcx(const uint8_t* data, size_t size, uint32_t& pages);

}  // namespace glimmet::kit
