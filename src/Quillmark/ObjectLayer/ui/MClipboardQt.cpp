// The object clipboard on Qt's clipboard.
#include "MClipboardQt.h"

#include "MString.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Carries the object clipboard's numbered formats over Qt's one shared clipboard. Put writes a
// block under its format; Get and GetAlloc both read through Fetch and differ in who supplies the
// buffer, while Has looks without fetching. Nothing is kept between calls, and without an
// application object each call does nothing or reports no data.
QClipboard* SystemClipboard() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }

QString MimeTypeOf(int32_t format) {
  return QStringLiteral("application/x-quillmark-clipboard-%1").arg(format);
}

// The clipboard's data of the format as bytes; plain text as Windows-1252
// closed by a zero byte, as the text was put.
std::string Fetch(int32_t format) {
  QClipboard* clipboard = SystemClipboard();
  if (!clipboard) return {};
  if (format != kClipboardText) {
    const QMimeData* data = clipboard->mimeData();
    if (!data) return {};
    const QByteArray bytes = data->data(MimeTypeOf(format));
    return std::string(bytes.constData(), size_t(bytes.size()));
  }
  const QString text = clipboard->text();
  if (text.isEmpty()) return {};
  const MString wide(reinterpret_cast<const char16_t*>(text.utf16()));
  // Room for two bytes a character and the zero. The count returned leaves the zero out, so one is
  // added back: "café" gives a size of 9, writes 4 and yields 5 bytes.
  const int size = wide.GetLength() * 2 + 1;
  std::string bytes(size_t(size) + 1, '\0');
  const int written = wide.ExportASCII(bytes.data(), size, kWindowsCharacterSet);
  bytes.resize(size_t(written) + 1);
  return bytes;
}

}  // namespace

void MClipboardQt::Put(int32_t format, int32_t size, const void* data) {
  QClipboard* clipboard = SystemClipboard();
  if (!clipboard || size < 0 || (size > 0 && !data)) return;
  const auto* bytes = static_cast<const char*>(data);
  if (format != kClipboardText) {
    auto* mime = new QMimeData();
    mime->setData(MimeTypeOf(format), QByteArray(bytes, size));
    // The clipboard takes ownership of the mime object and drops what it held before, so a Put of
    // one format removes the others.
    clipboard->setMimeData(mime);
    return;
  }
  // The text ends at its zero byte or at the size given.
  const long length = long(std::find(bytes, bytes + size, '\0') - bytes);
  MString wide;
  wide.ImportASCII(bytes, length);
  clipboard->setText(QString::fromUtf16(wide.c_str(), wide.GetLength()));
}

void MClipboardQt::GetAlloc(int32_t format, void** data) {
  const std::string bytes = Fetch(format);
  // Without data the caller's pointer stays as it was, so it must be set to null beforehand; a
  // copy is the caller's to release with std::free.
  if (bytes.empty() || !data) return;
  void* copy = std::malloc(bytes.size());
  if (!copy) return;
  std::memcpy(copy, bytes.data(), bytes.size());
  *data = copy;
}

bool MClipboardQt::Has(int32_t format) {
  QClipboard* clipboard = SystemClipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data) return false;
  if (format == kClipboardText) return !clipboard->text().isEmpty();
  return !data->data(MimeTypeOf(format)).isEmpty();
}

void MClipboardQt::Get(int32_t format, int32_t size, void* buffer) {
  if (size <= 0 || !buffer) return;
  const std::string bytes = Fetch(format);
  // A shorter block leaves the rest of the buffer untouched, and a text cut at the size gets no
  // closing zero.
  std::memcpy(buffer, bytes.data(), std::min(size_t(size), bytes.size()));
}
