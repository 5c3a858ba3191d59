// libavcodec's parser cutting an MPEG audio stream into the packets its
// decoders take: shared by the tests that use libavcodec as their judge and
// by the benchmark that times it. Include only where libavcodec is linked.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <string>
#include <vector>

namespace mpatest {

// The packets of a whole stream as libavcodec's parser for id cuts them.
inline std::vector<std::string> ParsePackets(const std::string& stream, AVCodecID id) {
  std::vector<std::string> packets;
  AVCodecParserContext* parser = av_parser_init(id);
  AVCodecContext* context = avcodec_alloc_context3(nullptr);
  std::string padded = stream + std::string(AV_INPUT_BUFFER_PADDING_SIZE, '\0');
  const auto* data = reinterpret_cast<const uint8_t*>(padded.data());
  int left = static_cast<int>(stream.size());
  while (true) {
    uint8_t* out = nullptr;
    int outSize = 0;
    const int used = av_parser_parse2(parser, context, &out, &outSize, left > 0 ? data : nullptr, left,
                                      AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    data += used;
    left -= used;
    if (outSize > 0) packets.emplace_back(reinterpret_cast<const char*>(out), static_cast<size_t>(outSize));
    if (left <= 0 && outSize == 0) break;
  }
  avcodec_free_context(&context);
  av_parser_close(parser);
  return packets;
}

}  // namespace mpatest
