// The video decoder on libavcodec: our own reader cuts the stream into one
// packet a picture and indexes its GOPs and fields; libavcodec decodes and
// libswscale converts to the packed pixels of the callers.
#include "Mpeg2Decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "File.h"
#include "MString.h"

// Named, not anonymous: the state below holds these types.
namespace mpeg2scan {

// Decodes an MPEG video region either picture by picture or by frame number. CPictureReader cuts
// the bytes into packets of one picture; BuildIndex scans the region once with its own reader to
// learn GOPs and display times. A packet's coded number travels through libavcodec as its pts, and
// Pump uses it to recognise the picture wanted. A stream must be set up before InitDecoder, and
// setting up another discards the whole state, codec included. DecodeFrame builds the index on
// first use, while DecodeVideoBuffer works without it.
constexpr int32_t kReadChunk = 256 * 1024;
// Bytes after a start code that the header fields read here need.
constexpr size_t kLookahead = 12;

// One picture of the stream: its packet (the headers before it, the
// picture and its slices) and what the index needs of it.
struct SPacket {
  int64_t position = 0;  // of the packet's first byte in the file
  std::vector<uint8_t> data;
  int32_t type = 0;  // 1 I, 2 P, 3 B
  int32_t temporalReference = 0;
  // Number of fields the picture occupies on display: 1, 2, 3, 4 or 6.
  int32_t fields = 2;
  bool gopStart = false;  // a sequence or GOP header precedes the picture
  bool closedGop = false;
};

// Reads a stream region from a position and cuts it at the picture start
// codes: a packet ends where a sequence header, a GOP header or the next
// picture begins after its own picture.
class CPictureReader {
 public:
  // Can be called again, as the former file is closed first. The end is cut to the file size; a
  // start equal to the size is accepted and gives an empty region.
  bool Open(const char16_t* path, int64_t start, int64_t end) {
    mFile.FClose();
    if (mFile.FOpen(path, MFile::kReadBinary) != 0) return false;
    const int64_t size = mFile.GetSize();
    if (start < 0 || start > size) return false;
    mEnd = std::min(end, size);
    Seek(start);
    return true;
  }
  void Close() { mFile.FClose(); }

  // Forgets the buffered bytes and the sequence flags; the file is not touched until Next needs
  // data. Until a sequence extension is read again, pictures count as two fields.
  void Seek(int64_t position) {
    mBuffer.clear();
    mBufferPosition = position;
    mReadPosition = position;
    mEof = position >= mEnd;
    mProgressiveSequence = false;
    mMpeg2 = false;
  }

  // The next picture's packet (with its bytes when wanted); false at the
  // end of the region.
  bool Next(SPacket& packet, bool wantData) {
    packet = SPacket();
    bool sawPicture = false;
    int32_t structure = 3;
    bool topFieldFirst = false;
    bool repeatFirstField = false;
    size_t i = 0;
    for (;;) {
      // Header fields are read past the start code, so bytes are loaded first. Near the region's
      // end this demand is dropped and each header checks its own length.
      if (i + kLookahead > mBuffer.size() && !mEof) {
        Fill();
        continue;
      }
      // Fewer than four bytes cannot hold a start code. The remainder belongs to the last picture,
      // or is dropped when no picture was found.
      if (i + 3 >= mBuffer.size()) {
        if (!sawPicture) return false;
        i = mBuffer.size();
        break;
      }
      if (mBuffer[i] != 0 || mBuffer[i + 1] != 0 || mBuffer[i + 2] != 1) {
        ++i;
        continue;
      }
      const uint8_t code = mBuffer[i + 3];
      // Stops without consuming this start code, so it opens the next packet. Before a picture is
      // seen, the same codes are headers that stay with the coming picture.
      if (sawPicture && (code == 0xB3 || code == 0xB8 || code == 0x00)) break;
      const uint8_t* b = mBuffer.data() + i + 4;
      const size_t left = mBuffer.size() - i - 4;
      // A plain sequence header means MPEG-1 until a sequence extension follows, so the flags of
      // the former sequence must go.
      if (code == 0xB3) {
        packet.gopStart = true;
        mMpeg2 = false;
        mProgressiveSequence = false;
      } else if (code == 0xB8 && left >= 4) {
        packet.gopStart = true;
        packet.closedGop = ((b[3] >> 6) & 1) != 0;
      } else if (code == 0x00 && left >= 2) {
        sawPicture = true;
        // Ten bits: the first byte and the top two of the second. Bytes 0x01 0x50 give 1 * 4 + 1 =
        // 5, and type (0x50 >> 3) & 7 = 2, a P picture.
        packet.temporalReference = b[0] << 2 | b[1] >> 6;
        packet.type = (b[1] >> 3) & 7;
      } else if (code == 0xB5 && left >= 5) {
        // The top four bits name the extension: 1 is the sequence extension, 8 the picture coding
        // extension.
        const int id = b[0] >> 4;
        if (id == 1) {
          mMpeg2 = true;
          mProgressiveSequence = ((b[1] >> 3) & 1) != 0;
        } else if (id == 8 && sawPicture) {
          structure = b[2] & 3;
          topFieldFirst = (b[3] >> 7) != 0;
          repeatFirstField = ((b[3] >> 1) & 1) != 0;
        }
      }
      i += 4;
    }
    // MPEG-1 pictures show two fields and a field picture shows one. In a progressive sequence a
    // repeat shows the whole frame two or three times, giving 4 or 6 fields; elsewhere it adds a
    // single field.
    if (!mMpeg2)
      packet.fields = 2;
    else if (structure != 3)
      packet.fields = 1;
    else if (mProgressiveSequence)
      packet.fields = repeatFirstField ? (topFieldFirst ? 6 : 4) : 2;
    else
      packet.fields = repeatFirstField ? 3 : 2;
    // Must be taken before the buffer position advances below.
    packet.position = mBufferPosition;
    if (wantData) packet.data.assign(mBuffer.begin(), mBuffer.begin() + static_cast<ptrdiff_t>(i));
    mBuffer.erase(mBuffer.begin(), mBuffer.begin() + static_cast<ptrdiff_t>(i));
    mBufferPosition += static_cast<int64_t>(i);
    return true;
  }

 private:
  void Fill() {
    // Limits the read to the region: one of 600000 bytes from its start is read as 262144, 262144
    // and 75712 bytes if no read falls short.
    const int64_t want = std::min<int64_t>(kReadChunk, mEnd - mReadPosition);
    if (want <= 0 || mFile.FSeek64(mReadPosition, MFile::kSeekStart) < 0) {
      mEof = true;
      return;
    }
    const size_t old = mBuffer.size();
    mBuffer.resize(old + static_cast<size_t>(want));
    const int32_t got =
        mFile.FRead(reinterpret_cast<char*>(mBuffer.data() + old), static_cast<int32_t>(want));
    // A short read keeps just the bytes that arrived; the next call goes on from there.
    mBuffer.resize(old + static_cast<size_t>(std::max(got, 0)));
    if (got <= 0) {
      mEof = true;
      return;
    }
    mReadPosition += got;
    // Set at once, so Next stops asking for lookahead that cannot come.
    if (mReadPosition >= mEnd) mEof = true;
  }

  MFileUniv mFile;
  int64_t mEnd = 0;
  std::vector<uint8_t> mBuffer;
  int64_t mBufferPosition = 0;  // of mBuffer[0]
  int64_t mReadPosition = 0;    // of the byte after mBuffer's last
  // True until Open, so an unopened reader reports the end instead of reading.
  bool mEof = true;
  // Kept from packet to packet, since a sequence header need not precede each picture.
  bool mProgressiveSequence = false;
  bool mMpeg2 = false;
};

// One entry per coded picture; gop is an index into the GOP list.
struct SPictureInfo {
  int32_t gop = 0;
  int32_t type = 0;
  int32_t fields = 2;
  int64_t displayField = 0;  // the first field it shows
  bool leading = false;      // a B picture shown before its GOP's I picture
};

// A restart point: the byte position to seek to and the coded number of the picture found there.
struct SGopInfo {
  int64_t position = 0;
  int32_t firstPicture = 0;
  bool closed = false;
};

bool IsPalHeight(int32_t height) { return height == 80 || height == 144 || height == 288 || height == 576; }

}  // namespace mpeg2scan

struct CMPeg2Decoder::SState {
  std::u16string path;
  int64_t start = 0;
  int64_t end = kNoEnd;
  bool open = false;
  // Feeds the decoder. The index scan uses a separate reader, so building the index does not move
  // this one.
  mpeg2scan::CPictureReader reader;

  bool indexed = false;
  bool indexFailed = false;
  std::vector<mpeg2scan::SPictureInfo> pictures;  // coded order
  std::vector<mpeg2scan::SGopInfo> gops;
  std::vector<int32_t> displayOrder;  // picture numbers by display field
  int64_t totalFields = 0;

  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* last = nullptr;  // the picture last delivered
  AVPacket* packet = nullptr;
  SwsContext* scaler = nullptr;
  std::vector<uint8_t> scratch;
  // Set once the codec is open; decoding calls refuse to work before that.
  bool ready = false;
  bool started = false;
  // The end of the stream was signalled to the codec, which takes no further packets until
  // Restart.
  bool flushed = false;
  int32_t nextPicture = 0;  // coded number of the next packet fed
  // Indexed by coded number; empty when nothing needs to be withheld.
  std::vector<bool> undeliverable;
  // Coded number of the picture held in last, or -1.
  int32_t delivered = -1;
  // Frame number of the last DecodeFrame delivery; -1 makes the next call restart unless it can
  // reuse the held picture.
  int32_t lastFrame = -1;
  // Counts packets fed, not pictures delivered.
  int64_t decodedCount = 0;

  ~SState() { FreeCodec(); }

  // The av free functions accept null and clear the pointer, so this can run repeatedly and after
  // a partly failed OpenCodec.
  void FreeCodec() {
    if (scaler) sws_freeContext(scaler);
    scaler = nullptr;
    av_frame_free(&frame);
    av_frame_free(&last);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    ready = false;
    started = false;
    delivered = -1;
    lastFrame = -1;
  }

  bool OpenCodec() {
    FreeCodec();
    const AVCodec* mpeg = avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO);
    if (!mpeg) return false;
    codec = avcodec_alloc_context3(mpeg);
    frame = av_frame_alloc();
    last = av_frame_alloc();
    packet = av_packet_alloc();
    if (!codec || !frame || !last || !packet) return false;
    codec->thread_count = 1;
    return avcodec_open2(codec, mpeg, nullptr) == 0;
  }

  // Reads the whole region once: GOPs, pictures, the fields they show.
  bool BuildIndex() {
    if (indexed) return true;
    // A failed open is remembered and not retried until the state is replaced.
    if (indexFailed) return false;
    mpeg2scan::CPictureReader scan;
    if (!scan.Open(path.c_str(), start, end)) {
      indexFailed = true;
      return false;
    }
    std::vector<int32_t> temporal;
    mpeg2scan::SPacket packet;
    while (scan.Next(packet, false)) {
      const int32_t number = static_cast<int32_t>(pictures.size());
      // The first picture opens a GOP even without a header, so each picture belongs to one. Such
      // a GOP counts as open.
      if (packet.gopStart || number == 0)
        gops.push_back({packet.position, number, packet.gopStart && packet.closedGop});
      mpeg2scan::SPictureInfo info;
      info.gop = static_cast<int32_t>(gops.size()) - 1;
      info.type = packet.type;
      info.fields = packet.fields;
      pictures.push_back(info);
      temporal.push_back(packet.temporalReference);
    }
    // Within a GOP pictures are shown in temporal reference order.
    for (size_t g = 0; g < gops.size(); ++g) {
      const int32_t first = gops[g].firstPicture;
      const int32_t next =
          g + 1 < gops.size() ? gops[g + 1].firstPicture : static_cast<int32_t>(pictures.size());
      std::vector<int32_t> order;
      int32_t iReference = -1;
      for (int32_t p = first; p < next; ++p) {
        order.push_back(p);
        if (iReference < 0 && pictures[p].type == 1) iReference = temporal[p];
      }
      // Stability matters for equal temporal references: the two field pictures of one frame keep
      // their coded order.
      std::stable_sort(order.begin(), order.end(),
                       [&](int32_t a, int32_t b) { return temporal[a] < temporal[b]; });
      for (int32_t p : order) {
        // For a first GOP coded I2 B0 B1 with two fields each, the order is B0, B1, I2 and the
        // display fields are 0, 2, 4. Both B pictures are leading.
        pictures[p].displayField = totalFields;
        pictures[p].leading = pictures[p].type == 3 && iReference >= 0 && temporal[p] < iReference;
        totalFields += pictures[p].fields;
        // Entries are appended with rising display fields, which the binary search in
        // PictureOfFrame relies on.
        displayOrder.push_back(p);
      }
    }
    indexed = true;
    return true;
  }

  int32_t PictureOfFrame(int32_t frameNumber) const {
    // A frame shows the picture on display at its first field. Pictures of 3, 2, 3, 2 fields start
    // at 0, 3, 5, 8, so frames 0 to 4 show pictures 0, 0, 1, 2, 3.
    const int64_t field = int64_t{frameNumber} * 2;
    auto after = std::upper_bound(displayOrder.begin(), displayOrder.end(), field,
                                  [&](int64_t f, int32_t p) { return f < pictures[p].displayField; });
    if (after == displayOrder.begin()) return -1;
    return *(after - 1);
  }

  // The position and the picture number must belong together, or later pts values would name the
  // wrong pictures. It clears undeliverable, so a caller fills that list afterwards.
  void Restart(int64_t position, int32_t firstPicture) {
    avcodec_flush_buffers(codec);
    reader.Seek(position);
    nextPicture = firstPicture;
    flushed = false;
    started = true;
    delivered = -1;
    lastFrame = -1;
    undeliverable.clear();
  }

  // Feeds pictures until the decoder gives the target picture (any
  // picture for a negative target), which is then in `frame`: 0; -1 when
  // it does not come; kDecodeUndecodable when a later picture came first.
  int Pump(int32_t target) {
    for (;;) {
      const int received = avcodec_receive_frame(codec, frame);
      if (received == 0) {
        // The coded number given to the packet below.
        const int64_t number = frame->pts;
        const bool skip = number >= 0 && static_cast<size_t>(number) < undeliverable.size() &&
                          undeliverable[static_cast<size_t>(number)];
        if (!skip && (target < 0 || number == target)) return 0;
        // The decoder delivers in display order, so once a later picture arrives the target will
        // not come. This needs the index.
        const bool passed =
            target >= 0 && indexed && number >= 0 && static_cast<size_t>(number) < pictures.size() &&
            pictures[static_cast<size_t>(number)].displayField > pictures[target].displayField;
        av_frame_unref(frame);
        if (passed && !skip) return kDecodeUndecodable;
        continue;
      }
      // EAGAIN asks for more input; another result is the drained end or a decoder error.
      if (received != AVERROR(EAGAIN)) return -1;
      if (flushed) return -1;
      mpeg2scan::SPacket next;
      if (reader.Next(next, true)) {
        // Releases the former packet's bytes before new ones are allocated.
        av_packet_unref(packet);
        // av_new_packet adds the zeroed padding libavcodec requires behind the data, which the
        // reader's vector lacks.
        if (av_new_packet(packet, static_cast<int>(next.data.size())) < 0) return kDecodeFailed;
        std::memcpy(packet->data, next.data.data(), next.data.size());
        // Counts in coded order as the index does, since both readers cut the stream by the same
        // rules.
        packet->pts = nextPicture++;
        ++decodedCount;
        // A picture the decoder refuses is skipped; the next one goes on.
        avcodec_send_packet(codec, packet);
      } else {
        // A null packet makes the decoder hand out the pictures it still holds back for
        // reordering.
        avcodec_send_packet(codec, nullptr);
        flushed = true;
      }
    }
  }
};

CMPeg2Decoder::CMPeg2Decoder() : mState(std::make_unique<SState>()) {}

CMPeg2Decoder::~CMPeg2Decoder() = default;

// Replacing the state closes the file and drops codec, index and counters together.
void CMPeg2Decoder::Close() { mState = std::make_unique<SState>(); }

bool CMPeg2Decoder::SetVideoFile(const char16_t* path) { return SetupSystemStreams(path, 0, kNoEnd); }

bool CMPeg2Decoder::SetupSystemStreams(const char16_t* path, int64_t start, int64_t end) {
  // Runs before the arguments are checked, so a refused call also gives up the former stream.
  Close();
  if (!path || !path[0] || end < start) return false;
  mState->path = path;
  mState->start = start;
  mState->end = end;
  mState->open = mState->reader.Open(path, start, end);
  return mState->open;
}

bool CMPeg2Decoder::InitDecoder(bool halfSize, int32_t pixelSize, const int32_t* componentPositions,
                                int32_t verticalSize) {
  if (!mState->open) return false;
  // A pixel size of 0 means decoding without conversion, and then no component positions are
  // needed.
  if (pixelSize != 0) {
    if (pixelSize < 3 || pixelSize > 4 || !componentPositions) return false;
    for (int c = 0; c < 4; ++c) {
      const int32_t position = componentPositions[c];
      // Red, green and blue need a place inside the pixel; a negative fourth position means there
      // is no alpha byte.
      if (position >= pixelSize || (c < 3 && position < 0)) return false;
    }
    std::copy(componentPositions, componentPositions + 4, mComponentPositions);
  }
  mHalfSize = halfSize;
  mPixelSize = pixelSize;
  mCodedWidth = 720;
  // The output size depends on the caller's height, not on the stream; heights not listed as PAL
  // give 480 lines.
  mCodedHeight = mpeg2scan::IsPalHeight(verticalSize) ? 576 : 480;
  if (!mState->OpenCodec()) return false;
  mState->ready = true;
  return true;
}

namespace {

// Converts a decoded picture to packed pixels of the given layout.
void Convert(const AVFrame* picture, uint8_t* target, int32_t width, int32_t height, int32_t pixelSize,
             const int32_t* positions, SwsContext*& scaler, std::vector<uint8_t>& scratch) {
  // Returns the same converter while sizes and format are unchanged, otherwise frees it and makes
  // another. The reference parameter stores the new pointer in the state.
  scaler = sws_getCachedContext(scaler, picture->width, picture->height,
                                static_cast<AVPixelFormat>(picture->format), width, height, AV_PIX_FMT_RGB24,
                                SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (!scaler) return;
  // For plain RGB order the scaler can write straight into the target; other layouts go through
  // scratch.
  const bool direct = pixelSize == 3 && positions[0] == 0 && positions[1] == 1 && positions[2] == 2;
  uint8_t* rgb = target;
  if (!direct) {
    scratch.resize(static_cast<size_t>(width) * height * 3);
    rgb = scratch.data();
  }
  uint8_t* planes[4] = {rgb, nullptr, nullptr, nullptr};
  int strides[4] = {width * 3, 0, 0, 0};
  sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, planes, strides);
  if (direct) return;
  const size_t pixels = static_cast<size_t>(width) * height;
  for (size_t p = 0; p < pixels; ++p) {
    uint8_t* out = target + p * static_cast<size_t>(pixelSize);
    // With positions 2, 1, 0, 3 and four bytes a pixel, pixel 10 starts at byte 40: red goes to
    // 42, green to 41, blue to 40 and alpha to 43.
    for (int c = 0; c < 3; ++c) out[positions[c]] = rgb[p * 3 + static_cast<size_t>(c)];
    if (positions[3] >= 0) out[positions[3]] = 0xFF;
  }
}

}  // namespace

bool CMPeg2Decoder::DecodeVideoBuffer(uint8_t* frame, bool restart) {
  SState& s = *mState;
  if (!s.ready) return false;
  if (restart || !s.started) s.Restart(s.start, 0);
  // After a requested restart, output before coded picture 0 is discarded; otherwise the next
  // picture to come out is taken.
  if (s.Pump(restart ? 0 : -1) != 0) return false;
  mHorizontalSize = s.frame->width;
  mVerticalSize = s.frame->height;
  if (frame && mPixelSize != 0) {
    const int32_t divisor = mHalfSize ? 2 : 1;
    Convert(s.frame, frame, mCodedWidth / divisor, mCodedHeight / divisor, mPixelSize, mComponentPositions,
            s.scaler, s.scratch);
  }
  av_frame_unref(s.last);
  // Moves the reference, leaving frame empty for the next receive while last keeps the picture for
  // reuse.
  av_frame_move_ref(s.last, s.frame);
  s.delivered = static_cast<int32_t>(s.last->pts);
  // The position is no longer tied to a frame number, so DecodeFrame must not continue from it.
  s.lastFrame = -1;
  return true;
}

DecodeStatus CMPeg2Decoder::DecodeFrame(int32_t frameNumber, uint8_t* frame, bool resynchronise) {
  SState& s = *mState;
  if (!s.ready) return kDecodeNotReady;
  if (!s.BuildIndex()) return kDecodeFailed;
  if (frameNumber < 0 || int64_t{frameNumber} * 2 >= s.totalFields) return kDecodeNoFrame;
  const int32_t target = s.PictureOfFrame(frameNumber);
  if (target < 0) return kDecodeNoFrame;
  const int32_t divisor = mHalfSize ? 2 : 1;
  auto deliver = [&](AVFrame* picture) {
    mHorizontalSize = picture->width;
    mVerticalSize = picture->height;
    if (frame && mPixelSize != 0)
      Convert(picture, frame, mCodedWidth / divisor, mCodedHeight / divisor, mPixelSize, mComponentPositions,
              s.scaler, s.scratch);
    s.lastFrame = frameNumber;
  };
  // The same picture shows in more than one frame of a pulled-down stream.
  if (!resynchronise && s.started && target == s.delivered && s.last->buf[0]) {
    deliver(s.last);
    return kDecodeOk;
  }
  const int32_t targetGop = s.pictures[target].gop;
  // Moving forward can continue from the present position; going back cannot, because those
  // pictures have already passed.
  bool restart = resynchronise || !s.started || s.lastFrame < 0 || frameNumber < s.lastFrame;
  if (!restart && s.delivered >= 0) {
    const mpeg2scan::SPictureInfo& last = s.pictures[s.delivered];
    // A target in the same or the next GOP is reached by feeding on. A farther one, or one not
    // later in display order, needs a restart.
    restart = targetGop > last.gop + 1 || s.pictures[target].displayField <= last.displayField;
  }
  if (restart) {
    // Starts one GOP early, because leading B pictures of an open GOP refer to the GOP before. For
    // a target in GOP 5 decoding begins at GOP 4.
    const int32_t gop = std::max(targetGop - 1, 0);
    s.Restart(s.gops[gop].position, s.gops[gop].firstPicture);
    s.undeliverable.assign(s.pictures.size(), false);
    // The leading B pictures of the restart GOP lack their earlier reference, as that GOP is not
    // fed, so they are withheld.
    if (!s.gops[gop].closed) {
      for (size_t p = 0; p < s.pictures.size(); ++p)
        if (s.pictures[p].gop == gop && s.pictures[p].leading) s.undeliverable[p] = true;
    }
    // Can occur for GOP 0 alone, since other targets lie one GOP after the restart point.
    if (s.undeliverable[target]) return kDecodeUndecodable;
  }
  const int pumped = s.Pump(target);
  if (pumped != 0) {
    // Makes the next call restart, as the decoder's position is of no use after a miss.
    s.started = false;
    return pumped < 0 ? kDecodeNoFrame : static_cast<DecodeStatus>(pumped);
  }
  // Must come before the move below, which empties s.frame.
  deliver(s.frame);
  av_frame_unref(s.last);
  av_frame_move_ref(s.last, s.frame);
  s.delivered = target;
  return kDecodeOk;
}

int32_t CMPeg2Decoder::GetFrameCount() {
  // Needs an open stream but no codec, so it works before InitDecoder. The first call scans the
  // whole region.
  if (!mState->open || !mState->BuildIndex()) return -1;
  return static_cast<int32_t>(mState->totalFields / 2);
}

// A coded number, not a frame number; -1 before a delivery and after a restart.
int32_t CMPeg2Decoder::GetDeliveredPicture() const { return mState->delivered; }

int64_t CMPeg2Decoder::GetDecodedPictureCount() const { return mState->decodedCount; }
