// ffmpeg's DVD muxer timed in the benchmark's own process: libavformat's
// "dvd" output fed the first stream of each input file, packets copied as
// they are read, which writes the same bytes as
//   ffmpeg -i input1 -i input2 ... -map 0:0 -map 1:0 ... -c copy -f dvd output
// (the program copies each input stream's parameters, time base, rates and
// side data such as the video's buffer size, keeps the demuxer's time
// stamps and gives the muxer its default 0.7 s of delay). The packets
// reach the muxer in order of decoding time, the order the program reads
// them in.
#pragma once

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <cstring>
#include <string>
#include <vector>

namespace bench {

// Copies inputs' first streams into a DVD program stream at output. False
// with a message in error when a file cannot be read or written.
inline bool AvformatDvdMux(const std::vector<std::string>& inputs, const std::string& output,
                           std::string& error) {
  struct Input {
    AVFormatContext* format = nullptr;
    AVPacket* packet = nullptr;
    AVRational timeBase{0, 1};
    int stream = -1;  // in the output
    bool ended = false;
  };
  std::vector<Input> in(inputs.size());
  AVFormatContext* out = nullptr;
  const auto failed = [&](const std::string& what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    error = what + ": " + text;
    return false;
  };
  // Frees everything on every return.
  struct Cleanup {
    std::vector<Input>& in;
    AVFormatContext*& out;
    ~Cleanup() {
      for (Input& i : in) {
        av_packet_free(&i.packet);
        avformat_close_input(&i.format);
      }
      if (out != nullptr && out->pb != nullptr) avio_closep(&out->pb);
      avformat_free_context(out);
    }
  } cleanup{in, out};

  if (int code = avformat_alloc_output_context2(&out, nullptr, "dvd", output.c_str()); code < 0)
    return failed("dvd muxer", code);
  for (size_t n = 0; n < inputs.size(); ++n) {
    Input& i = in[n];
    if (int code = avformat_open_input(&i.format, inputs[n].c_str(), nullptr, nullptr); code < 0)
      return failed(inputs[n], code);
    if (int code = avformat_find_stream_info(i.format, nullptr); code < 0) return failed(inputs[n], code);
    if (i.format->nb_streams == 0) return failed(inputs[n], AVERROR_STREAM_NOT_FOUND);
    const AVStream* from = i.format->streams[0];
    AVStream* to = avformat_new_stream(out, nullptr);
    if (to == nullptr) return failed(output, AVERROR(ENOMEM));
    if (int code = avcodec_parameters_copy(to->codecpar, from->codecpar); code < 0)
      return failed(output, code);
    to->codecpar->codec_tag = 0;
    to->time_base = from->time_base;
    to->avg_frame_rate = from->avg_frame_rate;
    to->r_frame_rate = from->r_frame_rate;
    to->sample_aspect_ratio = from->sample_aspect_ratio;
    to->disposition = from->disposition;
    for (int s = 0; s < from->nb_side_data; ++s) {
      const AVPacketSideData& side = from->side_data[s];
      uint8_t* data = av_stream_new_side_data(to, side.type, side.size);
      if (data == nullptr) return failed(output, AVERROR(ENOMEM));
      std::memcpy(data, side.data, side.size);
    }
    i.timeBase = from->time_base;
    i.stream = to->index;
    i.packet = av_packet_alloc();
    if (i.packet == nullptr) return failed(output, AVERROR(ENOMEM));
  }
  out->max_delay = 700000;  // the program's -muxdelay 0.7
  if (int code = avio_open(&out->pb, output.c_str(), AVIO_FLAG_WRITE); code < 0) return failed(output, code);
  if (int code = avformat_write_header(out, nullptr); code < 0) return failed(output, code);

  const auto read = [&](Input& i) {
    const int code = av_read_frame(i.format, i.packet);
    i.ended = code < 0;
    return code == AVERROR_EOF || code >= 0 ? 0 : code;
  };
  for (size_t n = 0; n < in.size(); ++n)
    if (int code = read(in[n]); code < 0) return failed(inputs[n], code);
  for (;;) {
    // The input whose next packet decodes first.
    size_t next = in.size();
    for (size_t n = 0; n < in.size(); ++n) {
      if (in[n].ended) continue;
      if (next == in.size() ||
          av_compare_ts(in[n].packet->dts, in[n].timeBase, in[next].packet->dts, in[next].timeBase) < 0)
        next = n;
    }
    if (next == in.size()) break;
    Input& i = in[next];
    if (i.packet->stream_index != 0) {
      av_packet_unref(i.packet);
    } else {
      i.packet->stream_index = i.stream;
      i.packet->pos = -1;
      av_packet_rescale_ts(i.packet, i.timeBase, out->streams[i.stream]->time_base);
      if (int code = av_interleaved_write_frame(out, i.packet); code < 0) return failed(output, code);
    }
    if (int code = read(i); code < 0) return failed(inputs[next], code);
  }
  if (int code = av_write_trailer(out); code < 0) return failed(output, code);
  if (int code = avio_closep(&out->pb); code < 0) return failed(output, code);
  return true;
}

}  // namespace bench
