// The linear PCM packetiser: reading LPCM frames across the stream's WAV
// and AIFF files and packing them behind the LPCM header.
#include "PcmStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "AudioFile.h"
#include "HeaderWriterSet.h"
#include "MessageAction.h"
#include "MuxScheduler.h"
#include "MuxStream.h"
#include "QuillmarkFileType.h"
#include "WavFile.h"

// Turns linear PCM files into DVD audio packs, one for each successful MakePack call. Reset must
// come first: it opens the file at file_index, takes the audio format from it and sizes the frames
// and the payload. MakePack has FillPayload gather samples, for which ReadFrame refills
// frame_buffer and SwitchFile moves on to the next file, and then wraps them in headers and
// padding. A frame may straddle two packs, so frame_read_ptr, frame_end and frame_aligned carry
// state between calls. When the stream ends on less than a frame, RepairFinalFrame also rewrites
// the pack before it.
PcmStream::PcmStream(int32_t number) : AudioStream(number) {
  stream_class = kAudio;
  stream_type = 24;
  frame_duration = kFrameTicks;
}

PcmStream::~PcmStream() = default;

void PcmStream::SetBitsPerSample(int32_t bits) {
  bits_per_sample = bits;
  // The header code follows the sample size: 20 bits give 1, 24 bits give 2, and 16 or any other
  // value gives 0.
  quantisation_code = bits == 20 ? 1 : bits == 24 ? 2 : 0;
}

void PcmStream::SetSamplingRate(int32_t rate) {
  sampling_rate = rate;
  fs_code = rate == 96000 ? 1 : 0;
}

void PcmStream::SetPcmAttributes(const MuxPcmAttributes& a) {
  // Goes through the setters so that quantisation_code and fs_code stay in step with the raw
  // values. Reset later replaces channels, bits and rate with the file's own, but keeps emphasis,
  // mute and dynamic range.
  SetChannels(a.channels);
  SetBitsPerSample(a.quantization);
  SetSamplingRate(a.frequency);
  emphasis = a.emphasis;
  mute = a.mute;
  dynamic_range_x = a.dynamicRangeX;
  dynamic_range_y = a.dynamicRangeY;
}

bool PcmStream::GetPcmAttributes(MuxPcmAttributes& a) {
  a = MuxPcmAttributes{channels, bits_per_sample, sampling_rate,  emphasis,
                       mute,     dynamic_range_x, dynamic_range_y};
  return true;
}

void PcmStream::CheckEnded() {
  if (stop_requested) ended = true;
  // Start time of the next frame to be read: with next_time 9000 and 6 frames counted in this
  // pack, 9000 + 6 * 150 = 9900. FillPayload asks only when the staged frame is used up, so the
  // stream stops between frames.
  const double start = next_time + frames_in_pack * frame_duration;
  if (IsAtSegmentEnd(start, start)) ended = true;
  if (seamless_last_frame != 0 && frames_read >= seamless_last_frame) ended = true;
}

// On success exactly one of wav and aiff is set. Callers depend on this: they test wav and
// otherwise dereference aiff.
int PcmStream::OpenReader(const MString& path, int kind, std::unique_ptr<CWavFile>& wav,
                          std::unique_ptr<CAudioFile>& aiff) {
  int opened = -1;
  if (kind == kFileTypeWav) {
    wav = std::make_unique<CWavFile>();
    opened = wav->Open(path.c_str(), kWavOpenRead);
  } else if (kind == kFileTypeAiff || kind == kFileTypeAiffCompressed) {
    aiff = std::make_unique<CAudioFile>();
    opened = aiff->Open(path.c_str(), kAfOpenRead);
  } else {
    // Another PCM source has no reader.
    message_text.Format(u"Linear PCM file \"%s\" is neither a WAV nor an AIFF file.", path);
    CMessageAction::Error(nullptr, message_text.c_str());
    return 29;
  }
  if (opened != kAfNoError) {
    message_text.Format(u" Cannot open file \"%s\".", path);
    CMessageAction::Error(nullptr, message_text.c_str());
    return 29;
  }
  return 0;
}

int PcmStream::Reset() {
  payload_buffer.reset(new (std::nothrow) uint8_t[kPayloadBytes]);
  frame_buffer.reset(new (std::nothrow) uint8_t[kStagingBytes]);
  if (!payload_buffer || !frame_buffer) return 1;
  if (files_added == 0) return 9;
  current_file = file_names[static_cast<size_t>(file_index)];
  file_kind = UQuillmarkFileType::GetFileType(current_file.c_str());
  wav_reader.reset();
  aiff_reader.reset();
  int result = OpenReader(current_file, file_kind, wav_reader, aiff_reader);
  if (result != 0) return result;
  const CLpcmFile& info = wav_reader ? static_cast<const CLpcmFile&>(*wav_reader) : *aiff_reader;
  SetChannels(info.GetNumberOfChannels());
  SetBitsPerSample(info.GetSampleQuantization());
  SetSamplingRate(info.GetSamplingFrequency());
  bit_rate = info.GetBitrate();
  sample_rate = info.GetSamplingFrequency();
  file_frames = static_cast<int32_t>(info.GetFrameTotal());
  if (wav_reader) {
    wav_reader->Reset();
  } else {
    aiff_reader->Rewind();
  }
  // A frame lasts 1/600 s, which is 80 samples per channel at 48 kHz and 160 otherwise. 16-bit
  // stereo at 48 kHz gives 2 * 16 * 80 / 8 = 320 bytes.
  frame_bytes = channels * bits_per_sample * (sampling_rate == 48000 ? 80 : 160) / 8;
  // Must precede the division below, since GroupBytes is zero for a file without channels or
  // sample bits. It also keeps a whole frame within frame_buffer.
  if (frame_bytes <= 0 || frame_bytes > kStagingBytes || GroupBytes() <= 0) {
    message_text.Format(u" Cannot read file \"%s\".", current_file);
    CMessageAction::Error(nullptr, message_text.c_str());
    return 29;
  }
  payload_capacity = GroupBytes() * (2010 / GroupBytes());
  result = StartStream();
  if (result != 0) {
    wav_reader.reset();
    aiff_reader.reset();
    return result;
  }
  result = PlanFileFrames(kFrameTicks);
  MuxScheduler* owner = Scheduler();
  // A stream that has not counted any frames takes over the count MakePack saved when an earlier
  // stream ended, so the frame numbers run on.
  if (frame_counter == 0 && owner) frame_counter = owner->SavedLpcmFrameCount();
  return result;
}

int PcmStream::SeekToFrame(int32_t n) {
  const int sought = wav_reader ? wav_reader->SeekToFrame(n) : aiff_reader ? aiff_reader->SeekToFrame(n) : -1;
  if (sought != kAfNoError) {
    message_text.Format(u" Cannot read file \"%s\".", current_file);
    CMessageAction::Error(nullptr, message_text.c_str());
    return 29;
  }
  frames_read = n;
  return 0;
}

int32_t PcmStream::ReadLastPart(uint8_t* into) {
  if (wav_reader) return wav_reader->ReadLastPart(into);
  return aiff_reader ? aiff_reader->ReadLastPart(into) : 0;
}

int32_t PcmStream::ReadCurrent(uint8_t* into) {
  int32_t inGof = 0, gof = 0, bytes = 0;
  int read = -1;
  if (wav_reader) read = wav_reader->ReadPCMFrame(into, inGof, gof, bytes);
  if (aiff_reader) read = aiff_reader->ReadPCMFrame(into, inGof, gof, bytes);
  // A read error and the end of the data both come back as 0 bytes; ReadFrame treats them alike.
  return read == kAfNoError ? bytes : 0;
}

// Opens the next file into local readers, so a file that fails to open or does not match leaves
// the current reader in place. size is set only when a frame to send is already in frame_buffer.
int PcmStream::SwitchFile(int32_t& size) {
  const MString next = file_names[static_cast<size_t>(file_index)];
  const int kind = UQuillmarkFileType::GetFileType(next.c_str());
  std::unique_ptr<CWavFile> wav;
  std::unique_ptr<CAudioFile> aiff;
  int result = OpenReader(next, kind, wav, aiff);
  if (result != 0) return result;
  const CLpcmFile& info = wav ? static_cast<const CLpcmFile&>(*wav) : *aiff;
  // frame_bytes, the payload capacity and the header codes were fixed for the stream's first file,
  // so a file of another format cannot follow.
  if (info.GetNumberOfChannels() != channels || info.GetSampleQuantization() != bits_per_sample ||
      info.GetSamplingFrequency() != sampling_rate) {
    message_text.Format(u"The audio attributes of \"%s\" differ from those of \"%s\".", next, current_file);
    CMessageAction::Error(nullptr, message_text.c_str());
    return 29;
  }
  if (PlanNextFile(kFrameTicks, static_cast<int32_t>(info.GetFrameTotal()))) {
    // Still reads from the outgoing file, so it must run before the readers are replaced below.
    size = ReadCurrent(frame_buffer.get());
    last_frame_size = size;
  } else if (repeat_last) {
    // frame_buffer still holds the last frame read, so reporting a full size sends those samples
    // again.
    size = frame_bytes;
  }
  wav_reader = std::move(wav);
  aiff_reader = std::move(aiff);
  file_kind = kind;
  if (wav_reader) wav_reader->Reset();
  if (aiff_reader) aiff_reader->Rewind();
  return SeekToFrame(next_first_frame);
}

int32_t PcmStream::ReadFrame() {
  int32_t size = 0;
  bool junctionFrame = false;
  if (frame_pos >= file_last_frame + 1) {
    if (file_index < files_added) {
      const int switched = SwitchFile(size);
      // Negated to tell an error code from a byte count; FillPayload turns it back.
      if (switched != 0) return -switched;
      junctionFrame = size > 0;
    } else {
      input_done = 1;
    }
  }
  if (!input_done && size == 0) size = ReadCurrent(frame_buffer.get());
  // The list's last file may end with part of a frame, which starts before
  // the last picture ends (or the plan would have stopped before it): its
  // samples go out as the stream's last, short frame.
  if (!input_done && size < 1 && repeat_frames == 0 && file_index >= files_added) {
    size = ReadLastPart(frame_buffer.get());
  }
  // Once reading yields nothing, the planned repeats resend what frame_buffer holds, even after
  // input_done is set.
  if (size < 1 && repeat_frames > 0) {
    repeat_frames -= 1;
    size = frame_bytes;
  }
  if (size < 1) {
    input_done = 1;
    return 0;
  }
  last_frame_size = size;
  frames_read += 1;
  frame_counter += 1;
  // A junction frame came from the outgoing file or was a repeat, so it does not advance the
  // position in the new file.
  if (!junctionFrame) frame_pos += 1;
  return size;
}

int PcmStream::FillPayload(int32_t capacity) {
  double t = next_time;
  if (frame_aligned) {
    // The frame that ended flush with the previous pack was left out of that pack's count and is
    // counted here. frame_counter already includes it, hence one back modulo 20: 40 gives 59 % 20
    // = 19. t moves on past that frame.
    frame_number = (frame_counter + 19) % 20;
    frames_in_pack = 1;
    au_bytes_done = 1;
    frame_aligned = false;
    t += kFrameTicks;
  } else {
    frame_number = frame_counter % 20;
    frames_in_pack = 0;
    au_bytes_done = 0;
  }
  payload_bytes = 0;
  partial_bytes = 0;
  data_end = 0;
  int32_t pending = HeaderWriterSet::kLpcmHeaderSize;
  uint8_t* payload = payload_buffer.get();
  while (true) {
    if (frame_read_ptr >= frame_end) {
      CheckEnded();
      const int32_t size = ended ? 0 : ReadFrame();
      if (size < 0) return -size;
      frame_read_ptr = frame_buffer.get();
      if (size == 0) {
        ended = true;
        stream_done = 1;
        frame_end = frame_read_ptr;
        return 0;
      }
      frames_in_pack += 1;
      frame_end = frame_buffer.get() + size;
      // One-based offset of the first frame that starts in this pack. Zero is kept for a pack in
      // which no frame starts.
      if (au_bytes_done == 0) au_bytes_done = payload_bytes + 1;
    }
    const int32_t staged = static_cast<int32_t>(frame_end - frame_read_ptr);
    const int32_t room = capacity - payload_bytes;
    const int32_t copy = std::min(staged, room);
    // Only a frame's first bytes register it as a unit; the rest of a split frame must not
    // register it again in the next pack.
    if (frame_read_ptr == frame_buffer.get() && copy > 0) {
      PushFrameUnit(t, last_frame_size);
      t += kFrameTicks;
    }
    if (copy > 0) {
      // The LPCM header's bytes are added once, with the first samples copied.
      AddModelBytes(copy + pending);
      pending = 0;
    }
    std::memcpy(payload + payload_bytes, frame_read_ptr, static_cast<size_t>(copy));
    frame_read_ptr += copy;
    payload_bytes += copy;
    bytes_read += copy;
    if (staged > room) {
      // The frame goes on in the next pack: frame_read_ptr stays inside it and data_end still
      // marks the end of the last whole frame.
      partial_bytes = room;
      return 0;
    }
    data_end = payload_bytes;
    if (staged == room) {
      // A frame ending exactly with the packet is counted in the next one.
      frames_in_pack -= 1;
      frame_aligned = true;
      return 0;
    }
    if (room < 8) return 0;
  }
}

int PcmStream::MakePack(double scr, int mode) {
  const int pending = TakePendingResult();
  if (pending != 0) return pending;
  // Rounded down to whole groups of two samples per channel. For 24-bit stereo a group is 12
  // bytes, so 2010 gives 12 * 167 = 2004. The smaller limit leaves room for the 5-byte PTS.
  payload_capacity = GroupBytes() * ((mode != 0 ? 2010 : 2015) / GroupBytes());
  const int filled = FillPayload(payload_capacity);
  if (filled > 0) return filled;
  if (payload_bytes == 0) return 105;
  MuxScheduler* owner = Scheduler();
  lead_time = next_time - scr;
  if (frames_in_pack > 0 && owner) lead_time -= owner->GetPackDuration() / frames_in_pack;
  MString text;
  if (lead_time <= 0) {
    text.Format(u"Audio(%d) PTS(%d) and SCR(%d) cause buffer underflow.", stream_number,
                static_cast<int32_t>(next_time), static_cast<int32_t>(scr));
    const int result = ReportTimeProblem(text);
    if (result != 0) return result;
  }
  if (owner && scr <= owner->GetLastDataPackScr()) {
    text.Format(u"         Audio(%d) SCR(%d) is less than previous SCR(%d)\n", stream_number,
                static_cast<int32_t>(scr), static_cast<int32_t>(owner->GetLastDataPackScr()));
    const int result = ReportTimeProblem(text);
    if (result != 0) return result;
  }
  pack_cursor = pack;
  ElementStream::MakePack(scr, mode);
  const bool withPts = mode != 0;
  const bool extension = withPts && pstd_flag;
  int32_t position = payload_bytes + 23 + (withPts ? 5 : 0) + (extension ? 3 : 0);
  // What is left of 2048 bytes after the 7-byte LPCM header. Up to 7 bytes become stuffing in the
  // PES header, and 8 or more a padding packet. 16-bit stereo with a PTS: 2008 + 28 = 2036,
  // leaving 5 bytes of stuffing.
  padding_bytes = 2041 - position;
  const int32_t stuffing = padding_bytes > 0 && padding_bytes < 8 ? padding_bytes : 0;
  const int32_t padding = padding_bytes >= 8 ? padding_bytes : 0;

  HeaderWriterSet local;
  HeaderWriterSet& writers = header_writer ? *header_writer : local;
  uint8_t* p =
      WritePesHeaderAt(pack_cursor, 0xBD, withPts, extension, stuffing, 2028 - padding, next_time, 1, 58);
  LpcmHeaderFields lpcm;
  lpcm.substream_id = 0xA0 | static_cast<uint32_t>((stream_number - 1) & 0x5F);
  lpcm.frame_header_count = static_cast<uint32_t>(frames_in_pack);
  // The pointer counts from its own last byte, so a frame at the very start of the samples
  // (au_bytes_done 1) gives 4.
  lpcm.first_access_unit = au_bytes_done != 0 ? static_cast<uint32_t>(au_bytes_done + 3) : 0;
  lpcm.emphasis_flag = static_cast<uint32_t>(emphasis);
  lpcm.mute_flag = static_cast<uint32_t>(mute);
  lpcm.frame_number = static_cast<uint32_t>(frame_number);
  lpcm.quantisation = static_cast<uint32_t>(quantisation_code);
  lpcm.sampling_frequency = static_cast<uint32_t>(fs_code);
  lpcm.channels_minus_one = static_cast<uint32_t>(channels - 1);
  lpcm.dynamic_range_x = static_cast<uint32_t>(dynamic_range_x);
  lpcm.dynamic_range_y = static_cast<uint32_t>(dynamic_range_y);
  writers.WriteLpcmHeader(p, lpcm);
  private_header = true;
  p += HeaderWriterSet::kLpcmHeaderSize;
  // Turns the offset within the payload into one within the pack.
  data_end += static_cast<int32_t>(p - pack);
  std::memcpy(p, payload_buffer.get(), static_cast<size_t>(payload_bytes));
  p += payload_bytes;
  if (padding > 0) {
    const int made = MakePaddingPacket(p, padding);
    if (made != 0) return made;
    p += padding;
  }
  if (extension) pstd_flag = false;
  const int32_t written = static_cast<int32_t>(p - pack);
  if (ended) {
    if (payload_bytes < frame_bytes) {
      const int repaired = RepairFinalFrame();
      if (repaired != 0) return repaired;
    } else {
      const int rewritten = RewriteLastAudioToPadding(pack, !frame_aligned);
      if (rewritten != 0) return rewritten;
    }
    if (owner) owner->SavedLpcmFrameCount() = frame_counter;
  }
  // Must follow the repair above, which needs the previous pack's position here, and precede the
  // write, which moves the output on.
  last_pack_pos = mux_stream ? mux_stream->GetPosition() : -1;
  const int out =
      WritePackOut(written, "pack_size isn't DVD_PACK_SIZE (%d)\n", u" Cannot write to file \"%s\".");
  if (out != 0) return out;
  if (frames_in_pack > 0) {
    next_time += frames_in_pack * frame_duration;
    next_dts += frames_in_pack * frame_duration;
    if (owner) owner->SetAudioScrLimit(stream_number, next_time);
  }
  return stream_done ? 101 : 0;
}

int PcmStream::RepairFinalFrame() {
  // The current pack: PTS without the P-STD extension, samples at 35.
  if ((pack[21] & 0xC1) != 0x80 || pack[22] != 5 || !mux_stream || last_pack_pos < 0) return 0;
  uint8_t previous[kPackSize];
  if (mux_stream->SeekAndRead(last_pack_pos, previous, kPackSize) != 0) return 0;
  if (previous[17] != 0xBD || (previous[21] & 0xC1) != 0x80) return 0;
  const int32_t length = previous[18] << 8 | previous[19];
  const int32_t h = previous[22];
  const int32_t lpcmAt = 23 + h;
  if (h < 5 || length < h + 10 || lpcmAt + 7 > kPackSize) return 0;
  const int32_t pointer = previous[lpcmAt + 2] << 8 | previous[lpcmAt + 3];
  const int32_t number = previous[lpcmAt + 4] & 0x1F;
  const int32_t e = h == 5 ? 2028 - length : 0;
  // Bytes of the unfinished frame at the end of the previous pack; k is the sample bytes before
  // it. With length 2028, h 10, pointer 4 and 320-byte frames, g = 2008 % 320 = 88 and k = 1920,
  // six whole frames.
  const int32_t g = (length - pointer - h - 6) % frame_bytes;
  const int32_t k = length - g - h - 10;
  // The stream's last frame: a whole one, or the short part that ended it.
  const int32_t last = last_frame_size > 0 && last_frame_size < frame_bytes ? last_frame_size : frame_bytes;
  // The two pieces must add up to exactly the last frame, here 88 + 232 = 320; otherwise both
  // packs stay as they are.
  if (pointer < 4 || g <= 0 || g + payload_bytes != last) return 0;

  // The frame whole: its start from the previous pack, then its end.
  std::vector<uint8_t> frame(static_cast<size_t>(last));
  const int32_t samplesAt = lpcmAt + 7;
  std::memcpy(frame.data(), previous + samplesAt + k, static_cast<size_t>(g));
  std::memcpy(frame.data() + g, payload_buffer.get(), static_cast<size_t>(payload_bytes));

  // The previous pack without the unfinished frame.
  uint8_t rewritten[kPackSize];
  std::memcpy(rewritten, previous, 28);
  // Old padding, old stuffing and the removed piece together: 0 + 5 + 88 = 93 bytes, enough for a
  // padding packet. The new length is 2028 - 88 - 5 = 1935, and 20 + 1935 + 93 fills 2048.
  const int32_t freed = e + (h - 5) + g;
  const int32_t stuffing = freed < 8 ? freed : 0;
  FillFF(rewritten + 28, stuffing);
  std::memcpy(rewritten + 28 + stuffing, previous + lpcmAt, static_cast<size_t>(7 + k));
  // The moved frame was counted in the previous pack, so its frame count drops by one.
  rewritten[28 + stuffing + 1] = static_cast<uint8_t>(previous[lpcmAt + 1] - 1);
  rewritten[22] = static_cast<uint8_t>(5 + stuffing);
  const int32_t newLength = freed >= 8 ? length - g - (h - 5) : 2028;
  rewritten[18] = static_cast<uint8_t>(newLength >> 8);
  rewritten[19] = static_cast<uint8_t>(newLength);
  if (freed >= 8) {
    const int made = MakePaddingPacket(rewritten + 20 + newLength, freed);
    if (made != 0) return made;
  }
  // The current pack is changed only after this write succeeds. On failure the frame simply stays
  // split across the two packs.
  if (mux_stream->SeekAndWrite(last_pack_pos, rewritten, kPackSize) != 0) return 0;

  // The current pack: the one frame behind its headers, then padding.
  payload_bytes = last;
  const int32_t pesLength = last + 15;
  pack[18] = static_cast<uint8_t>(pesLength >> 8);
  pack[19] = static_cast<uint8_t>(pesLength);
  PtsFields times;
  times.prefix = 2;
  // next_time already lies past the moved frame, because the previous pack counted it, so its own
  // start is one frame earlier.
  times.pts =
      static_cast<uint64_t>(static_cast<int32_t>(std::trunc(next_time - kFrameTicks))) & 0x1FFFFFFFFull;
  times.marker_1 = times.marker_2 = times.marker_3 = 1;
  HeaderWriterSet local;
  (header_writer ? *header_writer : local).WritePts(pack + 23, times);
  pack[29] = 1;
  pack[30] = 0;
  pack[31] = 4;
  // The previous pack's first frame number plus the frames that stay there: 0 + 1920 / 320 = 6,
  // wrapped at 20. The upper three bits are kept.
  pack[32] = static_cast<uint8_t>((pack[32] & 0xE0) | ((number + k / frame_bytes) % 20));
  std::memcpy(pack + 35, frame.data(), static_cast<size_t>(last));
  padding_bytes = 2013 - last;
  return MakePaddingPacket(pack + 35 + last, padding_bytes);
}
