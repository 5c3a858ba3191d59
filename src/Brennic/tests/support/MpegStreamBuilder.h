// Hand-built MPEG video elementary streams for the analyser's tests: each
// call appends one header (or slices of filler) and returns its offset.
// Field values are written with their coded widths; slices hold filler
// bytes that never form a start code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mpegtest {

class BitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      mCurrent = static_cast<uint8_t>(mCurrent << 1 | ((value >> i) & 1));
      if (++mUsed == 8) {
        mBytes.push_back(static_cast<char>(mCurrent));
        mCurrent = 0;
        mUsed = 0;
      }
    }
  }
  // Pads the last byte with zero bits.
  std::string Bytes() {
    if (mUsed > 0) Put(0, 8 - mUsed);
    return mBytes;
  }

 private:
  std::string mBytes;
  uint8_t mCurrent = 0;
  int mUsed = 0;
};

struct SequenceFields {
  int width = 720, height = 480, aspect = 2, rateCode = 4;
  uint32_t bitRateValue = 20000;  // x 400 bit/s
  int vbvBufferSizeValue = 112;   // x 16384 bits
};

struct CodingFields {
  int structure = 3, topFieldFirst = 1, repeatFirstField = 0, progressiveFrame = 0;
};

class StreamBuilder {
 public:
  std::string bytes;

  size_t SequenceHeader(const SequenceFields& f = SequenceFields()) {
    BitWriter w;
    w.Put(0x1B3, 32);
    w.Put(f.width, 12);
    w.Put(f.height, 12);
    w.Put(f.aspect, 4);
    w.Put(f.rateCode, 4);
    w.Put(f.bitRateValue, 18);
    w.Put(1, 1);
    w.Put(f.vbvBufferSizeValue, 10);
    w.Put(0, 1);  // constrained_parameters_flag
    w.Put(0, 2);  // no quantiser matrices
    return Append(w.Bytes());
  }
  size_t SequenceExtension(int progressiveSequence = 0) {
    BitWriter w;
    w.Put(0x1B5, 32);
    w.Put(1, 4);
    w.Put(0x48, 8);  // main profile, main level
    w.Put(progressiveSequence, 1);
    w.Put(1, 2);  // 4:2:0
    w.Put(0, 2);
    w.Put(0, 2);
    w.Put(0, 12);
    w.Put(1, 1);
    w.Put(0, 8);
    w.Put(0, 1);
    w.Put(0, 2);
    w.Put(0, 5);
    return Append(w.Bytes());
  }
  size_t DisplayExtension(bool colour, int width, int height) {
    BitWriter w;
    w.Put(0x1B5, 32);
    w.Put(2, 4);
    w.Put(1, 3);
    w.Put(colour ? 1 : 0, 1);
    if (colour) {
      w.Put(1, 8);
      w.Put(1, 8);
      w.Put(1, 8);
    }
    w.Put(width, 14);
    w.Put(1, 1);
    w.Put(height, 14);
    return Append(w.Bytes());
  }
  size_t Gop(int hours, int minutes, int seconds, int pictures, bool drop = false, bool closed = false,
             bool broken = false) {
    BitWriter w;
    w.Put(0x1B8, 32);
    w.Put(drop, 1);
    w.Put(hours, 5);
    w.Put(minutes, 6);
    w.Put(1, 1);
    w.Put(seconds, 6);
    w.Put(pictures, 6);
    w.Put(closed, 1);
    w.Put(broken, 1);
    return Append(w.Bytes());
  }
  size_t Picture(int type, int temporalReference = 0, int vbvDelay = 0xFFFF) {
    BitWriter w;
    w.Put(0x100, 32);
    w.Put(temporalReference, 10);
    w.Put(type, 3);
    w.Put(vbvDelay, 16);
    if (type == 2 || type == 3) w.Put(0x7, 4);  // full_pel and f_code of MPEG-1
    if (type == 3) w.Put(0x7, 4);
    return Append(w.Bytes());
  }
  size_t CodingExtension(const CodingFields& f = CodingFields()) {
    BitWriter w;
    w.Put(0x1B5, 32);
    w.Put(8, 4);
    w.Put(0xFFFF, 16);  // f_codes
    w.Put(0, 2);
    w.Put(f.structure, 2);
    w.Put(f.topFieldFirst, 1);
    w.Put(1, 1);
    w.Put(0, 1);
    w.Put(0, 1);
    w.Put(0, 1);
    w.Put(0, 1);
    w.Put(f.repeatFirstField, 1);
    w.Put(1, 1);
    w.Put(f.progressiveFrame, 1);
    w.Put(0, 1);
    return Append(w.Bytes());
  }
  size_t Slices(int count = 2, size_t size = 40) {
    const size_t start = bytes.size();
    for (int i = 1; i <= count; ++i) {
      bytes += std::string("\x00\x00\x01", 3);
      bytes.push_back(static_cast<char>(i));
      bytes += std::string(size, '\x5A');
    }
    return start;
  }
  size_t EndCode() { return Append(std::string("\x00\x00\x01\xB7", 4)); }
  size_t Raw(const std::string& data) { return Append(data); }

  // A frame picture of an MPEG-2 stream: picture header, coding
  // extension and two slices; returns the picture's offset.
  size_t FramePicture(int type, const CodingFields& f = CodingFields()) {
    const size_t at = Picture(type);
    CodingExtension(f);
    Slices();
    return at;
  }

  // A GOP unit of an MPEG-2 stream: sequence header and extension, a GOP
  // header and frame pictures of the given types in coded order ("IBBP...";
  // a lower-case letter is a progressive frame with repeat_first_field, which
  // lasts three fields). extra goes between the GOP header and the first
  // picture (user data). Returns the sequence header's offset.
  size_t Unit(const std::string& types, bool closed = false, const SequenceFields& f = SequenceFields(),
              const std::string& extra = "") {
    const size_t at = SequenceHeader(f);
    SequenceExtension();
    Gop(0, 0, 0, 0, false, closed);
    Raw(extra);
    for (char type : types) {
      CodingFields coding;
      if (type >= 'a') coding.repeatFirstField = coding.progressiveFrame = 1;
      FramePicture(PictureType(type), coding);
    }
    return at;
  }
  // The same for MPEG-1: no extensions, pictures of slices only.
  size_t Mpeg1Unit(const std::string& types, const SequenceFields& f) {
    const size_t at = SequenceHeader(f);
    Gop(0, 0, 0, 0);
    for (char type : types) {
      Picture(PictureType(type));
      Slices();
    }
    return at;
  }
  // Line-21 caption user data: the start code, "CC" and two bytes, the
  // slot and pair-count byte, and the pairs as given.
  static std::string CaptionData(uint8_t slotAndCount, const std::string& pairs) {
    std::string data("\x00\x00\x01\xB2\x43\x43\x01\xF8", 8);
    data.push_back(static_cast<char>(slotAndCount));
    return data + pairs;
  }

 private:
  static int PictureType(char type) {
    switch (type) {
      case 'I':
      case 'i':
        return 1;
      case 'P':
      case 'p':
        return 2;
      default:
        return 3;
    }
  }
  size_t Append(const std::string& data) {
    const size_t at = bytes.size();
    bytes += data;
    return at;
  }
};

}  // namespace mpegtest
