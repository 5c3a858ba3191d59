// The imaging kit's images: packed DIBs in a handle registry, the error
// stack, and the whole-image operations (crop, mirror, resize, promotion).
#include "QimKitImage.h"

#include <Magick++.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>

namespace glimmet::kit {

namespace {

// Guards the registry map and g_nextHandle together, so a handle is numbered and stored in one
// step. The lock covers only the map itself: the pixels of an image reached through lookup() are
// used after it has been let go.
std::mutex g_registryMutex;
// Never destroyed: an image held by another static object (a cache of
// pictures) is released by that object's destructor at exit, which may run
// after this file's statics are gone.
std::map<uintptr_t, std::unique_ptr<Image>>& registry() {
  static auto* images = new std::map<uintptr_t, std::unique_ptr<Image>>;
  return *images;
}
// Handles count up from 1 and are not reused after release(), so 0 can mean "no image" and a stale
// handle finds nothing instead of a newer picture.
uintptr_t g_nextHandle = 1;

struct Error {
  int code;
  std::string text;
};
// One stack per thread: a thread sees, counts and clears only the errors it raised itself, and no
// lock is needed.
thread_local std::vector<Error> t_errors;
std::atomic<uint64_t> g_calls{0};

// The 16 colours of the standard VGA palette and a 6 x 6 x 6 colour cube
// with a gray ramp: the palettes of new colour images.
const uint8_t kVga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                             {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                             {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                             {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Picks the table by its size. Gray tables spread 0 to 255 evenly, so 16 entries step by 17 and
// 256 entries map each index to itself; a two-entry table is black and white either way. In the
// 256-colour table the first 216 entries are the cube with red changing slowest: index 100 gives
// red 100 / 36 = 2, green 16 % 6 = 4 and blue 4, that is 102, 204, 204.
void fillPalette(Image& image, bool gray) {
  uint32_t n = image.paletteCount();
  SQimRgbQuad* p = image.palette();
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t r, g, b;
    if (gray || n == 2) {
      r = g = b = static_cast<uint8_t>(n > 1 ? i * 255 / (n - 1) : 0);
    } else if (n == 16) {
      r = kVga[i][0];
      g = kVga[i][1];
      b = kVga[i][2];
    } else if (i < 216) {
      r = static_cast<uint8_t>(i / 36 * 51);
      g = static_cast<uint8_t>(i / 6 % 6 * 51);
      b = static_cast<uint8_t>(i % 6 * 51);
    } else {
      // The last 40 entries, 216 to 255, run from black to white, so the divisor is 39 and entry
      // 255 comes out as exactly 255.
      r = g = b = static_cast<uint8_t>((i - 216) * 255 / 39);
    }
    p[i] = {b, g, r, 0};
  }
}

}  // namespace

// Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, rounded up to 128,
// so 16 bytes. The sum is made in 64 bits so that a wide row cannot overflow it.
uint32_t Image::stride() const { return static_cast<uint32_t>((uint64_t(width()) * bpp() + 31) / 32 * 4); }

// Returns the raw stored value: a palette index up to 8 bits, the packed colour above that, with
// blue in the lowest byte at 24 bits. Neither x nor y is checked, so callers must stay inside the
// image.
uint32_t Image::pixel(int32_t x, int32_t y) const {
  const uint8_t* r = row(y);
  switch (bpp()) {
    case 1:
      // The leftmost pixel sits in the highest bit: x = 10 is in byte 1, shifted down by 5.
      return (r[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4);
    case 8:
      return r[x];
    case 16:
      return r[2 * x] | (r[2 * x + 1] << 8);
    case 24:
      return r[3 * x] | (r[3 * x + 1] << 8) | (uint32_t(r[3 * x + 2]) << 16);
    default: {
      uint32_t v;
      std::memcpy(&v, r + 4 * x, 4);
      return v;
    }
  }
}

// The inverse of pixel(), with the same unchecked coordinates. Bits of the value beyond the
// pixel's depth are dropped, and at 1 and 4 bits the neighbours sharing the byte are kept. Because
// of that sharing, two threads must not write neighbouring pixels of such an image at once.
void Image::setPixel(int32_t x, int32_t y, uint32_t value) {
  uint8_t* r = row(y);
  switch (bpp()) {
    case 1: {
      uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
      r[x >> 3] = static_cast<uint8_t>((value & 1) ? (r[x >> 3] | mask) : (r[x >> 3] & ~mask));
      break;
    }
    case 4:
      r[x >> 1] = static_cast<uint8_t>((x & 1) ? ((r[x >> 1] & 0xF0) | (value & 0x0F))
                                               : ((r[x >> 1] & 0x0F) | ((value & 0x0F) << 4)));
      break;
    case 8:
      r[x] = static_cast<uint8_t>(value);
      break;
    case 16:
      r[2 * x] = static_cast<uint8_t>(value);
      r[2 * x + 1] = static_cast<uint8_t>(value >> 8);
      break;
    case 24:
      r[3 * x] = static_cast<uint8_t>(value);
      r[3 * x + 1] = static_cast<uint8_t>(value >> 8);
      r[3 * x + 2] = static_cast<uint8_t>(value >> 16);
      break;
    default:
      std::memcpy(r + 4 * x, &value, 4);
      break;
  }
}

// Only asks that each entry has equal red, green and blue; the order of the levels does not
// matter, so a reversed ramp passes here though isGrayRamp() refuses it.
bool Image::isGrayPalette() const {
  uint32_t n = paletteCount();
  // Without a colour table there is nothing to judge, and the loop below would otherwise answer
  // true.
  if (n == 0) return false;
  for (uint32_t i = 0; i < n; ++i)
    if (palette()[i].rgbRed != palette()[i].rgbGreen || palette()[i].rgbGreen != palette()[i].rgbBlue)
      return false;
  return true;
}

// Takes 64-bit sides so that values straight from a file header can be tested before they are
// narrowed. The sides are capped first, which bounds the products that follow. The last test uses
// padded rows, so it counts the bytes makeImage() would really allocate for the pixels.
bool sizeAllowed(int64_t width, int64_t height, int bits) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  if (width * height > kMaxPixels) return false;
  return (width * bits + 31) / 32 * 4 * height <= kMaxPixelBytes;
}

std::string tooLarge(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return "empty image";
  return "image of " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels beyond the limit of " + std::to_string(kMaxPixelBytes >> 20) + " MB of pixels (" +
         std::to_string(kMaxPixels) + " pixels, " + std::to_string(kMaxSide) + " a side)";
}

// Does no checking of its own: width, height and depth should have passed sizeAllowed(), or the
// 32-bit biSizeImage may not hold the product. A 5 x 2 image of 24 bits gets rows of 16 bytes and
// a biSizeImage of 32.
SQimBitmapInfoHeader plainHeader(int32_t width, int32_t height, int bits) {
  SQimBitmapInfoHeader h{};
  uint64_t stride = (uint64_t(uint32_t(width)) * uint32_t(bits) + 31) / 32 * 4;
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<uint16_t>(bits);
  h.biCompression = QIM_BI_RGB;
  h.biSizeImage = static_cast<uint32_t>(stride * uint32_t(height));
  h.biClrUsed = bits <= 8 ? (1u << bits) : 0;
  return h;
}

// Returns null for an unsupported depth, a size beyond the limits or a failed allocation of the
// pixels, so callers test a single result. New pixels are all zero.
std::unique_ptr<Image> makeImage(int32_t width, int32_t height, int bits, bool gray) {
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return nullptr;
  if (!sizeAllowed(width, height, bits)) return nullptr;
  auto image = std::make_unique<Image>();
  uint32_t colors = bits <= 8 ? (1u << bits) : 0;
  uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
  try {
    // Header, colour table and padded rows share one block: a 10 x 10 image of 8 bits takes 40 +
    // 1024 + 10 * 12 = 1184 bytes.
    image->dib.assign(40 + 4 * colors + stride * height, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  image->header() = plainHeader(width, height, bits);
  fillPalette(*image, gray);
  return image;
}

// The registry takes ownership. A null image yields 0, so the result of a failed makeImage() can
// be passed straight in.
uintptr_t registerImage(std::unique_ptr<Image> image) {
  if (!image) return 0;
  std::lock_guard<std::mutex> lock(g_registryMutex);
  uintptr_t handle = g_nextHandle++;
  registry()[handle] = std::move(image);
  return handle;
}

// The pointer is borrowed from the registry and stays good until release() is called for the same
// handle; adding or removing other images does not move it. Nothing here stops another thread from
// releasing the image while it is in use.
Image* lookup(uintptr_t handle) {
  std::lock_guard<std::mutex> lock(g_registryMutex);
  auto it = registry().find(handle);
  return it == registry().end() ? nullptr : it->second.get();
}

bool release(uintptr_t handle) {
  // Declared before the lock so that it is destroyed after it: the image's memory is freed once
  // the mutex is open again, and other threads do not wait for that.
  std::unique_ptr<Image> doomed;
  std::lock_guard<std::mutex> lock(g_registryMutex);
  auto it = registry().find(handle);
  if (it == registry().end()) return false;
  doomed = std::move(it->second);
  registry().erase(it);
  return true;
}

// Returns the new depth of the stack, which is at least 1; the entry just added is at that number
// less one for errorGet().
int fail(int code, const std::string& text) {
  t_errors.push_back({code, text});
  return static_cast<int>(t_errors.size());
}

int errorCount() { return static_cast<int>(t_errors.size()); }

// The index counts from 0, the oldest error. The code goes into the first number and the other
// three are zeroed; with an index out of range the outputs are left untouched.
bool errorGet(int index, std::string& text, int32_t numbers[4]) {
  if (index < 0 || index >= errorCount()) return false;
  text = t_errors[index].text;
  numbers[0] = t_errors[index].code;
  numbers[1] = numbers[2] = numbers[3] = 0;
  return true;
}

void errorClear() { t_errors.clear(); }

uint64_t callCount() { return g_calls.load(); }
void countCall() { ++g_calls; }

namespace {

// GraphicsMagick hands some formats to outside programs (its delegates),
// started through a shell that searches the path. Images come from the
// user, so nothing may ever start a program or fetch a URL on their behalf:
// only plain file reads and writes (its temporary files) are confirmed.
MagickPassFail confirmAccess(const MagickLib::ConfirmAccessMode mode, const char*,
                             MagickLib::ExceptionInfo*) {
  // A list of what is allowed: any mode other than these two is refused, including modes a
  // different library release might add.
  return mode == MagickLib::FileReadConfirmAccessMode || mode == MagickLib::FileWriteConfirmAccessMode
             ? MagickPass
             : MagickFail;
}

// The signals whose handlers GraphicsMagick would take over.
constexpr int kSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGABRT, SIGBUS,  SIGFPE,
                            SIGSEGV, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGSYS};

// Uses the same side and pixel limits as sizeAllowed(), so the library's own checks agree with the
// kit's. Runs after the library's initialisation so that these values are the ones left standing.
void setLimits() {
  using namespace MagickLib;
  // Its pixel cache holds 16-bit samples, 8 bytes a pixel: one picture at
  // the limit fits in memory, none goes to a temporary file.
  SetMagickResourceLimit(WidthResource, kMaxSide);
  SetMagickResourceLimit(HeightResource, kMaxSide);
  SetMagickResourceLimit(PixelsResource, kMaxPixels);
  SetMagickResourceLimit(MemoryResource, kMaxPixels * 8);
  SetMagickResourceLimit(MapResource, kMaxPixels * 8);
  SetMagickResourceLimit(DiskResource, 0);
}

}  // namespace

// Can be called from any thread before any use of GraphicsMagick: the first call does the work,
// and others arriving meanwhile wait until it is finished.
void start() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Crashes of a program using the library must show where they happen,
    // not "Magick: abort due to signal": the kit is asked to leave the
    // handlers alone, and whatever it changes anyway is put back.
    struct sigaction saved[sizeof kSignals / sizeof kSignals[0]];
    // A null new action only reads the current handler, so nothing changes yet. This must come
    // before the initialisation, or the library's own handlers would be the ones saved.
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
      sigaction(kSignals[i], nullptr, &saved[i]);
    MagickLib::ExceptionInfo exception;
    MagickLib::GetExceptionInfo(&exception);
    MagickLib::InitializeMagickEx(nullptr, MAGICK_OPT_NO_SIGNAL_HANDER, &exception);
    MagickLib::DestroyExceptionInfo(&exception);
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
      sigaction(kSignals[i], &saved[i], nullptr);
    MagickLib::MagickSetConfirmAccessHandler(confirmAccess);
    setLimits();
  });
}

namespace {
std::atomic<uint64_t> g_decodes{0};
}  // namespace

uint64_t decodeCount() { return g_decodes.load(); }
void countDecode() { ++g_decodes; }

// The rectangle excludes right and bottom and is clamped to the image: left -5 and right 40 keep
// columns 0 to 39. Returns false, with the image unchanged, if nothing remains or memory runs out.
bool crop(Image& image, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, image.width());
  bottom = std::min(bottom, image.height());
  if (right <= left || bottom <= top) return false;
  auto out = makeImage(right - left, bottom - top, image.bpp(), false);
  if (!out) return false;
  std::memcpy(out->palette(), image.palette(), 4 * image.paletteCount());
  out->header().biXPelsPerMeter = image.header().biXPelsPerMeter;
  out->header().biYPelsPerMeter = image.header().biYPelsPerMeter;
  // Zero at 1 and 4 bits per pixel, where the left edge may fall inside a byte; those depths are
  // copied pixel by pixel instead of by memcpy.
  int bytes = image.bpp() / 8;
  for (int32_t y = top; y < bottom; ++y) {
    if (bytes > 0) {
      std::memcpy(out->row(y - top), image.row(y) + size_t(left) * bytes, size_t(right - left) * bytes);
    } else {
      for (int32_t x = left; x < right; ++x) out->setPixel(x - left, y - top, image.pixel(x, y));
    }
  }
  // The result replaces the image only here, when it is complete. The Image object stays the same,
  // so its handle remains valid, but pointers to its old rows, palette or header do not.
  image.dib.swap(out->dib);
  return true;
}

// Works in place: vertical swaps whole rows top to bottom, otherwise pixels are swapped left to
// right within each row. Halving the count leaves the middle row or column of an odd size where it
// is; 5 rows swap 0 with 4 and 1 with 3.
void mirror(Image& image, bool vertical) {
  int32_t w = image.width();
  int32_t h = image.height();
  if (vertical) {
    std::vector<uint8_t> scratch(image.stride());
    for (int32_t y = 0; y < h / 2; ++y) {
      std::memcpy(scratch.data(), image.row(y), scratch.size());
      std::memcpy(image.row(y), image.row(h - 1 - y), scratch.size());
      std::memcpy(image.row(h - 1 - y), scratch.data(), scratch.size());
    }
    return;
  }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w / 2; ++x) {
      uint32_t a = image.pixel(x, y);
      image.setPixel(x, y, image.pixel(w - 1 - x, y));
      image.setPixel(w - 1 - x, y, a);
    }
}

namespace {

bool resizeNearest(Image& image, int32_t width, int32_t height) {
  auto out = makeImage(width, height, image.bpp(), false);
  if (!out) return false;
  std::memcpy(out->palette(), image.palette(), 4 * image.paletteCount());
  // The source column for each target column is worked out once and reused for every row. It is
  // the one under the target pixel's centre: shrinking 4 columns to 2 takes columns 1 and 3, and
  // widening 2 to 4 takes 0, 0, 1, 1. The result stays below the source width, so it needs no
  // clamp.
  std::vector<int32_t> columns(static_cast<size_t>(width));
  for (int32_t x = 0; x < width; ++x)
    columns[size_t(x)] = static_cast<int32_t>((int64_t(x) * 2 + 1) * image.width() / (int64_t(width) * 2));
  int bytes = image.bpp() % 8 == 0 ? image.bpp() / 8 : 0;
  for (int32_t y = 0; y < height; ++y) {
    int32_t sy = static_cast<int32_t>((int64_t(y) * 2 + 1) * image.height() / (int64_t(height) * 2));
    if (bytes == 1) {
      const uint8_t* from = image.row(sy);
      uint8_t* to = out->row(y);
      for (int32_t x = 0; x < width; ++x) to[x] = from[columns[size_t(x)]];
    } else if (bytes > 1) {
      const uint8_t* from = image.row(sy);
      uint8_t* to = out->row(y);
      for (int32_t x = 0; x < width; ++x)
        std::memcpy(to + size_t(x) * bytes, from + size_t(columns[size_t(x)]) * bytes, size_t(bytes));
    } else {
      for (int32_t x = 0; x < width; ++x) out->setPixel(x, y, image.pixel(columns[size_t(x)], sy));
    }
  }
  image.dib.swap(out->dib);
  return true;
}

// An 8-bit image whose colour table maps every index to its own gray level.
bool isGrayRamp(const Image& image) {
  // The levels must equal the indexes because resizeGrayLinear() averages the stored indexes
  // directly and gives its result a plain ramp.
  if (image.bpp() != 8 || image.paletteCount() != 256) return false;
  for (uint32_t i = 0; i < 256; ++i) {
    const SQimRgbQuad& q = image.palette()[i];
    if (q.rgbRed != i || q.rgbGreen != i || q.rgbBlue != i) return false;
  }
  return true;
}

// Linear interpolation of gray levels between the four nearest source
// pixels, sample centres aligned (8 fraction bits a direction).
bool resizeGrayLinear(Image& image, int32_t width, int32_t height) {
  // Asking for a gray 8-bit image makes fillPalette() write the identity ramp, the table
  // isGrayRamp() has already required of the source, so no palette is copied.
  auto out = makeImage(width, height, 8, true);
  if (!out) return false;
  auto positions = [](int32_t to, int32_t from, std::vector<int32_t>& first, std::vector<int32_t>& weight) {
    first.resize(size_t(to));
    weight.resize(size_t(to));
    for (int32_t i = 0; i < to; ++i) {
      // Source position (i + 1/2) * from / to - 1/2, in 1/256 units.
      int64_t p = ((2 * int64_t{i} + 1) * from * 256) / (2 * int64_t{to}) - 128;
      // Near the edges the position can fall outside the source. Widening 2 pixels to 4 gives -64
      // for the first, clamped to 0, and 320 for the last, clamped to 256, which is pixel 1 with
      // weight 0. Shrinking 4 to 2 gives 128 and 640: halfway between pixels 0 and 1, and between
      // 2 and 3.
      if (p < 0) p = 0;
      int64_t last = int64_t{from - 1} * 256;
      if (p > last) p = last;
      first[size_t(i)] = static_cast<int32_t>(p >> 8);
      weight[size_t(i)] = static_cast<int32_t>(p & 255);
    }
  };
  std::vector<int32_t> x0, wx, y0, wy;
  positions(width, image.width(), x0, wx);
  positions(height, image.height(), y0, wy);
  int32_t lastX = image.width() - 1, lastY = image.height() - 1;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* a = image.row(y0[size_t(y)]);
    // On the last row there is no row below, so the row is paired with itself; columns do the same
    // through lastX.
    const uint8_t* b = image.row(std::min(y0[size_t(y)] + 1, lastY));
    int32_t fy = wy[size_t(y)];
    uint8_t* o = out->row(y);
    for (int32_t x = 0; x < width; ++x) {
      int32_t i = x0[size_t(x)], j = std::min(i + 1, lastX), fx = wx[size_t(x)];
      int32_t top = a[i] * (256 - fx) + a[j] * fx;
      int32_t bottom = b[i] * (256 - fx) + b[j] * fx;
      // The two weights multiply to a scale of 65536, and 32768 is added to round to nearest. Full
      // white on all four sides still gives 255, so the byte cannot overflow.
      o[x] = static_cast<uint8_t>((top * (256 - fy) + bottom * fy + 32768) >> 16);
    }
  }
  out->header().biXPelsPerMeter = image.header().biXPelsPerMeter;
  out->header().biYPelsPerMeter = image.header().biYPelsPerMeter;
  image.dib.swap(out->dib);
  return true;
}

}  // namespace

// Interpolation codes: 0 none, 1 average, 2 bilinear, 3 nearest neighbour,
// 4 padding, 5 gray scale. Colour images go through GraphicsMagick (sample
// for the nearest pixel, box and triangle filters for average and
// bilinear); gray-level images interpolate linearly for average and
// bilinear; other indexed images keep their palette and take the nearest
// pixel.
bool resize(Image& image, int32_t width, int32_t height, int32_t interpolation) {
  if (!sizeAllowed(width, height, image.bpp())) return false;
  if ((interpolation == 1 || interpolation == 2) && isGrayRamp(image))
    return resizeGrayLinear(image, width, height);
  // This also takes 16-bit images, whatever the interpolation code.
  if (image.bpp() < 24) return resizeNearest(image, width, height);
  bool alpha = image.bpp() == 32;
  const char* map = alpha ? "BGRA" : "BGR";
  size_t channels = alpha ? 4 : 3;
  // The rows are copied without their padding, because the library expects the pixels back to
  // back: 5 pixels of 24 bits take 15 bytes here but 16 in the image.
  std::vector<uint8_t> flat(size_t(image.width()) * image.height() * channels);
  for (int32_t y = 0; y < image.height(); ++y)
    std::memcpy(flat.data() + size_t(y) * image.width() * channels, image.row(y),
                size_t(image.width()) * channels);
  try {
    // Must run before the first Magick object is made, so that the limits and the access handler
    // are in force.
    start();
    Magick::Image picture;
    picture.quiet(true);
    picture.read(static_cast<unsigned>(image.width()), static_cast<unsigned>(image.height()), map,
                 Magick::CharPixel, flat.data());
    Magick::Geometry size(static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Makes the library take width and height exactly instead of fitting the picture inside them
    // with its proportions kept.
    size.aspect(true);
    if (interpolation == 1)
      picture.resize(size, Magick::BoxFilter);
    else if (interpolation == 2)
      picture.resize(size, Magick::TriangleFilter);
    else
      picture.sample(size);
    // Checked before the pixels are fetched, since the copy below relies on the full width and
    // height.
    if (picture.columns() != unsigned(width) || picture.rows() != unsigned(height)) return false;
    auto out = makeImage(width, height, image.bpp(), false);
    if (!out) return false;
    flat.assign(size_t(width) * height * channels, 0);
    picture.write(0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), map, Magick::CharPixel,
                  flat.data());
    for (int32_t y = 0; y < height; ++y)
      std::memcpy(out->row(y), flat.data() + size_t(y) * width * channels, size_t(width) * channels);
    out->header().biXPelsPerMeter = image.header().biXPelsPerMeter;
    out->header().biYPelsPerMeter = image.header().biYPelsPerMeter;
    image.dib.swap(out->dib);
    return true;
  } catch (const std::exception&) {
    // Library errors and failed allocations inside the block both end here; the swap is the last
    // step, so the image is still as it was.
    return false;
  }
}

// Only raises the depth: an equal depth succeeds without any change and a lower one is refused.
// The image is replaced at the end, so a failure leaves it intact.
bool promote(Image& image, int bits) {
  int from = image.bpp();
  if (from == bits) return true;
  if (from > bits) return false;
  auto out = makeImage(image.width(), image.height(), bits, false);
  if (!out) return false;
  // Indexes keep their values, so the old entries go to the same places in the larger table;
  // entries above them keep the colours makeImage() gave them.
  if (bits <= 8)
    std::memcpy(out->palette(), image.palette(), 4 * std::min(image.paletteCount(), out->paletteCount()));
  for (int32_t y = 0; y < image.height(); ++y)
    for (int32_t x = 0; x < image.width(); ++x) {
      uint32_t v = image.pixel(x, y);
      if (bits > 8) {
        if (from <= 8) {
          // An index beyond the colour table takes entry 0 instead of reading past the end.
          const SQimRgbQuad& q = image.palette()[v < image.paletteCount() ? v : 0];
          v = q.rgbBlue | (q.rgbGreen << 8) | (uint32_t(q.rgbRed) << 16);
        } else if (from == 16) {
          // Widens 5 bits to 8 by repeating the top bits at the bottom, so that the full range is
          // reached: 31 becomes 248 + 7 = 255 and 16 becomes 128 + 4 = 132. A plain shift would
          // stop at 248.
          auto expand = [](uint32_t c) { return (c << 3) | (c >> 2); };
          v = expand(v & 31) | (expand((v >> 5) & 31) << 8) | (expand((v >> 10) & 31) << 16);
        }
        if (bits == 32) v &= 0x00FFFFFF;
      }
      out->setPixel(x, y, v);
    }
  out->header().biXPelsPerMeter = image.header().biXPelsPerMeter;
  out->header().biYPelsPerMeter = image.header().biYPelsPerMeter;
  image.dib.swap(out->dib);
  return true;
}

}  // namespace glimmet::kit
