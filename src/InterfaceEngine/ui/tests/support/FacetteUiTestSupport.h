// Shared by FacetteUi's tests: one QApplication for the test program (on
// Qt's offscreen platform), the kit started once, painting into images, and
// a grab of a widget to PNG for a look (QM_GRAB_DIR names the folder;
// nothing is written without it), and outside judges run.
#pragma once

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "BoundedWait.h"
#include "Broadcaster.h"
#include "FileTestSupport.h"
#include "MessageIds.h"
#include "ViewUtils.h"

namespace facettetest {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "FacetteUiTests";
    static char* argv[] = {name, nullptr};
    mApp = std::make_unique<QApplication>(argc, argv);
    UViewUtils::Startup();
  }
  void TearDown() override {
    UViewUtils::Shutdown();
    mApp.reset();
  }

 private:
  std::unique_ptr<QApplication> mApp;
};

// Registered once however many test files include this.
inline ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Hears a task's end on its worker (add it to the task before Execute); a
// task that is not deleted automatically may be deleted only after it.
class FinishWatch : public LListener {
 public:
  bool ListenToMessage(int32_t message, void*) override {
    if (message == kMessageTaskFinished) finished = true;
    return false;
  }
  // On the test's thread.
  void Wait() {
    qm::test::PollUntil([this] { return finished.load(); }, "the task's end on its worker");
  }
  std::atomic<bool> finished{false};
};

// A white RGB32 image to draw on.
inline QImage Canvas(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

inline QRgb Table(Color_Brush index) {
  const uint32_t c = UViewUtils::PickColor(index);
  return qRgb(int(UViewColors::Red(c)), int(UViewColors::Green(c)), int(UViewColors::Blue(c)));
}

inline void Grab(QWidget* widget, const char* name) {
  const char* folder = std::getenv("QM_GRAB_DIR");
  if (!folder || !*folder) return;
  widget->grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
}

// Writes a tool-bar resource for a test: NAME.toolbar with the given words
// and NAME.bmp with `count` images of w x h side by side (light grey with
// one red pixel each); answers NAME.
inline QString WriteToolBarResource(const QTemporaryDir& dir, const QString& name,
                                    const std::vector<uint16_t>& words, int w, int h, int count) {
  const QString base = dir.filePath(name);
  QFile file(base + QStringLiteral(".toolbar"));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  for (uint16_t word : words) {
    const char bytes[2] = {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
    file.write(bytes, 2);
  }
  file.close();
  if (count > 0) {
    QImage strip(w * count, h, QImage::Format_RGB32);
    strip.fill(QColor(0xC0, 0xC0, 0xC0));
    for (int i = 0; i < count; ++i) strip.setPixel(i * w + 1, 1, qRgb(255, 0, 0));
    EXPECT_TRUE(strip.save(base + QStringLiteral(".bmp"), "BMP"));
  }
  return base;
}

// Runs an outside judge (an absolute path); its standard output, and in
// status its wait status (0 when it exited with 0). Started by posix_spawn,
// not QProcess: Qt starts its child with a clone that shares the test's
// memory, and ThreadSanitizer's note that the child was forked from a
// process with threads lands in the test itself, which then dies at its
// next new thread.
inline QString RunJudge(const QString& program, const QStringList& arguments, int* status = nullptr) {
  std::vector<std::string> argv{program.toStdString()};
  for (const QString& argument : arguments) argv.push_back(argument.toStdString());
  return QString::fromUtf8(filetest::RunAndCapture(argv, status));
}

}  // namespace facettetest
