// Sizes and rectangles: normalising, the per-axis intersection rule,
// inflating.
#include "QimGeometry.h"

#include <cstdlib>
#include <utility>

const tagSQIM_RECT CQimRect::rectNull = {0, 0, 0, 0};

namespace {

enum class Place { Below, Inside, Above };

Place classify(int64_t v, int64_t low, int64_t high) {
  if (v < low) return Place::Below;
  if (v > high) return Place::Above;
  return Place::Inside;
}

// Intersects the span [a0, a1) with [b0, b1) by where b0 and b1 - 1 lie
// against the closed range a0 .. a1 - 1.
void intersectAxis(int32_t& a0, int32_t& a1, int32_t b0, int32_t b1) {
  Place first = classify(b0, a0, int64_t{a1} - 1);
  Place last = classify(int64_t{b1} - 1, a0, int64_t{a1} - 1);
  using P = Place;
  if (first == P::Inside && last == P::Inside) {
    a0 = b0;
    a1 = b1;
  } else if (first == P::Below && last == P::Inside) {
    a1 = b1;
  } else if (first == P::Inside && last == P::Above) {
    a0 = b0;
  } else if (first == P::Below && last == P::Above) { /* [a0, a1) */
  } else if (first == P::Above && last == P::Below) { /* [a0, a1) */
  } else if (first == P::Inside && last == P::Below) {
    a1 = b0;
  } else if (first == P::Above && last == P::Inside) {
    a0 = b1;
  } else {
    a0 = 0;
    a1 = 0;
  }  // both below or both above
}

}  // namespace

CQimSize CQimSize::abs() const { return CQimSize(std::abs(m_size.cx), std::abs(m_size.cy)); }

void CQimRect::setRect(int32_t width, int32_t height) {
  m_rect.right = m_rect.left + width;
  m_rect.bottom = m_rect.top + height;
}

void CQimRect::getRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const {
  left = m_rect.left;
  top = m_rect.top;
  right = m_rect.right;
  bottom = m_rect.bottom;
}

void CQimRect::normalize() {
  if (m_rect.right < m_rect.left) std::swap(m_rect.left, m_rect.right);
  if (m_rect.bottom < m_rect.top) std::swap(m_rect.top, m_rect.bottom);
}

bool CQimRect::isIntersect(const tagSQIM_RECT& other) const {
  CQimRect a(m_rect);
  CQimRect b(other);
  a.normalize();
  b.normalize();
  const tagSQIM_RECT& r = a.m_rect;
  const tagSQIM_RECT& o = b.m_rect;
  return o.left < r.right && r.left < o.right && o.top < r.bottom && r.top < o.bottom;
}

bool CQimRect::intersect(const tagSQIM_RECT& other) {
  intersectAxis(m_rect.left, m_rect.right, other.left, other.right);
  intersectAxis(m_rect.top, m_rect.bottom, other.top, other.bottom);
  return isNull();
}

void CQimRect::inflate(int32_t a, int32_t b, int32_t c, int32_t d) {
  m_rect.left -= a;
  m_rect.top -= b;
  m_rect.right += c;
  m_rect.bottom += d;
}
