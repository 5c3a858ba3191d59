// Trace: the sink of the build-step libraries' trace texts. Callers pass a
// tag ("error", "warning", "mux_list" ...) and a text or a format with its
// arguments; everything is discarded and no trace output exists.
#pragma once

void Trace(const char16_t* tag, const char16_t* text);

template <typename... Args>
inline void Trace(const char16_t* /*tag*/, const char16_t* /*format*/, const Args&... /*args*/) {}
