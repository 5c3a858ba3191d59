// Scale factors with their near-zero rule; the transform info.
#include "QimTransform.h"

#include <cmath>

namespace {
// 2^-52: factors of a smaller magnitude are ignored.
constexpr double kSmallestFactor = 2.220446049250313e-16;
// Tests the magnitude, so -0.5 passes while 0 and 1e-16 do not. NaN fails too, since its
// comparison is false.
bool usable(double factor) { return std::fabs(factor) >= kSmallestFactor; }
}  // namespace

CQimScaleInfo::CQimScaleInfo(double scaleX, double scaleY, const CQimInterpolationInfo* interpolation,
                             bool enabled)
    : CQfoEnable(enabled) {
  // A refused factor leaves the member's default of 1.0, which means no scaling.
  if (usable(scaleX)) m_x = scaleX;
  if (usable(scaleY)) m_y = scaleY;
  if (interpolation) m_interpolation.copy(*interpolation);
}

bool CQimScaleInfo::copy(const CQimScaleInfo& other) {
  if (usable(other.m_x)) m_x = other.m_x;
  if (usable(other.m_y)) m_y = other.m_y;
  m_interpolation.copy(other.m_interpolation);
  return CQfoEnable::copy(other);
}

// Each factor is judged by itself and the result is true either way: (0, 2) keeps the old x and
// sets y to 2. Use setScaleX() or setScaleY() to learn of a refusal.
bool CQimScaleInfo::setScale(double x, double y) {
  setScaleX(x);
  setScaleY(y);
  return true;
}

bool CQimScaleInfo::setScaleX(double x) {
  if (!usable(x)) return false;
  m_x = x;
  return true;
}

bool CQimScaleInfo::setScaleY(double y) {
  if (!usable(y)) return false;
  m_y = y;
  return true;
}

// A null part keeps its default settings.
CQimTransformInfo::CQimTransformInfo(const CQimMirrorInfo* mirror, const CQimRotateInfo* rotate,
                                     const CQimScaleInfo* scale, bool enabled)
    : CQfoEnable(enabled) {
  if (mirror) m_mirror.copy(*mirror);
  if (rotate) m_rotate.copy(*rotate);
  if (scale) m_scale.copy(*scale);
}

bool CQimTransformInfo::copy(const CQimTransformInfo& other) {
  // Separate results make all four copies run even if one fails.
  bool a = m_mirror.copy(other.m_mirror);
  bool b = m_rotate.copy(other.m_rotate);
  bool c = m_scale.copy(other.m_scale);
  bool d = CQfoEnable::copy(other);
  return a && b && c && d;
}
