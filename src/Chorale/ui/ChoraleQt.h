// Text between the encoder's UTF-16 strings and Qt's.
#pragma once

#include <QString>

#include <string>

#include "MString.h"

inline QString ChoraleToQt(const MString& text) {
  return QString::fromUtf16(text.c_str(), qsizetype(text.GetLength()));
}

inline MString ChoraleFromQt(const QString& text) {
  return MString(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
}
