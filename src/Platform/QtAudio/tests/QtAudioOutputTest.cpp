// The Qt sound output without a sound device: the buffer is refused with
// a reason, and nothing else answers as if it played.
#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>

#include <gtest/gtest.h>

#include "QtAudioOutput.h"

namespace {

SAudioFormat Stereo16() {
  SAudioFormat format;
  format.channels = 2;
  format.samplesPerSec = 48000;
  format.bitsPerSample = 16;
  format.blockAlign = 4;
  format.avgBytesPerSec = 192000;
  return format;
}

TEST(QtAudioOutput, WithoutAnApplicationTheBufferIsRefused) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  CQtAudioOutput output;
  EXPECT_FALSE(output.CreateBuffer(Stereo16(), 384000));
  EXPECT_EQ(output.GetLastError(), "no Qt application: no sound output");
  EXPECT_FALSE(output.HasBuffer());
  EXPECT_FALSE(output.Play());
  uint32_t cursor = 7;
  EXPECT_FALSE(output.GetPlayCursor(cursor));
  EXPECT_EQ(cursor, 7u);
}

TEST(QtAudioOutput, WithoutASoundDeviceTheBufferIsRefused) {
  int argc = 1;
  char name[] = "QtAudioOutputTest";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  if (!QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "this machine has a sound device";
  CQtAudioOutput output;
  EXPECT_FALSE(output.CreateBuffer(Stereo16(), 384000));
  EXPECT_EQ(output.GetLastError(), "no sound output device");
  EXPECT_FALSE(output.HasBuffer());
  EXPECT_FALSE(output.SetVolume(0));
}

}  // namespace
