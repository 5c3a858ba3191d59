// What the value-object rows ('conv', 'size', 'rect', 'pxar', 'ctst',
// 'colr') write back when their in-place editor commits: the editor's
// values set on the value object with its notifying setters, in the row's
// order. Every value is written, so two values changed before one commit
// are both stored; the answer is true when any setter changed the object.
#pragma once

#include <cstdint>

class OConversion;
class ORect;
class OPixelArea;
class OSize;
class OSubPictureLevels;

// Red, green and blue comparison codes.
bool WriteConversionValues(OConversion* conversion, int32_t red, int32_t green, int32_t blue);
// Width (the size's X), then height (its Y).
bool WriteSizeValues(OSize* size, int32_t width, int32_t height);
// Top (Y), then left (X): only the position; the size stays.
bool WriteRectValues(ORect* rect, int32_t left, int32_t top);
// Top line, then bottom line.
bool WritePixelAreaValues(OPixelArea* area, int32_t top, int32_t bottom);
// Background, pattern, emphasis 1, emphasis 2 (contrasts or palette
// indices).
bool WriteLevelValues(OSubPictureLevels* levels, const int32_t (&values)[4]);
