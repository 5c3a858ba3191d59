// Image stores: opening and closing, the buffer they own, saving, and the
// kit back end that reads media information and pixels.
#include "QimStore.h"

#include "GlimmetPrivate.h"
#include "QimBufferImage.h"
#include "QimKit.h"
#include "QimStoreInfo.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

// Lets go of a buffer: one counted reference is given back, or, when
// nobody counts one, the buffer is deleted.
void releaseBuffer(CQfoBuffer*& buffer) {
  if (!buffer) return;
  // The last-reference test comes before the decrement, because a buffer has to be deleted rather
  // than counted down by its final holder. The caller's pointer is passed by reference and ends up
  // null, so releasing it twice does nothing.
  if (buffer->isRefLast())
    delete buffer;
  else
    buffer->refDec();
  buffer = nullptr;
}

}  // namespace

// ---- CQimStore ----

CQimStore::CQimStore(CQimMediaInfo* native, CQimMediaInfo* open, CQimMediaInfo* current)
    : m_native(native), m_open(open), m_current(current) {}

// A copy shares nothing until copy() says so.
CQimStore::CQimStore(const CQimStore& other) : CQfoObject(other) {}

CQimStore::~CQimStore() { releaseBuffer(m_buffer); }

void CQimStore::init() {
  // Only the pointers are cleared: no description is deleted and no buffer reference is given back
  // here.
  m_native = m_open = m_current = nullptr;
  m_buffer = nullptr;
}

CQimStoreImage* CQimStore::create(const CQimMediaInfo& mediaInfo) {
  // The format is tested as well as validity, so a valid description of another medium gives null
  // before any store is built.
  if (!mediaInfo.isValid() || !mediaInfo.getMediaFormat().isMediaFormatImage()) return nullptr;
  return CQimStoreImage::newStoreImage(mediaInfo);
}

CQimStoreInfo* CQimStore::getStoreInfo() const { return m_current ? m_current->getStoreInfo() : nullptr; }

bool CQimStore::isOpen() const {
  CQimStoreInfo* storeInfo = getStoreInfo();
  return storeInfo && storeInfo->isOpen();
}

bool CQimStore::copyImagePart(CQimMediaInfo* to, const CQimMediaInfo* from) {
  auto* target = dynamic_cast<CQimMediaInfoImage*>(to);
  auto* source = dynamic_cast<const CQimMediaInfoImage*>(from);
  // Both sides must be image descriptions of the same media format. A null pointer fails the casts
  // too, so callers may pass an unset description and get false.
  if (!target || !source || !target->getMediaFormat().isMediaFormatImage() ||
      target->getMediaFormat() != source->getMediaFormat())
    return false;
  return target->copyImageRecord(*source);
}

bool CQimStore::open() {
  CQimStoreInfo* storeInfo = getStoreInfo();
  if (!storeInfo || !m_current || !m_native || !storeInfo->open()) return false;
  // Only the first open fills the descriptions. A nested open returns here, which leaves the pixel
  // buffer and the descriptions from the first one untouched.
  if (storeInfo->getOpenCount() > 1) return true;
  // The store description stays the current one's: only the image parts
  // move between the three descriptions.
  bool ok = copyImagePart(m_native, m_current) && (!m_open || copyImagePart(m_open, m_current)) &&
            readMediaInfoNative() && copyImagePart(m_current, m_native);
  // Balances the successful open above, so a failed call leaves no extra open count behind. The
  // descriptions may already have changed by then.
  if (!ok) storeInfo->close();
  return ok;
}

bool CQimStore::close() {
  // The buffer goes on every call, even when the store description then fails to close. DIB
  // pointers obtained from this store must not be used afterwards, unless another store still
  // shares the buffer.
  releaseBuffer(m_buffer);
  CQimStoreInfo* storeInfo = getStoreInfo();
  return storeInfo && storeInfo->close();
}

bool CQimStore::bufferAttach(CQfoBuffer* buffer) {
  // On success the store takes over the caller's reference without counting a new one. On false,
  // because a buffer is already held or the argument is null, the caller still owns what it
  // passed.
  if (m_buffer || !buffer) return false;
  m_buffer = buffer;
  return true;
}

CQfoBuffer* CQimStore::bufferDetach() {
  // Detaching hands this store's reference to the caller and leaves the count as it is. An
  // indirect buffer stays attached, and null is returned as if there were none.
  if (!m_buffer || m_buffer->isIndirect()) return nullptr;
  CQfoBuffer* buffer = m_buffer;
  m_buffer = nullptr;
  return buffer;
}

bool CQimStore::bufferDelete() {
  releaseBuffer(m_buffer);
  return true;
}

bool CQimStore::bufferSave(CQimStoreInfo* storeInfo, const CQimCompressionInfo* compression) {
  // The cast gives null both for no buffer and for one that is not an image, so either case
  // returns false before anything is saved.
  auto* image = dynamic_cast<CQimBufferImage*>(m_buffer);
  return image && storeInfo && compression && image->save(*storeInfo, *compression);
}

bool CQimStore::copy(const CQimStore& other) {
  // Copying onto itself must stop here, since the release below could delete the very buffer that
  // is about to be shared.
  if (this == &other) return isValid();
  releaseBuffer(m_buffer);
  m_native = other.m_native;
  m_open = other.m_open;
  m_current = other.m_current;
  // The shared buffer is counted, so that the last of the two stores to
  // let go of it deletes it.
  m_buffer = other.m_buffer;
  // If the reference cannot be counted, the pointer is dropped, because releasing an uncounted
  // share later would upset the other store's count. The copy then simply has no buffer.
  if (m_buffer && !m_buffer->refInc()) m_buffer = nullptr;
  setValid(other.isValid());
  return isValid();
}

bool CQimStore::operator==(const CQimStore& other) const {
  // Pointers are compared, not contents: two stores with identical pixels in separate buffers are
  // unequal.
  return m_buffer == other.m_buffer && m_current == other.m_current && m_native == other.m_native;
}

// ---- CQimStoreImage ----

CQimStoreImage::CQimStoreImage(const CQimMediaInfoImage& current) : m_currentImage(current) {
  // The base constructor ran with null descriptions, since the members they refer to did not exist
  // yet. They are set here, before anything reaches them through the base class.
  pointAtOwnDescriptions();
  setValid(m_currentImage.isValid());
}

CQimStoreImage::CQimStoreImage(const CQimStoreImage& other) : CQimStore(other) {
  // The pointers are set before copy() as well as inside it, so the base never holds null
  // descriptions, even if copy() returns early.
  pointAtOwnDescriptions();
  copy(other);
}

void CQimStoreImage::pointAtOwnDescriptions() {
  m_native = &m_nativeImage;
  m_open = &m_openImage;
  m_current = &m_currentImage;
}

CQimStoreImage* CQimStoreImage::newStoreImage(const CQimMediaInfo& mediaInfo) {
  return CQimStoreImageAccusoft::newStoreImageAccusoft(mediaInfo);
}

bool CQimStoreImage::readRect(CQimRect* rect) {
  (void)rect;
  // At this level no pixels are loaded: the call only checks that the store is open and runs the
  // two hooks, in order. The kit-backed class overrides it to fill the buffer.
  return isOpen() && preRead() && postRead();
}

bool CQimStoreImage::readImage(CQimRect* rect) {
  (void)rect;
  return isOpen() && preRead() && postRead();
}

bool CQimStoreImage::writeRect(const CQimRect& rect) {
  (void)rect;
  return isOpen() && preWrite() && postWrite();
}

bool CQimStoreImage::writeImage() { return isOpen() && preWrite() && postWrite(); }

void* CQimStoreImage::getDibHglobal() const {
  // bufferGet() yields null for a missing or non-image buffer, so each of these accessors returns
  // null in that case as well as when the store is closed.
  CQimBufferImage* buffer = bufferGet();
  return isOpen() && buffer ? buffer->getDibHglobal() : nullptr;
}
SQimBitmapInfo* CQimStoreImage::getDibPtrBi() const {
  CQimBufferImage* buffer = bufferGet();
  return isOpen() && buffer ? buffer->getDibPtrBi() : nullptr;
}
SQimBitmapInfoHeader* CQimStoreImage::getDibPtrBih() const {
  CQimBufferImage* buffer = bufferGet();
  return isOpen() && buffer ? buffer->getDibPtrBih() : nullptr;
}
SQimRgbQuad* CQimStoreImage::getDibPtrPalette(uint32_t& count) const {
  CQimBufferImage* buffer = bufferGet();
  return isOpen() && buffer ? buffer->getDibPtrPalette(count) : nullptr;
}
uint8_t* CQimStoreImage::getDibPtrBits() const {
  CQimBufferImage* buffer = bufferGet();
  return isOpen() && buffer ? buffer->getDibPtrBits() : nullptr;
}

bool CQimStoreImage::bufferCopy(const CQimBufferImage& buffer) {
  // The copy is made and checked before the old buffer is released. A failure therefore keeps the
  // old pixels, and the source may even be this store's own buffer.
  auto* copy = new (std::nothrow) CQimBufferImage(buffer);
  if (!copy) return false;
  if (!copy->isValid()) {
    delete copy;
    return false;
  }
  releaseBuffer(m_buffer);
  m_buffer = copy;
  return true;
}

bool CQimStoreImage::bufferCopy(const CQimStoreImage& other) {
  CQimBufferImage* buffer = other.bufferGet();
  return buffer && bufferCopy(*buffer);
}

bool CQimStoreImage::bufferCreate() {
  // Here the old buffer goes first, unlike in bufferCopy(), so after a failure the store has no
  // buffer at all.
  releaseBuffer(m_buffer);
  const CQimSize& size = m_currentImage.getSizeInfo();
  auto bits = static_cast<uint16_t>(m_currentImage.getColorInfo().getColorSpace().getBitsPerPixel());
  auto* buffer = new (std::nothrow) CQimBufferImage(size.getWidth(), size.getHeight(), bits);
  if (!buffer) return false;
  if (!buffer->isValid()) {
    delete buffer;
    return false;
  }
  m_buffer = buffer;
  return true;
}

bool CQimStoreImage::bufferSave(CQimStoreInfo* storeInfo, const CQimCompressionInfo* compression) {
  CQimBufferImage* buffer = bufferGet();
  if (!storeInfo) storeInfo = getStoreInfo();
  if (!compression) compression = &m_currentImage.getCompressionInfo();
  if (!buffer || !storeInfo) return false;
  // The compression is copied first: the descriptions it may belong to change below.
  CQimCompressionInfo used(*compression);
  if (!buffer->save(*storeInfo, used)) return false;
  const SQimBitmapInfo* info = buffer->getDibPtrBi();
  if (!info) return false;
  // The three results are collected separately, so that a failure in one description does not keep
  // the others from being updated. Joining the calls with && would skip the later ones.
  bool a = m_currentImage.setMediaInfoImage(*info);
  bool b = m_openImage.setMediaInfoImage(*info);
  bool c = m_nativeImage.setMediaInfoImage(*info);
  return a && b && c;
}

bool CQimStoreImage::bufferSave(const char16_t* path, int32_t assetFormat,
                                const CQimCompressionInfo& compression) {
  // With a null path the format and compression arguments are ignored. With a path, only the file
  // is written and the three descriptions stay as they are, unlike in the other overload.
  if (!path) return bufferSave();
  CQimBufferImage* buffer = bufferGet();
  return buffer && buffer->save(path, assetFormat, compression);
}

bool CQimStoreImage::bufferAttach(CQimBufferImage* buffer) { return CQimStore::bufferAttach(buffer); }

CQimBufferImage* CQimStoreImage::bufferDetach() {
  // A buffer that is not an image is left attached and null is returned. The check has to come
  // before the base call, which would already have let go of it.
  if (!dynamic_cast<CQimBufferImage*>(m_buffer)) return nullptr;
  return static_cast<CQimBufferImage*>(CQimStore::bufferDetach());
}

CQimBufferImage* CQimStoreImage::bufferGet() const { return dynamic_cast<CQimBufferImage*>(m_buffer); }

bool CQimStoreImage::copy(const CQimStore& other) {
  // The base signature is routed to the image version. A store of another kind returns false and
  // changes nothing here.
  if (auto* image = dynamic_cast<const CQimStoreImage*>(&other)) return copy(*image);
  return false;
}

bool CQimStoreImage::copy(const CQimStoreImage& other) {
  if (this == &other) return isValid();
  bool shared = CQimStore::copy(other);
  // The base copy has just pointed this store at the other's member descriptions. Without this
  // step they would dangle once the other store is destroyed, and changes made through them would
  // reach the wrong store.
  pointAtOwnDescriptions();
  bool a = m_nativeImage.copy(other.m_nativeImage);
  bool b = m_openImage.copy(other.m_openImage);
  bool c = m_currentImage.copy(other.m_currentImage);
  m_rect = other.m_rect;
  setValid(shared && a && b && c);
  return isValid();
}

bool CQimStoreImage::operator==(const CQimStore& other) const {
  auto* image = dynamic_cast<const CQimStoreImage*>(&other);
  // The buffer is compared by address while the descriptions are compared by content, so a store
  // equals its copy only while both share one buffer.
  return image && m_buffer == image->m_buffer && m_currentImage == image->m_currentImage &&
         m_openImage == image->m_openImage && m_nativeImage == image->m_nativeImage;
}

bool CQimStoreImage::getMediaImageInfo(CQimStoreInfo& storeInfo, SQimBitmapInfoHeader& header,
                                       CQimCompressionInfo* compression) {
  return CQimStoreImageAccusoft::readMediaImageInfo(storeInfo, header, compression);
}

bool CQimStoreImage::getAssetFormat(const CQimStoreInfo& storeInfo, CQimAssetFormat& format,
                                    CQimCompressionInfo* compression) {
  return CQimStoreImageAccusoft::getAssetFormat(storeInfo, format, compression);
}

// ---- CQimStoreImageAccusoft ----

CQimStoreImageAccusoft* CQimStoreImageAccusoft::newStoreImageAccusoft(const CQimMediaInfo& mediaInfo) {
  auto* image = dynamic_cast<const CQimMediaInfoImage*>(&mediaInfo);
  if (!image) return nullptr;
  return glimmet::keepIfValid(new (std::nothrow) CQimStoreImageAccusoft(*image));
}

bool CQimStoreImageAccusoft::readMediaInfoNative() {
  CQimStoreInfo* storeInfo = getStoreInfo();
  if (!storeInfo || !storeInfo->isOpen()) return false;
  int32_t mode = storeInfo->getAccessMode().getAccessMode();
  if (mode == CQimAccessMode::AM_CREATE) {
    // A new memory image: the current description is written as a DIB
    // header at the start of the block and read back from there.
    auto* memory = dynamic_cast<CQimStoreInfoMemory*>(storeInfo);
    // The block must have room for the 40-byte DIB header written below: 39 bytes are refused, 40
    // are enough. A store of any other type cannot be opened in create mode.
    if (!memory || !storeInfo->isStoreInfoTypeMemory() || memory->getMemorySize() < 40 || !memory->getData())
      return false;
    SQimBitmapInfoHeader header;
    getMediaInfoImage()->getMediaInfoImage(header);
    std::memcpy(memory->getData(), &header, sizeof header);
  } else if (mode != CQimAccessMode::AM_READ) {
    // Modes other than create and read are refused, which makes open() fail and close the store
    // description again.
    return false;
  }
  SQimBitmapInfoHeader header{};
  CQimCompressionInfo compression;
  if (!CQimKit::kitReadMediaInfo(*storeInfo, header, &compression)) return false;
  CQimMediaInfoImage* native = getMediaInfoImageNative();
  bool ok = native->setMediaInfoImage(header, false);
  // The header's own compression field says only that the data is uncompressed, so the compression
  // reported by the kit is set on top. This must follow the header call, and it runs even if that
  // call failed because ok is tested last.
  if (header.biCompression == QIM_BI_RGB)
    ok = native->setMediaInfoImage(nullptr, nullptr, &compression, nullptr, nullptr, nullptr) && ok;
  return ok;
}

bool CQimStoreImageAccusoft::readSection(const CQimRect& source, CQimRect* rect) {
  CQimStoreInfo* storeInfo = getStoreInfo();
  if (!isOpen() || !preRead() || !storeInfo) return false;
  CQfoId handle = CQimBufferImage::getIdNull();
  if (!CQimKit::kitLoadSection(*storeInfo, getMediaInfoImageOpen(), source, handle, rect)) {
    // A failed load may still have left an image in the handle, so it is given back here. Until
    // the buffer object exists, this method is responsible for the handle.
    CQimKit::kitImageFree(handle);
    return false;
  }
  auto* buffer = new (std::nothrow) CQimBufferImage(handle);
  if (!buffer) {
    CQimKit::kitImageFree(handle);
    return false;
  }
  // The previous buffer is kept until the new image is loaded and wrapped, so a failed load does
  // not lose it. From here on the new buffer stays attached even if it proves invalid and the call
  // returns false.
  releaseBuffer(m_buffer);
  m_buffer = buffer;
  return buffer->isValid() && postRead();
}

bool CQimStoreImageAccusoft::readRect(CQimRect* rect) {
  // The rectangle to load comes from the current description's buffer rectangle, while the
  // argument is only handed on to the kit. Set that description before calling.
  return readSection(getMediaInfoImage()->getBufferRect(), rect);
}

bool CQimStoreImageAccusoft::readImage(CQimRect* rect) { return readSection(CQimRect(0, 0, 0, 0), rect); }

bool CQimStoreImageAccusoft::readMediaImageInfo(CQimStoreInfo& storeInfo, SQimBitmapInfoHeader& header,
                                                CQimCompressionInfo* compression) {
  if (!storeInfo.open()) return false;
  bool read = CQimKit::kitReadMediaInfo(storeInfo, header, compression);
  // The close runs whether or not the read succeeded, to match the open above. A false result can
  // therefore mean that only the close failed, with the header already filled.
  bool closed = storeInfo.close();
  return read && closed;
}

bool CQimStoreImageAccusoft::getAssetFormat(const CQimStoreInfo& storeInfo, CQimAssetFormat& format,
                                            CQimCompressionInfo* compression) {
  // A private copy: the caller's description stays unopened and unchanged.
  std::unique_ptr<CQimStoreInfo> copy(CQimStoreInfo::newStoreInfo(storeInfo));
  if (!copy || !copy->open()) return false;
  SQimBitmapInfoHeader header{};
  bool read = CQimKit::kitReadMediaInfo(*copy, header, compression);
  // The asset format is taken from the private copy after the read and before the close, and only
  // if the read succeeded. On a failed read the caller's format is left alone.
  bool copied = read && format.copy(copy->getAssetFormat());
  bool closed = copy->close();
  return read && copied && closed;
}
