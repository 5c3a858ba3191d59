// The wizard windows' resource module and icons.
#include "GuidewellModule.h"

#include <QBitmap>
#include <QPixmap>
#include <QString>

#include "QimPlatform.h"

// Hands out one shared module record, built on the first call and kept until the program ends, and
// builds two-size window icons from bitmap resources.
const SQimModule* GetGuidewellModule() {
  static const SQimModule module{"guidewell"};
  return &module;
}

QIcon GetGuidewellIcon(uint32_t id) {
  QPixmap big(QStringLiteral(":/guidewell/icons/%1.bmp").arg(id));
  if (big.isNull()) return QIcon();
  // Masked before scaling, so the small form is made from a picture that already has its
  // transparent areas.
  big.setMask(big.createMaskFromColor(QColor(255, 0, 255)));
  QIcon icon;
  icon.addPixmap(big);
  icon.addPixmap(big.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  return icon;
}
