// Timecode text of the list readers: loosely typed timecodes ("1:2:3:4",
// "1224", "12;24") brought into the normal form hh:mm:ss:ff (hh:mm:ss;ff at
// any rate but 30) and counted in frames.
#pragma once

// Parses the text in place and rewrites it in the normal form; the buffer
// must hold 12 characters. Digits are read from the right in pairs
// (frames, seconds, minutes, hours; a field of one digit between
// separators counts as "0" and that digit); at most eight digits. Frames
// must be below the rate, seconds and minutes at most 59, hours at most 24.
// 0, or -1 with the buffer unchanged. An empty text is 00:00:00:00.
int NormalizeTimecode(char16_t* text, int& hours, int& minutes, int& seconds, int& frames, int rate);

// The frame count of the text at the rate; -1 for a null text or one that
// NormalizeTimecode refuses. The text itself is not changed.
int TimecodeToFrames(const char16_t* text, int rate);

// ((hours x 60 + minutes) x 60 + seconds) x rate + frames.
int FramesOf(int hours, int minutes, int seconds, int frames, int rate);
