// MakeAudioStream: the audio packetiser for a detected audio file kind, as
// the job's packetiser factory and the parameter file's carried streams
// make them.
#pragma once

#include <cstdint>
#include <memory>

class ElementStream;

// The packetiser of stream number n for the file kind (the Quillmark file
// type of the stream's first file); null for a kind without one.
std::unique_ptr<ElementStream> MakeAudioStream(int fileType, int32_t number);
