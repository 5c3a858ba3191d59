// Geometry and small numeric value classes: points, sizes, rectangles (with
// the library's intersection rule), data offsets, page infos and
// resolutions.
#pragma once

#include "QimDibTypes.h"

#include <cstdint>

struct tagSQIM_POINT {
  int32_t x, y;
};
struct tagSQIM_SIZE {
  int32_t cx, cy;
};
struct tagSQIM_RECT {
  int32_t left, top, right, bottom;
};

class CQimPoint {
 public:
  CQimPoint() : m_point{0, 0} {}
  explicit CQimPoint(int32_t v) : m_point{v, v} {}
  CQimPoint(int32_t x, int32_t y) : m_point{x, y} {}
  CQimPoint(const tagSQIM_POINT& p) : m_point(p) {}
  virtual ~CQimPoint() = default;
  CQimPoint(const CQimPoint&) = default;
  CQimPoint& operator=(const CQimPoint&) = default;
  CQimPoint& operator=(const tagSQIM_POINT& p) {
    m_point = p;
    return *this;
  }

  void setPoint(int32_t v) { m_point = {v, v}; }
  void setPoint(int32_t x, int32_t y) { m_point = {x, y}; }
  const tagSQIM_POINT& getPoint() const { return m_point; }
  int32_t getX() const { return m_point.x; }
  int32_t getY() const { return m_point.y; }
  bool isEmpty() const { return m_point.x <= 0 || m_point.y <= 0; }
  bool isNull() const { return m_point.x == 0 && m_point.y == 0; }
  bool operator==(const tagSQIM_POINT& p) const { return m_point.x == p.x && m_point.y == p.y; }
  bool operator!=(const tagSQIM_POINT& p) const { return !(*this == p); }
  bool operator==(const CQimPoint& p) const { return *this == p.m_point; }
  bool operator!=(const CQimPoint& p) const { return !(*this == p); }
  operator const tagSQIM_POINT&() const { return m_point; }

 private:
  tagSQIM_POINT m_point;
};

class CQimSize {
 public:
  CQimSize() : m_size{0, 0} {}
  explicit CQimSize(int32_t v) : m_size{v, v} {}
  CQimSize(int32_t cx, int32_t cy) : m_size{cx, cy} {}
  explicit CQimSize(const SQimBitmapInfoHeader& h) : m_size{h.biWidth, h.biHeight} {}
  CQimSize(const tagSQIM_SIZE& s) : m_size(s) {}
  virtual ~CQimSize() = default;
  CQimSize(const CQimSize&) = default;
  CQimSize& operator=(const CQimSize&) = default;
  CQimSize& operator=(const tagSQIM_SIZE& s) {
    m_size = s;
    return *this;
  }

  void setSize(int32_t v) { m_size = {v, v}; }
  void setSize(int32_t cx, int32_t cy) { m_size = {cx, cy}; }
  void setSize(const tagSQIM_SIZE& s) { m_size = s; }
  void setSize(const SQimBitmapInfoHeader& h) { m_size = {h.biWidth, h.biHeight}; }
  void getSize(SQimBitmapInfoHeader& h) const {
    h.biWidth = m_size.cx;
    h.biHeight = m_size.cy;
  }
  const tagSQIM_SIZE& getSize() const { return m_size; }
  int32_t getWidth() const { return m_size.cx; }
  int32_t getHeight() const { return m_size.cy; }
  CQimSize abs() const;
  bool isEmpty() const { return m_size.cx <= 0 || m_size.cy <= 0; }
  bool isNull() const { return m_size.cx == 0 && m_size.cy == 0; }
  bool operator==(const tagSQIM_SIZE& s) const { return m_size.cx == s.cx && m_size.cy == s.cy; }
  bool operator!=(const tagSQIM_SIZE& s) const { return !(*this == s); }
  bool operator==(const CQimSize& s) const { return *this == s.m_size; }
  bool operator!=(const CQimSize& s) const { return !(*this == s); }
  operator const tagSQIM_SIZE&() const { return m_size; }

 private:
  tagSQIM_SIZE m_size;
};

class CQimRect {
 public:
  static const tagSQIM_RECT rectNull;

  CQimRect() : m_rect{0, 0, 0, 0} {}
  explicit CQimRect(int32_t v) : m_rect{v, v, v, v} {}
  CQimRect(int32_t width, int32_t height) : m_rect{0, 0, 0, 0} { setRect(width, height); }
  CQimRect(int32_t left, int32_t top, int32_t right, int32_t bottom) : m_rect{left, top, right, bottom} {}
  CQimRect(const tagSQIM_POINT& origin, const tagSQIM_SIZE& size) : m_rect{0, 0, 0, 0} {
    setRect(origin, size);
  }
  explicit CQimRect(const SQimBitmapInfoHeader& h) : m_rect{0, 0, h.biWidth, h.biHeight} {}
  CQimRect(const tagSQIM_RECT& r) : m_rect(r) {}
  virtual ~CQimRect() = default;
  CQimRect(const CQimRect&) = default;
  CQimRect& operator=(const CQimRect&) = default;
  CQimRect& operator=(const tagSQIM_RECT& r) {
    m_rect = r;
    return *this;
  }
  bool copy(const tagSQIM_RECT& r) {
    m_rect = r;
    return true;
  }
  bool copy(const CQimRect& r) {
    m_rect = r.m_rect;
    return true;
  }

  void setRect(int32_t v) { m_rect = {v, v, v, v}; }
  // Keeps the origin; right and bottom become origin plus width and height.
  void setRect(int32_t width, int32_t height);
  void setRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    m_rect = {left, top, right, bottom};
  }
  // Left and top from the point; right and bottom are the size's two values
  // as they stand (not added to the point).
  void setRect(const tagSQIM_POINT& origin, const tagSQIM_SIZE& size) {
    m_rect = {origin.x, origin.y, size.cx, size.cy};
  }
  void setRect(const SQimBitmapInfoHeader& h) { m_rect = {0, 0, h.biWidth, h.biHeight}; }
  void setRect(const tagSQIM_RECT& r) { m_rect = r; }
  void getRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
  const tagSQIM_RECT& getRect() const { return m_rect; }

  int32_t getLeft() const { return m_rect.left; }
  int32_t getTop() const { return m_rect.top; }
  int32_t getRight() const { return m_rect.right; }
  int32_t getBottom() const { return m_rect.bottom; }
  int32_t getWidth() const { return m_rect.right - m_rect.left; }
  int32_t getHeight() const { return m_rect.bottom - m_rect.top; }
  CQimSize getSize() const { return CQimSize(getWidth(), getHeight()); }
  CQimPoint getOrigin() const { return CQimPoint(m_rect.left, m_rect.top); }
  bool isEmpty() const { return getWidth() <= 0 || getHeight() <= 0; }
  bool isNull() const {
    return m_rect.left == 0 && m_rect.top == 0 && m_rect.right == 0 && m_rect.bottom == 0;
  }
  void normalize();

  bool isIntersect(const tagSQIM_RECT& other) const;
  // Replaces this rectangle, one axis at a time, by its intersection with
  // the other; answers true only when all four coordinates are 0 after.
  bool intersect(const tagSQIM_RECT& other);

  void inflate(int32_t a, int32_t b, int32_t c, int32_t d);
  void inflate(int32_t v) { inflate(v, v, v, v); }
  void inflate(int32_t x, int32_t y) { inflate(x, y, x, y); }
  void inflate(const tagSQIM_SIZE& s) { inflate(s.cx, s.cy, s.cx, s.cy); }
  void inflate(const tagSQIM_RECT& r) { inflate(r.left, r.top, r.right, r.bottom); }
  void deflate(int32_t a, int32_t b, int32_t c, int32_t d) { inflate(-a, -b, -c, -d); }
  void deflate(int32_t v) { deflate(v, v, v, v); }
  void deflate(int32_t x, int32_t y) { deflate(x, y, x, y); }
  void deflate(const tagSQIM_SIZE& s) { deflate(s.cx, s.cy, s.cx, s.cy); }
  void deflate(const tagSQIM_RECT& r) { deflate(r.left, r.top, r.right, r.bottom); }

  operator const tagSQIM_RECT&() const { return m_rect; }
  bool operator==(const tagSQIM_RECT& r) const {
    return m_rect.left == r.left && m_rect.top == r.top && m_rect.right == r.right &&
           m_rect.bottom == r.bottom;
  }
  bool operator!=(const tagSQIM_RECT& r) const { return !(*this == r); }
  bool operator==(const CQimRect& r) const { return *this == r.m_rect; }
  bool operator!=(const CQimRect& r) const { return !(*this == r); }
  bool operator==(const tagSQIM_SIZE& s) const { return getSize() == s; }
  bool operator!=(const tagSQIM_SIZE& s) const { return !(*this == s); }

 private:
  tagSQIM_RECT m_rect;
};

class CQimDataOffset {
 public:
  explicit CQimDataOffset(int32_t offset = 0) : m_offset(offset) {}
  virtual ~CQimDataOffset() = default;
  CQimDataOffset(const CQimDataOffset&) = default;
  CQimDataOffset& operator=(const CQimDataOffset&) = default;
  bool copy(const CQimDataOffset& other) {
    m_offset = other.m_offset;
    return true;
  }
  bool setDataOffset(int32_t offset) {
    m_offset = offset;
    return true;
  }
  int32_t getDataOffset() const { return m_offset; }
  bool operator==(const CQimDataOffset& other) const { return m_offset == other.m_offset; }
  bool operator!=(const CQimDataOffset& other) const { return !(*this == other); }

 private:
  int32_t m_offset;
};

class CQimPageInfo {
 public:
  CQimPageInfo(uint32_t pageNumber = 0, uint32_t numPages = 0) : m_page(pageNumber), m_pages(numPages) {}
  virtual ~CQimPageInfo() = default;
  CQimPageInfo(const CQimPageInfo&) = default;
  CQimPageInfo& operator=(const CQimPageInfo&) = default;
  bool copy(const CQimPageInfo& other) {
    m_page = other.m_page;
    m_pages = other.m_pages;
    return true;
  }
  bool setPageNumber(uint32_t page) {
    m_page = page;
    return true;
  }
  uint32_t getPageNumber() const { return m_page; }
  bool setNumPages(uint32_t pages) {
    m_pages = pages;
    return true;
  }
  uint32_t getNumPages() const { return m_pages; }
  bool operator==(const CQimPageInfo& other) const {
    return m_page == other.m_page && m_pages == other.m_pages;
  }
  bool operator!=(const CQimPageInfo& other) const { return !(*this == other); }

 private:
  uint32_t m_page;
  uint32_t m_pages;
};

// Horizontal and vertical resolution in pixels per metre.
class CQimResolutionInfo {
 public:
  CQimResolutionInfo(uint32_t x = 0, uint32_t y = 0) : m_x(x), m_y(y) {}
  explicit CQimResolutionInfo(const SQimBitmapInfoHeader& h) { setResolution(h); }
  virtual ~CQimResolutionInfo() = default;
  CQimResolutionInfo(const CQimResolutionInfo&) = default;
  CQimResolutionInfo& operator=(const CQimResolutionInfo&) = default;
  bool copy(const CQimResolutionInfo& other) {
    m_x = other.m_x;
    m_y = other.m_y;
    return true;
  }

  bool setResolution(uint32_t x, uint32_t y) {
    m_x = x;
    m_y = y;
    return true;
  }
  bool setResolution(const SQimBitmapInfoHeader& h) {
    m_x = static_cast<uint32_t>(h.biXPelsPerMeter);
    m_y = static_cast<uint32_t>(h.biYPelsPerMeter);
    return true;
  }
  bool getResolution(SQimBitmapInfoHeader& h) const {
    h.biXPelsPerMeter = static_cast<int32_t>(m_x);
    h.biYPelsPerMeter = static_cast<int32_t>(m_y);
    return true;
  }
  void getResolution(uint32_t& x, uint32_t& y) const {
    x = m_x;
    y = m_y;
  }
  bool setResolutionX(uint32_t x) {
    m_x = x;
    return true;
  }
  bool setResolutionY(uint32_t y) {
    m_y = y;
    return true;
  }
  uint32_t getResolutionX() const { return m_x; }
  uint32_t getResolutionY() const { return m_y; }
  bool operator==(const CQimResolutionInfo& other) const { return m_x == other.m_x && m_y == other.m_y; }
  bool operator!=(const CQimResolutionInfo& other) const { return !(*this == other); }

 private:
  uint32_t m_x = 0;
  uint32_t m_y = 0;
};
