// The image lists of the object views: a bitmap resource cut into pictures
// of one size, black being the transparent colour.
#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>

#include <cstdint>

struct SQimModule;

// The picture with black as its transparent colour.
QPixmap TransparentBlack(const QImage& image);

// The bitmap resource of that id cut, left to right, into pictures of the
// size; empty when the resource cannot be read. A null module means the
// interface library's own.
QList<QPixmap> LoadImageStrip(int32_t resourceId, const SQimModule* module, const QSize& size);
