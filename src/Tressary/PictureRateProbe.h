// Picture-rate probes: whether a video file, or the first video named in a
// multiplexer list, is a 30 or a 25 pictures-a-second stream. They read
// the stream's headers only and write nothing.
#pragma once

// 30 (NTSC), 25 (PAL), 0 when the rate cannot be told, -1 for a null path
// or a file that cannot be analysed as MPEG video. With guessFromSize a
// stream of another system is judged by its height (64 or 112 lines: 30;
// 80 or 144: 25).
int ProbePictureRate(const char16_t* path, int guessFromSize);

// The rate of the file named on the list's first video line ("V", "S",
// "MN", "SL", "ST", "V_SM", "V_NSM"); 0 for a list without one, -1 for a
// null path or a list that cannot be read. Comment lines and lines without
// a type word, a number and one more word are skipped.
int ProbeMuxListPictureRate(const char16_t* listPath, int guessFromSize);
