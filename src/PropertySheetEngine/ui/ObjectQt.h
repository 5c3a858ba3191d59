// Small conversions the object views share: texts between MString and
// QString, and an item's reference kept in a Qt item's data.
#pragma once

#include <QString>
#include <QVariant>

#include "MString.h"
#include "ObjectReference.h"

inline QString ToQString(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }
inline QString ToQString(const MString& text) { return QString::fromUtf16(text.c_str(), text.GetLength()); }
inline MString FromQString(const QString& text) {
  return MString(reinterpret_cast<const char16_t*>(text.utf16()), int(text.size()));
}

// A reference travels in a Qt item's data as a pointer-sized number (it
// stays in this process, never in a stored field).
inline QVariant VariantOf(CObjectReference* reference) {
  return reference ? QVariant::fromValue(reinterpret_cast<quintptr>(reference)) : QVariant();
}
inline CObjectReference* ReferenceOf(const QVariant& data) {
  return data.isValid() ? reinterpret_cast<CObjectReference*>(data.value<quintptr>()) : nullptr;
}
