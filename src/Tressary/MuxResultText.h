// The multiplexer's result codes and their fixed texts (each begins with a
// blank, which belongs to it), for callers that report a code by its text.
#pragma once

// Success, and a job the caller cancelled.
inline constexpr int kMuxOk = 0;
inline constexpr int kMuxCancelled = -10000;
inline constexpr int kMuxFirstCode = 1;
inline constexpr int kMuxLastCode = 59;

// The text of a code 1..59; null for 2 (not used) and any other code.
const char16_t* GetMuxResultText(int code);
