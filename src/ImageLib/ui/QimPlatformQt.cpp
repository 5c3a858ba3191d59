// Window-system services on Qt. The clipboard is touched only on the
// user-interface thread and only while a QGuiApplication exists; anywhere
// else it answers as a clipboard that cannot be opened.
#include "QimPlatformQt.h"

#include "QimImageQt.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QScreen>
#include <QThread>

#include <charconv>
#include <cstring>

namespace {

QClipboard* clipboardHere() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return nullptr;
  return QGuiApplication::clipboard();
}

CQimPlatformQt& services() {
  static CQimPlatformQt platform;
  return platform;
}

// Installed as soon as the library is loaded, and taken out again before
// the services go away when it is unloaded.
struct Installation {
  Installation() { CQimPlatformQt::install(); }
  ~Installation() {
    if (&CQimPlatform::get() == &services()) CQimPlatform::install(nullptr);
  }
};
const Installation g_installation;

}  // namespace

void CQimPlatformQt::install() { CQimPlatform::install(&services()); }

uint16_t CQimPlatformQt::displayBitsPerPixel() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
  // Without a display the library works at 32 bits.
  if (!screen || screen->depth() <= 0) return 32;
  return static_cast<uint16_t>(screen->depth());
}

uint32_t CQimPlatformQt::displayPixelsPerInch() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
  if (!screen || screen->logicalDotsPerInchY() <= 0) return 96;
  return static_cast<uint32_t>(qRound(screen->logicalDotsPerInchY()));
}

bool CQimPlatformQt::clipboardHasDib() {
  QClipboard* clipboard = clipboardHere();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  return data && (data->hasFormat(kDibMimeType) || data->hasImage());
}

bool CQimPlatformQt::clipboardOpen(const void* window) {
  if (!clipboardHere()) return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_clipboardOpen && m_clipboardOwner != window) return false;
  m_clipboardOpen = true;
  m_clipboardOwner = window;
  return true;
}

bool CQimPlatformQt::clipboardClose() {
  std::lock_guard<std::mutex> lock(m_mutex);
  bool wasOpen = m_clipboardOpen;
  m_clipboardOpen = false;
  m_clipboardOwner = nullptr;
  return wasOpen;
}

bool CQimPlatformQt::clipboardEmpty() {
  QClipboard* clipboard = clipboardHere();
  if (!clipboard) return false;
  clipboard->clear();
  return true;
}

bool CQimPlatformQt::clipboardGetDib(std::vector<uint8_t>& packedDib) {
  QClipboard* clipboard = clipboardHere();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data) return false;
  if (data->hasFormat(kDibMimeType)) {
    QByteArray bytes = data->data(kDibMimeType);
    packedDib.assign(bytes.begin(), bytes.end());
    return !packedDib.empty();
  }
  if (!data->hasImage()) return false;
  return glimmetui::packedDibFromQImage(qvariant_cast<QImage>(data->imageData()), packedDib);
}

bool CQimPlatformQt::clipboardSetDib(const void* packedDib, size_t size) {
  QClipboard* clipboard = clipboardHere();
  if (!clipboard || !packedDib || size < 40 || size > size_t(INT32_MAX)) return false;
  QImage image;
  if (!glimmetui::qimageFromPackedDib(static_cast<const uint8_t*>(packedDib), size, image)) return false;
  auto* data = new QMimeData;
  data->setData(kDibMimeType, QByteArray(static_cast<const char*>(packedDib), static_cast<qsizetype>(size)));
  data->setImageData(image);
  clipboard->setMimeData(data);
  return true;
}

bool CQimPlatformQt::resourceFindBitmap(const SQimModule* module, uint32_t id, const uint8_t*& packedDib,
                                        uint32_t& size) {
  std::string root = module && module->resourceRoot ? module->resourceRoot : "";
  std::lock_guard<std::mutex> lock(m_mutex);
  auto key = std::make_pair(root, id);
  auto found = m_resources.find(key);
  if (found == m_resources.end()) {
    char number[16];
    auto end = std::to_chars(number, number + sizeof number, id).ptr;
    std::string path =
        ":/" + (root.empty() ? std::string() : root + "/") + "bitmaps/" + std::string(number, end) + ".bmp";
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    // A bitmap resource is the packed DIB: a BMP file's 14-byte header is left out.
    qsizetype skip = bytes.size() > 14 && bytes.startsWith("BM") ? 14 : 0;
    if (bytes.size() - skip < 40) return false;
    found = m_resources.emplace(key, std::vector<uint8_t>(bytes.begin() + skip, bytes.end())).first;
  }
  packedDib = found->second.data();
  size = static_cast<uint32_t>(found->second.size());
  return true;
}
