// The still encoder: the picture read through the image library as RGBA
// (or a raw YCbCr still's planes as they are), scaled and converted to
// 4:2:0 by libswscale, coded as one intra picture
// by libavcodec at the finest quantiser whose picture fits the budget,
// then ended with a sequence end code and saved by a rename.
#include "StillEncoder.h"

#include "Image.h"
#include "IniFile.h"
#include "QimBufferImage.h"
#include "MString.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/rational.h>
#include <libswscale/swscale.h>
}

namespace {

// The decoder's video buffer as the multiplexer holds a still to it,
// sequence end code included.
constexpr int64_t kStillBufferBytesMpeg2 = 237568;
constexpr int64_t kStillBufferBytesMpeg1 = 47104;
constexpr int kFinestQuantiser = 1;
constexpr int kCoarsestQuantiser = 31;
constexpr uint8_t kSequenceEndCode[] = {0x00, 0x00, 0x01, 0xB7};

// MPEG's frame_rate_code 1 to 8; 0/0 for any other code.
AVRational StillFrameRate(int32_t code) {
  static constexpr AVRational kRates[] = {{24000, 1001}, {24, 1}, {25, 1},       {30000, 1001},
                                          {30, 1},       {50, 1}, {60000, 1001}, {60, 1}};
  return code >= 1 && code <= 8 ? kRates[code - 1] : AVRational{0, 0};
}

// The whole picture's display shape for an aspect-ratio code; 0/0 for an
// unknown code. Square pixels give the coded size's own shape.
AVRational StillDisplayShape(int32_t code, int32_t width, int32_t height) {
  switch (code) {
    case kStillAspectSquarePixels:
      return {width, height};
    case kStillAspect4x3:
      return {4, 3};
    case kStillAspect16x9:
      return {16, 9};
    case kStillAspect221x100:
      return {221, 100};
    default:
      return {0, 0};
  }
}

struct StillSettings {
  bool mpeg1 = false;
  int32_t width = 0;
  int32_t height = 0;
  AVRational rate{0, 0};
  AVRational pixelShape{0, 0};
  int32_t videoFormat = 5;
  double bitRate = 0;
  int64_t budgetBytes = 0;
};

struct CodecContextFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFree {
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFree>;

// The picture as the scaler reads it: RGBA rows (an image file) or the
// planes of a raw YCbCr still, top row first.
struct StillPicture {
  int32_t width = 0;
  int32_t height = 0;
  AVPixelFormat format = AV_PIX_FMT_RGBA;
  std::vector<uint8_t> bytes;
  const uint8_t* planes[4] = {nullptr, nullptr, nullptr, nullptr};
  int strides[4] = {0, 0, 0, 0};
};

bool ReadImagePicture(const char16_t* path, StillPicture& picture) {
  CImage image;
  if (!image.LoadImageW(path)) return false;
  const uint32_t width = image.GetImageWidth();
  const uint32_t height = image.GetImageHeight();
  if (width == 0 || height == 0) return false;
  picture.width = int32_t(width);
  picture.height = int32_t(height);
  picture.bytes.assign(size_t(width) * height * 4, 0);
  picture.planes[0] = picture.bytes.data();
  picture.strides[0] = picture.width * 4;
  return image.GetRGBData(width, height, picture.bytes.data(), 4, ePixelColorOrderRGB);
}

// The planar format of a chroma subsampling (columns and lines a chroma
// sample covers).
AVPixelFormat YuvStillFormat(int32_t horizontal, int32_t vertical) {
  if (horizontal == 4 && vertical == 1) return AV_PIX_FMT_YUV411P;
  if (horizontal == 2 && vertical == 2) return AV_PIX_FMT_YUV420P;
  if (horizontal == 2 && vertical == 1) return AV_PIX_FMT_YUV422P;
  if (horizontal == 1 && vertical == 1) return AV_PIX_FMT_YUV444P;
  return AV_PIX_FMT_NONE;
}

// A raw YCbCr still: its layout (size and subsampling) comes from the
// file's length, 4:2:0 where a length fits several; the planes Y, Cb and
// Cr follow one another, rows top first. They go to the scaler as they
// are, so the picture's colours are never converted twice.
bool ReadYuvPicture(const char16_t* path, StillPicture& picture) {
  constexpr int32_t kSubsampling420 = 2;
  tagEQIM_TV_FORMAT tv = ETF_UNKNOWN;
  int32_t width = 0, height = 0, horizontal = 0, vertical = 0;
  if (!CQimBufferImage::yccGetInfo(path, tv, width, height, horizontal, vertical, kSubsampling420))
    return false;
  picture.format = YuvStillFormat(horizontal, vertical);
  if (picture.format == AV_PIX_FMT_NONE || width <= 0 || height <= 0) return false;
  const size_t luma = size_t(width) * size_t(height);
  const size_t chroma = size_t(width / horizontal) * size_t(height / vertical);
  std::ifstream file(MString(path).ToUtf8(), std::ios::binary);
  picture.bytes.resize(luma + 2 * chroma);
  if (!file.read(reinterpret_cast<char*>(picture.bytes.data()), std::streamsize(picture.bytes.size())))
    return false;
  picture.width = width;
  picture.height = height;
  picture.planes[0] = picture.bytes.data();
  picture.planes[1] = picture.bytes.data() + luma;
  picture.planes[2] = picture.bytes.data() + luma + chroma;
  picture.strides[0] = width;
  picture.strides[1] = picture.strides[2] = width / horizontal;
  return true;
}

bool ReadStillPicture(const char16_t* path, int32_t inputKind, StillPicture& picture) {
  return inputKind == kStillInputYuv ? ReadYuvPicture(path, picture) : ReadImagePicture(path, picture);
}

// The picture at the coded size in 4:2:0 (BT.601, video range).
FramePtr ScaleStillPicture(const StillPicture& picture, const StillSettings& settings) {
  FramePtr frame(av_frame_alloc());
  if (!frame) return nullptr;
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = settings.width;
  frame->height = settings.height;
  if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
  ScalerPtr scaler(sws_getContext(picture.width, picture.height, picture.format, settings.width,
                                  settings.height, AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND,
                                  nullptr, nullptr, nullptr));
  if (!scaler) return nullptr;
  if (sws_scale(scaler.get(), picture.planes, picture.strides, 0, picture.height, frame->data,
                frame->linesize) != settings.height)
    return nullptr;
  frame->pict_type = AV_PICTURE_TYPE_I;
  frame->pts = 0;
  return frame;
}

// The picture coded at one quantiser: the stream's bytes (sequence header,
// GOP header, picture), empty when the encoder refused.
std::string CodeStillPicture(AVFrame* frame, const StillSettings& settings, int quantiser) {
  // By name: the software encoder, never a hardware one of the same codec.
  const AVCodec* codec = avcodec_find_encoder_by_name(settings.mpeg1 ? "mpeg1video" : "mpeg2video");
  CodecContextPtr context(codec ? avcodec_alloc_context3(codec) : nullptr);
  PacketPtr packet(av_packet_alloc());
  if (!context || !packet) return {};
  context->width = settings.width;
  context->height = settings.height;
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  context->time_base = av_inv_q(settings.rate);
  context->framerate = settings.rate;
  context->sample_aspect_ratio = settings.pixelShape;
  context->gop_size = 0;  // intra only
  context->max_b_frames = 0;
  context->thread_count = 1;
  context->bit_rate = int64_t(settings.bitRate);
  context->flags |= AV_CODEC_FLAG_QSCALE;
  context->global_quality = FF_QP2LAMBDA * quantiser;
  if (!settings.mpeg1 && av_opt_set_int(context->priv_data, "video_format", settings.videoFormat, 0) < 0)
    return {};
  if (avcodec_open2(context.get(), codec, nullptr) < 0) return {};
  frame->quality = context->global_quality;
  if (avcodec_send_frame(context.get(), frame) < 0 || avcodec_send_frame(context.get(), nullptr) < 0)
    return {};
  std::string bytes;
  for (;;) {
    const int received = avcodec_receive_packet(context.get(), packet.get());
    if (received == AVERROR_EOF) break;
    if (received < 0) return {};
    bytes.append(reinterpret_cast<const char*>(packet->data), size_t(packet->size));
    av_packet_unref(packet.get());
  }
  return bytes;
}

// The finest quantiser's stream that fits the budget with its end code;
// empty when even the coarsest does not. Most pictures fit at the finest,
// which is tried first; otherwise, as the size shrinks when the quantiser
// grows, the search halves the range.
std::string CodeStillWithinBudget(AVFrame* frame, const StillSettings& settings) {
  const auto fits = [&](const std::string& bytes) {
    return !bytes.empty() && int64_t(bytes.size() + sizeof kSequenceEndCode) <= settings.budgetBytes;
  };
  if (std::string finest = CodeStillPicture(frame, settings, kFinestQuantiser); fits(finest)) return finest;
  std::string best = CodeStillPicture(frame, settings, kCoarsestQuantiser);
  if (!fits(best)) return {};
  int low = kFinestQuantiser, high = kCoarsestQuantiser;  // high always fits
  while (low < high) {
    const int middle = (low + high) / 2;
    std::string bytes = CodeStillPicture(frame, settings, middle);
    if (fits(bytes)) {
      high = middle;
      best = std::move(bytes);
    } else {
      low = middle + 1;
    }
  }
  return best;
}

int32_t CheckStillArguments(const int32_t& inputKind, const int32_t& encodeType, const int32_t& pictureWidth,
                            const int32_t& pictureHeight, const int32_t& aspectRatio,
                            const int32_t& frameRate, const double& bitRate, const int32_t& videoFormat,
                            const int32_t& codedWidth, const int32_t& codedHeight, StillSettings& settings) {
  if (inputKind != kStillInputImage && inputKind != kStillInputYuv) return kStillEncodeBadArgument;
  if (encodeType != kStillEncodeMpeg2 && encodeType != kStillEncodeMpeg1) return kStillEncodeBadArgument;
  if (pictureWidth <= 0 || pictureHeight <= 0) return kStillEncodeBadArgument;
  // MPEG's 12-bit size fields, and even sizes for 4:2:0.
  if (codedWidth <= 0 || codedHeight <= 0 || codedWidth > 4095 || codedHeight > 4095 || codedWidth % 2 != 0 ||
      codedHeight % 2 != 0)
    return kStillEncodeBadArgument;
  if (!std::isfinite(bitRate) || bitRate <= 0) return kStillEncodeBadArgument;
  if (videoFormat < 0 || videoFormat > 5) return kStillEncodeBadArgument;
  settings.mpeg1 = encodeType == kStillEncodeMpeg1;
  settings.width = codedWidth;
  settings.height = codedHeight;
  settings.rate = StillFrameRate(frameRate);
  const AVRational shape = StillDisplayShape(aspectRatio, codedWidth, codedHeight);
  if (settings.rate.num == 0 || shape.num == 0) return kStillEncodeBadArgument;
  settings.pixelShape = av_div_q(shape, AVRational{codedWidth, codedHeight});
  settings.videoFormat = videoFormat;
  settings.bitRate = bitRate;
  const double perPicture = bitRate / 8 * settings.rate.den / settings.rate.num;
  const int64_t buffer = settings.mpeg1 ? kStillBufferBytesMpeg1 : kStillBufferBytesMpeg2;
  settings.budgetBytes = perPicture < double(buffer) ? int64_t(perPicture) : buffer;
  return kStillEncodeOk;
}

}  // namespace

int32_t StillEncode(const char16_t* inputPath, const char16_t* outputPath, const int32_t& inputKind,
                    const int32_t& encodeType, const int32_t& pictureWidth, const int32_t& pictureHeight,
                    const int32_t& aspectRatio, const int32_t& frameRate, const double& bitRate,
                    const int32_t& videoFormat, const int32_t& codedWidth, const int32_t& codedHeight,
                    const void*, const void*, const void*) {
  if (!inputPath || !outputPath || !inputPath[0] || !outputPath[0]) return kStillEncodeBadArgument;
  StillSettings settings;
  if (const int32_t checked =
          CheckStillArguments(inputKind, encodeType, pictureWidth, pictureHeight, aspectRatio, frameRate,
                              bitRate, videoFormat, codedWidth, codedHeight, settings);
      checked != kStillEncodeOk)
    return checked;
  StillPicture picture;
  if (!ReadStillPicture(inputPath, inputKind, picture)) return kStillEncodeUnreadable;
  FramePtr frame = ScaleStillPicture(picture, settings);
  if (!frame) return kStillEncodeFailed;
  std::string bytes = CodeStillWithinBudget(frame.get(), settings);
  if (bytes.empty()) return kStillEncodeFailed;
  bytes.append(reinterpret_cast<const char*>(kSequenceEndCode), sizeof kSequenceEndCode);
  return WriteFileReplacing(MString(outputPath), bytes) ? kStillEncodeOk : kStillEncodeNotWritten;
}
