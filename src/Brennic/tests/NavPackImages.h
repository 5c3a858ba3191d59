// Test helpers for the navigation pack packets: a structure's wire image
// written through a bit writer, and random images.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "AppBits.h"

using Image = std::vector<uint8_t>;

// The wire image of a Pci, Dsi or part of one, written into a buffer of
// exactly its size that starts out filled with 0xA5 (so any byte the writer
// skips shows).
template <typename T>
Image WireImage(const T& part, int size = T::kBytes) {
  Image image(static_cast<size_t>(size), 0xA5);
  CAppBits bits(image.data(), size);
  part.WriteBits(bits);
  EXPECT_EQ(size, bits.GetBytePosition());
  EXPECT_TRUE(bits.IsByteAlligned());
  EXPECT_FALSE(bits.HasOverrun());
  return image;
}

inline Image RandomImage(std::mt19937& random, int size) {
  Image image(static_cast<size_t>(size));
  for (uint8_t& b : image) b = static_cast<uint8_t>(random());
  return image;
}

// The image with bytes [from, to] cleared.
inline Image Cleared(Image image, int from, int to) {
  for (int k = from; k <= to; ++k) image[static_cast<size_t>(k)] = 0;
  return image;
}
