// Result codes of the filter layer: 32-bit values with the media
// framework's numbers, negative for failures.
#pragma once

#include <cstdint>

using HRESULT = int32_t;

// Callers tell success from failure by the sign alone, so S_OK is just one of several successes.
// Code that needs plain success compares with S_OK itself, as the pull worker does after Receive.
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
// The literal has its top bit set and lies above the int32_t range, so the cast wraps it modulo
// 2^32: 0x8007000E becomes -2147024882. That negative value is what Failed looks for.
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000EU);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003U);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057U);
inline constexpr HRESULT VFW_E_NOT_COMMITTED = static_cast<HRESULT>(0x80040211U);
inline constexpr HRESULT VFW_E_WRONG_STATE = static_cast<HRESULT>(0x80040227U);
inline constexpr HRESULT VFW_E_TYPE_NOT_ACCEPTED = static_cast<HRESULT>(0x8004022AU);
inline constexpr HRESULT VFW_E_SIZENOTSET = static_cast<HRESULT>(0x80040212U);
// The top bit is clear here, so this is a success that carries extra news: 0x00040103 is 262403,
// and Succeeded accepts it.
inline constexpr HRESULT VFW_S_NO_MORE_ITEMS = 0x00040103;
inline constexpr HRESULT VFW_S_STATE_INTERMEDIATE = 0x00040268;
// An elementary-stream header that cannot be used to build a media type.
inline constexpr HRESULT VFW_E_INVALID_MEDIA_TYPE_HEADER = static_cast<HRESULT>(0x80040240U);

// S_FALSE and the VFW_S_ codes pass as well, so a true answer does not mean the call did
// everything asked.
inline constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
inline constexpr bool Failed(HRESULT hr) { return hr < 0; }

inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005U);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFU);
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001U);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002U);
inline constexpr HRESULT VFW_E_ALREADY_CONNECTED = static_cast<HRESULT>(0x80040204U);
inline constexpr HRESULT VFW_E_NO_ACCEPTABLE_TYPES = static_cast<HRESULT>(0x80040207U);
inline constexpr HRESULT VFW_E_INVALID_DIRECTION = static_cast<HRESULT>(0x80040208U);
inline constexpr HRESULT VFW_E_NOT_CONNECTED = static_cast<HRESULT>(0x80040209U);
inline constexpr HRESULT VFW_E_RUNTIME_ERROR = static_cast<HRESULT>(0x8004020BU);
inline constexpr HRESULT VFW_E_NO_TRANSPORT = static_cast<HRESULT>(0x80040266U);

// Event codes a filter reports to its graph.
inline constexpr long EC_ERRORABORT = 0x03;
