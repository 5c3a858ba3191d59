// Hand-built AVI files for the tests: a header list with the main header
// and one stream list, optional JUNK, and a movie list whose first chunk
// holds the payload. Only the fields the readers look at are filled.
#pragma once

#include <cstdint>
#include <string>

namespace avitest {

inline void PutLittle32(std::string& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// tag, little-endian size, body, and a pad byte after an odd body unless
// told not to pad.
inline std::string Chunk(const std::string& tag, const std::string& body, bool pad = true) {
  std::string bytes = tag;
  PutLittle32(bytes, static_cast<uint32_t>(body.size()));
  bytes += body;
  if (pad && body.size() % 2 != 0) bytes.push_back('\0');
  return bytes;
}

inline std::string List(const std::string& type, const std::string& body) {
  return Chunk("LIST", type + body);
}

struct AviLayout {
  std::string streamType = "vids";
  std::string handler = "MMES";
  std::string junk;     // a JUNK chunk of these bytes after the header list
  bool padJunk = true;  // RIFF's pad byte after an odd JUNK body
  std::string firstChunkTag = "00dc";
  std::string payload;              // the first movie chunk's data
  std::string trailing = "audio!";  // the movie chunk after it (01wb)
};

inline std::string BuildAvi(const AviLayout& layout) {
  const std::string mainHeader = Chunk("avih", std::string(56, '\0'));
  std::string streamHeader = layout.streamType + layout.handler;
  streamHeader.resize(56, '\0');
  const std::string streamList =
      List("strl", Chunk("strh", streamHeader) + Chunk("strf", std::string(40, '\0')));
  std::string body = "AVI " + List("hdrl", mainHeader + streamList);
  if (!layout.junk.empty()) body += Chunk("JUNK", layout.junk, layout.padJunk);
  body += List("movi", Chunk(layout.firstChunkTag, layout.payload) + Chunk("01wb", layout.trailing));
  body += Chunk("idx1", std::string(16, '\0'));
  return Chunk("RIFF", body);
}

}  // namespace avitest
