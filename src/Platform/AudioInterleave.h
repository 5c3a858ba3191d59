// The MPEG-2 audio interleaver: the outside library that weaves an MPEG-2
// audio main stream and its extension stream into one output stream.
//
// No such library exists on this platform (nothing here reads or writes
// the extension stream's interleave): the entry is kept so that its
// callers stay as they are, and it reports that the interleave is not
// available, writing nothing.
#pragma once

// False, with the error reported, when no output was made.
bool Mpeg2AudioInterleave(const char16_t* mainStream, const char16_t* extensionStream,
                          const char16_t* output);
