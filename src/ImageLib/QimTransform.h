// Transform settings of an image description: mirroring, rotation, scaling
// (near-zero factors are refused) and the transform info that holds all
// three, each with its enabled flag.
#pragma once

#include "QfoObject.h"
#include "QimFormats.h"

// Holds the mirror, rotation and scale settings of an image as plain values; no pixels are changed
// here. Each part carries its own enabled flag from CQfoEnable, and CQimTransformInfo holds one of
// each part plus a flag of its own. Copy constructors and assignments go through copy(), so a rule
// placed there, such as the near-zero test for scale factors, covers them all. Setters leave the
// enabled flags alone.
class CQimMirrorInfo : public CQfoEnable {
 public:
  CQimMirrorInfo(bool mirrorX = false, bool mirrorY = false, bool enabled = true)
      : CQfoEnable(enabled), m_x(mirrorX), m_y(mirrorY) {}
  // m_x and m_y have no default values, so copy() must set both of them.
  CQimMirrorInfo(const CQimMirrorInfo& other) : CQfoEnable(other) { copy(other); }
  CQimMirrorInfo& operator=(const CQimMirrorInfo& other) {
    copy(other);
    return *this;
  }
  bool copy(const CQimMirrorInfo& other) {
    m_x = other.m_x;
    m_y = other.m_y;
    return CQfoEnable::copy(other);
  }
  // Compares the values as well as the flag, unlike the rotation and scale classes below.
  bool operator==(const CQimMirrorInfo& other) const {
    return CQfoEnable::operator==(other) && m_x == other.m_x && m_y == other.m_y;
  }
  bool operator!=(const CQimMirrorInfo& other) const { return !(*this == other); }

  bool setMirror(bool x, bool y) {
    m_x = x;
    m_y = y;
    return true;
  }
  void getMirror(bool& x, bool& y) const {
    x = m_x;
    y = m_y;
  }
  bool setMirrorX(bool x) {
    m_x = x;
    return true;
  }
  bool setMirrorY(bool y) {
    m_y = y;
    return true;
  }
  bool getMirrorX() const { return m_x; }
  bool getMirrorY() const { return m_y; }
  // True only when both flags are set.
  bool exists() const { return m_x && m_y; }

 private:
  bool m_x;
  bool m_y;
};

// Keeps an angle in degrees and a flag for expanding the size. The angle is stored as given, with
// no range check or wrapping: 450 stays 450.
class CQimRotateInfo : public CQfoEnable {
 public:
  CQimRotateInfo(double angle = 0.0, bool expandSize = false, bool enabled = true)
      : CQfoEnable(enabled), m_angle(angle), m_expand(expandSize) {}
  CQimRotateInfo(const CQimRotateInfo& other) : CQfoEnable(other) { copy(other); }
  CQimRotateInfo& operator=(const CQimRotateInfo& other) {
    copy(other);
    return *this;
  }
  bool copy(const CQimRotateInfo& other) {
    m_angle = other.m_angle;
    m_expand = other.m_expand;
    return CQfoEnable::copy(other);
  }
  // Compares the enabled flag only.
  bool operator==(const CQimRotateInfo& other) const { return CQfoEnable::operator==(other); }
  bool operator!=(const CQimRotateInfo& other) const { return !(*this == other); }

  bool setAngleDegrees(double angle) {
    m_angle = angle;
    return true;
  }
  double getAngleDegrees() const { return m_angle; }
  bool setExpandSizeFlag(bool expand) {
    m_expand = expand;
    return true;
  }
  bool getExpandSizeFlag() const { return m_expand; }

 private:
  double m_angle;
  bool m_expand;
};

// Keeps both factors away from zero: they start at 1.0, and the constructor, copy() and the
// setters store only usable values. Code that divides by a factor can rely on this.
class CQimScaleInfo : public CQfoEnable {
 public:
  CQimScaleInfo(double scaleX = 1.0, double scaleY = 1.0,
                const CQimInterpolationInfo* interpolation = nullptr, bool enabled = true);
  // The members already hold 1.0 when copy() runs, so they have a usable value even if a factor
  // were refused.
  CQimScaleInfo(const CQimScaleInfo& other) : CQfoEnable(other) { copy(other); }
  CQimScaleInfo& operator=(const CQimScaleInfo& other) {
    copy(other);
    return *this;
  }
  // Near-zero factors of the other leave this object's factors as they were.
  bool copy(const CQimScaleInfo& other);
  // Compares the enabled flag only.
  bool operator==(const CQimScaleInfo& other) const { return CQfoEnable::operator==(other); }
  bool operator!=(const CQimScaleInfo& other) const { return !(*this == other); }

  // A factor whose magnitude is below 2^-52 is refused.
  bool setScale(double x, double y);
  void getScale(double& x, double& y) const {
    x = m_x;
    y = m_y;
  }
  bool setScaleX(double x);
  bool setScaleY(double y);
  double getScaleX() const { return m_x; }
  double getScaleY() const { return m_y; }
  // Copies the settings, so the caller's object need not outlive this one.
  bool setInterpolationInfo(const CQimInterpolationInfo& info) { return m_interpolation.copy(info); }
  const CQimInterpolationInfo& getInterpolationInfo() const { return m_interpolation; }

 private:
  double m_x = 1.0;
  double m_y = 1.0;
  CQimInterpolationInfo m_interpolation;
};

// Owns its three parts by value; the pointers given to the constructor are only read during the
// call.
class CQimTransformInfo : public CQfoEnable {
 public:
  CQimTransformInfo(const CQimMirrorInfo* mirror = nullptr, const CQimRotateInfo* rotate = nullptr,
                    const CQimScaleInfo* scale = nullptr, bool enabled = true);
  CQimTransformInfo(const CQimTransformInfo& other) : CQfoEnable(other) { copy(other); }
  CQimTransformInfo& operator=(const CQimTransformInfo& other) {
    copy(other);
    return *this;
  }
  bool copy(const CQimTransformInfo& other);
  // Follows the rules of the parts: two infos that differ only in angle, say 45 and 90, compare
  // equal, while a different mirror flag makes them unequal.
  bool operator==(const CQimTransformInfo& other) const {
    return CQfoEnable::operator==(other) && m_mirror == other.m_mirror && m_rotate == other.m_rotate &&
           m_scale == other.m_scale;
  }
  bool operator!=(const CQimTransformInfo& other) const { return !(*this == other); }

  const CQimMirrorInfo& getMirrorInfo() const { return m_mirror; }
  const CQimRotateInfo& getRotateInfo() const { return m_rotate; }
  const CQimScaleInfo& getScaleInfo() const { return m_scale; }
  // The non-const versions return the stored part itself, so changes through the reference take
  // effect here at once. The reference is good only as long as this object lives.
  CQimMirrorInfo& getMirrorInfo() { return m_mirror; }
  CQimRotateInfo& getRotateInfo() { return m_rotate; }
  CQimScaleInfo& getScaleInfo() { return m_scale; }

 private:
  CQimMirrorInfo m_mirror;
  CQimRotateInfo m_rotate;
  CQimScaleInfo m_scale;
};
