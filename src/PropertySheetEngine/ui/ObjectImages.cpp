// Image lists of the object views.
#include "ObjectImages.h"

#include <QBitmap>

#include <memory>

#include "FacetteModule.h"
#include "Image.h"

// Cuts a bitmap resource into equal pictures, left to right, and masks out the pure black pixels
// of each.
QPixmap TransparentBlack(const QImage& image) {
  QPixmap picture = QPixmap::fromImage(image);
  picture.setMask(QBitmap::fromImage(image.createMaskFromColor(qRgb(0, 0, 0), Qt::MaskInColor)));
  return picture;
}

QList<QPixmap> LoadImageStrip(int32_t resourceId, const SQimModule* module, const QSize& size) {
  QList<QPixmap> pictures;
  if (resourceId == 0 || size.isEmpty()) return pictures;
  std::unique_ptr<CImage> strip(CImage::newImage(uint32_t(resourceId), module ? module : GetFacetteModule()));
  std::unique_ptr<QImage> bitmap(strip ? strip->GetBitmap() : nullptr);
  if (!bitmap) return pictures;
  // A remainder narrower than one picture is dropped: 70 pixels cut at 32 give pictures at 0 and
  // 32, since 64 + 32 exceeds 70.
  for (int x = 0; x + size.width() <= bitmap->width(); x += size.width())
    pictures.append(TransparentBlack(bitmap->copy(x, 0, size.width(), size.height())));
  return pictures;
}
