// Qt for a test program that draws text or pictures through the imaging
// kit's window side: a QGuiApplication on the offscreen platform (unless
// QT_QPA_PLATFORM names another; a whole-program run gets no environment
// from ctest) with GlimmetUi's services installed, made before the first
// test and ended after the last. A program registers it once:
//   const auto* gQt = ::testing::AddGlobalTestEnvironment(new QimQtTestEnvironment("MyTests"));
#pragma once

#include "QimPlatformQt.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

class QimQtTestEnvironment : public ::testing::Environment {
 public:
  explicit QimQtTestEnvironment(const char* program) : mName(program) {}
  void SetUp() override {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    mArgv[0] = mName.data();
    mApp = std::make_unique<QGuiApplication>(mArgc, mArgv);
    CQimPlatformQt::install();
  }
  void TearDown() override { mApp.reset(); }

 private:
  std::string mName;
  // QGuiApplication keeps references to both for its lifetime.
  int mArgc = 1;
  char* mArgv[2] = {nullptr, nullptr};
  std::unique_ptr<QGuiApplication> mApp;
};
