// The picture shapes of the players: a decoded picture (rows of width x
// pixel size bytes, back to back, top row first) turned into the shown one
// of the same size.
#pragma once

#include <cstdint>

#include "TvShape.h"

// Three of every four rows between two black bars of height / 8 rows.
void ConvertToLetterBox(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                        int32_t pixelSize);
// The middle three quarters of each row stretched to the whole width:
// three pixels give four, the third repeated.
void ConvertToPanScan(uint8_t* destination, const uint8_t* source, int32_t width, int32_t height,
                      int32_t pixelSize);
// By shape: letterbox, pan-scan, or a plain copy for wide and normal;
// any other shape writes nothing and answers false.
bool ConvertTvShape(decoder_tv_shape_t shape, uint8_t* destination, const uint8_t* source, int32_t width,
                    int32_t height, int32_t pixelSize);
