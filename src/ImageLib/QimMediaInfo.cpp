// Media descriptions and the DIB size rules.
#include "QimMediaInfo.h"

#include "QimDib.h"
#include "QimStoreInfo.h"

#include <new>

// ---- CQimMediaInfo ----

CQimMediaInfo::CQimMediaInfo(const CQimMediaFormat& format, const CQimStoreInfo* storeInfo) {
  // Both results are taken before they are combined, so the store description is set even if
  // copying the format fails.
  bool a = m_format.copy(format);
  bool b = setStoreInfo(storeInfo);
  setValid(a && b);
}

// The base copy carries the object state over, then copy() takes the format and its own duplicate
// of the store description and sets the validity anew.
CQimMediaInfo::CQimMediaInfo(const CQimMediaInfo& other) : CQfoObject(other) { copy(other); }

CQimMediaInfo::~CQimMediaInfo() { deleteStoreInfo(); }

// Replaces the owned store description with a duplicate of the given one, which stays the
// caller's. Null just removes the old one and counts as success. The result is false if no
// duplicate could be made or the source is invalid; in the latter case the duplicate is kept all
// the same.
bool CQimMediaInfo::setStoreInfo(const CQimStoreInfo* storeInfo) {
  // Given its own description, the object must not go on: the delete below would destroy the
  // source before it is duplicated.
  if (storeInfo == m_storeInfo && storeInfo) return storeInfo->isValid();
  deleteStoreInfo();
  if (!storeInfo) return true;
  m_storeInfo = CQimStoreInfo::newStoreInfo(*storeInfo);
  if (!m_storeInfo) return false;
  return storeInfo->isValid();
}

void CQimMediaInfo::deleteStoreInfo() {
  if (!m_storeInfo) return;
  CQfoObject* object = m_storeInfo;
  CQfoObject::destroy(object);
  // Cleared so that a later call or the destructor does not destroy the same object twice.
  m_storeInfo = nullptr;
}

// The getters for each store type answer null unless the description is of that type. The pointer
// still belongs to this object and is good only until the description is replaced or the object
// dies.
CQimStoreInfo* CQimMediaInfo::getStoreInfoClipboard() const {
  return m_storeInfo && m_storeInfo->isStoreInfoTypeClipboard() ? m_storeInfo : nullptr;
}
CQimStoreInfoFile* CQimMediaInfo::getStoreInfoFile() const {
  // The type flag is asked first, then the cast checks the real class, so a description whose flag
  // and class disagree gives null instead of a wrong pointer.
  return m_storeInfo && m_storeInfo->isStoreInfoTypeFile() ? dynamic_cast<CQimStoreInfoFile*>(m_storeInfo)
                                                           : nullptr;
}
CQimStoreInfoMemory* CQimMediaInfo::getStoreInfoMemory() const {
  return m_storeInfo && m_storeInfo->isStoreInfoTypeMemory() ? dynamic_cast<CQimStoreInfoMemory*>(m_storeInfo)
                                                             : nullptr;
}
CQimStoreInfo* CQimMediaInfo::getStoreInfoResource() const {
  return m_storeInfo && m_storeInfo->isStoreInfoTypeResource() ? m_storeInfo : nullptr;
}

// Makes a separate heap copy for the caller. Null means that the source is invalid, is not of
// image format or is not a CQimMediaInfoImage, or that memory ran out.
CQimMediaInfoImage* CQimMediaInfo::create(const CQimMediaInfo& mediaInfo) {
  if (!mediaInfo.isValid() || !mediaInfo.getMediaFormat().isMediaFormatImage()) return nullptr;
  auto* image = dynamic_cast<const CQimMediaInfoImage*>(&mediaInfo);
  if (!image) return nullptr;
  return new (std::nothrow) CQimMediaInfoImage(*image);
}

bool CQimMediaInfo::copy(const CQimMediaInfo& other) {
  // Copying onto itself changes nothing and just reports the present validity.
  if (this == &other) return isValid();
  bool a = m_format.copy(other.m_format);
  bool b = setStoreInfo(other.m_storeInfo);
  setValid(a && b);
  return isValid();
}

bool CQimMediaInfo::operator==(const CQimMediaInfo& other) const {
  if (m_format != other.m_format) return false;
  // Two descriptions without a store description are equal; one without
  // and one with are not.
  if (!m_storeInfo || !other.m_storeInfo) return m_storeInfo == other.m_storeInfo;
  // Each object owns its duplicate, so the pointers differ even for equal descriptions and the
  // contents have to be compared.
  return *m_storeInfo == *other.m_storeInfo;
}

// ---- CQimMediaInfoImage ----

CQimMediaInfoImage::CQimMediaInfoImage(const CQimStoreInfo* storeInfo)
    : CQimMediaInfo(CQimMediaFormat(CQimMediaFormat::EMF_IMAGE), storeInfo) {}

// The delegated constructor has already set the validity from the format and the store
// description. It is combined with the new result here, so a failure there is not overwritten by a
// good header.
CQimMediaInfoImage::CQimMediaInfoImage(const SQimBitmapInfo& info, const CQimStoreInfo* storeInfo)
    : CQimMediaInfoImage(storeInfo) {
  bool ok = setMediaInfoImage(info);
  setValid(isValid() && ok);
}

CQimMediaInfoImage::CQimMediaInfoImage(const SQimBitmapInfoHeader& header, bool gray,
                                       const CQimStoreInfo* storeInfo)
    : CQimMediaInfoImage(storeInfo) {
  bool ok = setMediaInfoImage(header, gray);
  setValid(isValid() && ok);
}

CQimMediaInfoImage::CQimMediaInfoImage(const CQimSize* size, const CQimColorInfo* colorInfo,
                                       const CQimCompressionInfo* compression,
                                       const CQimTransformInfo* transform,
                                       const CQimResolutionInfo* resolution, const CQimRect* rect,
                                       const CQimStoreInfo* storeInfo)
    : CQimMediaInfoImage(storeInfo) {
  bool ok = setMediaInfoImage(size, colorInfo, compression, transform, resolution, rect);
  setValid(isValid() && ok);
}

// The base constructor has copied the format and the store description; the image record is added
// field by field. The colour information must be valid too for the new object to be valid.
CQimMediaInfoImage::CQimMediaInfoImage(const CQimMediaInfoImage& other) : CQimMediaInfo(other) {
  m_image.size = other.m_image.size;
  m_image.colorInfo.copy(other.m_image.colorInfo);
  m_image.compressionInfo.copy(other.m_image.compressionInfo);
  m_image.transformInfo.copy(other.m_image.transformInfo);
  m_image.resolutionInfo.copy(other.m_image.resolutionInfo);
  m_image.bufferRect.copy(other.m_image.bufferRect);
  setValid(isValid() && m_image.colorInfo.isValid());
}

bool CQimMediaInfoImage::setMediaInfoImage(const SQimBitmapInfo& info) {
  // The header alone cannot tell gray from colour, so the whole info, with its colour table, is
  // examined for that.
  return setMediaInfoImage(info.bmiHeader, CQimColorSpace::isGray(info));
}

// Takes size, colours, compression and resolution from the header and leaves the transform and the
// buffer rectangle as they were. Each setter runs even if an earlier one failed.
bool CQimMediaInfoImage::setMediaInfoImage(const SQimBitmapInfoHeader& header, bool gray) {
  m_image.size.setSize(header);
  bool a = m_image.colorInfo.setColorInfo(header, gray);
  bool b = m_image.compressionInfo.setCompressionType(header);
  bool c = m_image.resolutionInfo.setResolution(header);
  // Must come after the setters, since the memory size is computed from the fields they fill.
  applyCreationRule();
  return a && b && c;
}

// A null argument leaves its field unchanged, so a caller can replace single parts. Unlike the
// header overload, this one does not touch the memory size of the store description.
bool CQimMediaInfoImage::setMediaInfoImage(const CQimSize* size, const CQimColorInfo* colorInfo,
                                           const CQimCompressionInfo* compression,
                                           const CQimTransformInfo* transform,
                                           const CQimResolutionInfo* resolution, const CQimRect* rect) {
  bool ok = true;
  if (size) m_image.size = *size;
  // The copy stands left of the && so that it is carried out even when ok is already false.
  if (colorInfo) ok = m_image.colorInfo.copy(*colorInfo) && ok;
  if (compression) ok = m_image.compressionInfo.copy(*compression) && ok;
  if (transform) ok = m_image.transformInfo.copy(*transform) && ok;
  if (resolution) ok = m_image.resolutionInfo.copy(*resolution) && ok;
  if (rect) ok = m_image.bufferRect.copy(*rect) && ok;
  return ok;
}

void CQimMediaInfoImage::applyCreationRule() {
  // A new memory image gets room for the whole DIB and a BMP file header.
  // An open description already holds its block.
  CQimStoreInfoMemory* memory = getStoreInfoMemory();
  // Applies only to memory that is still to be created. The 14 bytes are the size of a BMP file
  // header, and the DIB is counted at its uncompressed size.
  if (memory && memory->getAccessMode().isAccessModeCreate() && !memory->isOpen())
    memory->setMemorySize(getDibSizeUncompressed() + 14);
}

bool CQimMediaInfoImage::getMediaInfoImage(SQimBitmapInfoHeader& header) const {
  header.biSize = 40;
  header.biWidth = m_image.size.getWidth();
  header.biHeight = m_image.size.getHeight();
  m_image.colorInfo.getColorInfo(header);
  m_image.compressionInfo.getCompressionType(header);
  m_image.resolutionInfo.getResolution(header);
  // Comes last because it reads the width, height, bit count and planes from the header being
  // filled. The size is that of uncompressed padded rows, whatever compression the header names.
  header.biSizeImage = getImageSize(header);
  return true;
}

uint32_t CQimMediaInfoImage::getBytesPerRowPadded(int32_t width, uint32_t bitsPerPixel, uint32_t planes,
                                                  uint32_t alignment) {
  // Answers 0 rather than dividing by zero when planes or alignment is 0.
  if (bitsPerPixel == 0 || planes == 0 || alignment == 0) return 0;
  // The width is widened before its sign is changed, so even the smallest int32_t has a positive
  // counterpart. With several planes the row covers one plane only: 24 bits in 3 planes count as 8
  // bits per pixel.
  uint64_t bits =
      static_cast<uint64_t>(width < 0 ? -int64_t{width} : int64_t{width}) * (bitsPerPixel / planes);
  uint64_t unit = 8ull * alignment;
  // Rounds up to whole units of alignment bytes. Ten pixels of 24 bits are 240 bits; with an
  // alignment of 4 the unit is 32 bits, so (240 + 31) / 32 = 8 units make 32 bytes.
  return static_cast<uint32_t>(alignment * ((bits + unit - 1) / unit));
}

uint32_t CQimMediaInfoImage::getImageSize(uint32_t rowBytes, int32_t height, uint32_t planes) {
  // A negative height marks a top-down DIB and needs as many rows as the positive one. Three
  // planes of 5 rows with 12 bytes each give 180 bytes.
  uint64_t rows = height < 0 ? -int64_t{height} : int64_t{height};
  return static_cast<uint32_t>(uint64_t{rowBytes} * rows * planes);
}

uint32_t CQimMediaInfoImage::getImageSize(int32_t width, int32_t height, uint32_t bitsPerPixel,
                                          uint32_t planes) {
  // Rows of a DIB end on a 4-byte boundary, hence the fixed alignment.
  return getImageSize(getBytesPerRowPadded(width, bitsPerPixel, planes, 4), height, planes);
}

// Works from the dimensions alone; the biSizeImage already in the header is not consulted.
uint32_t CQimMediaInfoImage::getImageSize(const SQimBitmapInfoHeader& header) {
  int32_t height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  return getImageSize(header.biWidth, height, header.biBitCount, header.biPlanes);
}

uint32_t CQimMediaInfoImage::getBytesPerRowPadded() const {
  return getBytesPerRowPadded(m_image.size.getWidth(), m_image.colorInfo.getColorSpace().getBitsPerPixel(),
                              m_image.colorInfo.getNumPlanes(), 4);
}

uint32_t CQimMediaInfoImage::getBytesPerRowNonPadded() const {
  return getBytesPerRowNonPadded(m_image.size.getWidth(), m_image.colorInfo.getColorSpace().getBitsPerPixel(),
                                 m_image.colorInfo.getNumPlanes());
}

uint32_t CQimMediaInfoImage::getImageSize() const {
  return getImageSize(m_image.size.getWidth(), m_image.size.getHeight(),
                      m_image.colorInfo.getColorSpace().getBitsPerPixel(), m_image.colorInfo.getNumPlanes());
}

uint32_t CQimMediaInfoImage::getDibSize() const {
  // The header is rebuilt from the current fields on each call, so the size follows every change
  // to them.
  SQimBitmapInfoHeader header;
  getMediaInfoImage(header);
  return CQimDib::sizeDib(header);
}

uint32_t CQimMediaInfoImage::getDibSizeUncompressed() const {
  SQimBitmapInfoHeader header;
  getMediaInfoImage(header);
  return CQimDib::sizeDibMax(header);
}

// Base part and image record are both copied even if the first fails. The base copy sets the
// validity from its own part alone, so it is set again here from both.
bool CQimMediaInfoImage::copy(const CQimMediaInfoImage& other) {
  if (this == &other) return isValid();
  bool ok = CQimMediaInfo::copy(other);
  ok = copyImageRecord(other) && ok;
  setValid(ok);
  return ok;
}

// Takes over only the image fields. Format, store description and validity flag stay as they are,
// so the caller has to act on the result.
bool CQimMediaInfoImage::copyImageRecord(const CQimMediaInfoImage& other) {
  if (this == &other) return true;
  bool ok = true;
  m_image.size = other.m_image.size;
  ok = m_image.colorInfo.copy(other.m_image.colorInfo) && ok;
  ok = m_image.compressionInfo.copy(other.m_image.compressionInfo) && ok;
  ok = m_image.transformInfo.copy(other.m_image.transformInfo) && ok;
  ok = m_image.resolutionInfo.copy(other.m_image.resolutionInfo) && ok;
  ok = m_image.bufferRect.copy(other.m_image.bufferRect) && ok;
  return ok;
}

bool CQimMediaInfoImage::operator==(const CQimMediaInfo& other) const {
  // The cast gives null for a description of another class, which then compares unequal before any
  // of its image fields are touched.
  auto* image = dynamic_cast<const CQimMediaInfoImage*>(&other);
  return image && CQimMediaInfo::operator==(other) && m_image.size == image->m_image.size &&
         m_image.colorInfo == image->m_image.colorInfo &&
         m_image.compressionInfo == image->m_image.compressionInfo &&
         m_image.transformInfo == image->m_image.transformInfo &&
         m_image.resolutionInfo == image->m_image.resolutionInfo &&
         m_image.bufferRect == image->m_image.bufferRect;
}
