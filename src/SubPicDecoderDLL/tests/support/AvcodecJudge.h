// libavcodec's DVD sub-picture encoder and decoder as judges of Glossen's
// units (tests and the benchmark): units encoded from bitmaps, units decoded
// into the rectangle, pixel codes, colours and times that libavcodec reports,
// both with the test palette.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GlossenTestSupport.h"

namespace glossentest {

// The palette as libavcodec's option text: 16 RRGGBB values.
inline std::string PaletteText() {
  const CColorArray palette = TestPalette();
  std::string text;
  for (int i = 0; i < 16; ++i) {
    char entry[8];
    std::snprintf(entry, sizeof entry, "%02x%02x%02x", palette.GetAtConst(i).GetRed(),
                  palette.GetAtConst(i).GetGreen(), palette.GetAtConst(i).GetBlue());
    if (i) text += ',';
    text += entry;
  }
  return text;
}

// A decoded subtitle of one rectangle as judged: its times, area, forced
// start, codes and colours; not ok for another number of rectangles.
inline Judged JudgedOf(const AVSubtitle& sub) {
  Judged out;
  if (sub.num_rects != 1) return out;
  const AVSubtitleRect* rect = sub.rects[0];
  out.ok = true;
  out.start = sub.start_display_time;
  out.end = sub.end_display_time;
  out.x = rect->x;
  out.y = rect->y;
  out.w = rect->w;
  out.h = rect->h;
  out.forced = (rect->flags & AV_SUBTITLE_FLAG_FORCED) != 0;
  for (int j = 0; j < rect->h; ++j) {
    out.codes.insert(out.codes.end(), rect->data[0] + j * rect->linesize[0],
                     rect->data[0] + j * rect->linesize[0] + rect->w);
  }
  std::memcpy(out.argb, rect->data[1], sizeof out.argb);
  return out;
}

inline Judged DecodeWithLibavcodec(const Bytes& unit) {
  Judged out;
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_DVD_SUBTITLE);
  AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!context) return out;
  av_opt_set(context->priv_data, "palette", PaletteText().c_str(), 0);
  if (avcodec_open2(context, codec, nullptr) == 0) {
    AVPacket* packet = av_packet_alloc();
    Bytes copy = unit;
    packet->data = copy.data();
    packet->size = static_cast<int>(copy.size());
    AVSubtitle sub{};
    int got = 0;
    if (avcodec_decode_subtitle2(context, &sub, &got, packet) >= 0 && got) out = JudgedOf(sub);
    if (got) avsubtitle_free(&sub);
    av_packet_free(&packet);
  }
  avcodec_free_context(&context);
  return out;
}

// The codes of the judged rectangle (libavcodec may crop it to what is
// drawn) that differ from a picture's codes (width x height) shown with
// its top left at (left, top); -1 when the rectangle leaves the picture.
inline int MismatchedCodes(const Judged& judged, const std::vector<int>& codes, int width, int height,
                           int left, int top) {
  const int x0 = judged.x - left, y0 = judged.y - top;
  if (x0 < 0 || y0 < 0 || x0 + judged.w > width || y0 + judged.h > height) return -1;
  int mismatches = 0;
  for (int y = 0; y < judged.h; ++y)
    for (int x = 0; x < judged.w; ++x)
      mismatches += (judged.codes[size_t(y * judged.w + x)] & 3) != codes[size_t((y0 + y) * width + x0 + x)];
  return mismatches;
}

// A unit from libavcodec's encoder: the bitmap's values index colours,
// ARGB (given from palette entries so they map exactly).
inline Bytes EncodeWithLibavcodec(const Bitmap& bitmap, int x, int y, const uint32_t argb[4],
                                  uint32_t startMs, uint32_t endMs) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_DVD_SUBTITLE);
  AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (!context) return {};
  context->width = 720;
  context->height = 576;
  context->time_base = AVRational{1, 90000};
  av_opt_set(context->priv_data, "palette", PaletteText().c_str(), 0);
  Bytes out;
  if (avcodec_open2(context, codec, nullptr) == 0) {
    AVSubtitleRect rect{};
    AVSubtitleRect* rects[1] = {&rect};
    rect.type = SUBTITLE_BITMAP;
    rect.x = x;
    rect.y = y;
    rect.w = bitmap.width;
    rect.h = bitmap.height;
    rect.nb_colors = 4;
    std::vector<uint8_t> pixels(bitmap.codes.begin(), bitmap.codes.end());
    uint32_t palette[256] = {};
    std::memcpy(palette, argb, 4 * sizeof(uint32_t));
    rect.data[0] = pixels.data();
    rect.linesize[0] = bitmap.width;
    rect.data[1] = reinterpret_cast<uint8_t*>(palette);
    AVSubtitle sub{};
    sub.num_rects = 1;
    sub.rects = rects;
    sub.start_display_time = startMs;
    sub.end_display_time = endMs;
    Bytes buffer(1 << 20);  // the encoder wants room for the worst case
    const int n = avcodec_encode_subtitle(context, buffer.data(), static_cast<int>(buffer.size()), &sub);
    if (n > 0) out.assign(buffer.begin(), buffer.begin() + n);
  }
  avcodec_free_context(&context);
  return out;
}

}  // namespace glossentest
