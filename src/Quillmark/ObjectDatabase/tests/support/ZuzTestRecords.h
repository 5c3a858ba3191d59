// Stored forms of member descriptors for the engine's tests: a member's
// bytes as it writes them into a test database, and reading such bytes
// back, each under a chosen file format.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CZuzFormat;
class CZuzMember;

// The bytes the member writes for the object, at a fresh place of a test
// database whose write format is `format` (the 0x600 format when null).
std::vector<uint8_t> ZuzStoredBytes(const CZuzMember& member, const void* object,
                                    CZuzFormat* format = nullptr);

// Reads the member's stored form from the bytes into the object, with
// `format` as the read format (the 0x600 format when null); answers the
// number of bytes read. Errors of the read pass through.
uint32_t ZuzReadStored(const CZuzMember& member, void* object, const std::vector<uint8_t>& bytes,
                       CZuzFormat* format = nullptr);

// A format description of any version and base mark, with the parameters
// of the engine's formats (4-byte marks unless asked).
CZuzFormat& ZuzTestFormat(uint32_t version, uint32_t baseMark = 0, uint32_t markSize = 4);

// The engine error code the action raises, or 0.
int32_t ZuzErrorOf(const std::function<void()>& action);
