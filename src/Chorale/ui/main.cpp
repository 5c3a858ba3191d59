// Chorale: the AC-3 encoder program.
#include <QApplication>

#include <unistd.h>

#include <string>

#include "EncoderApp.h"

// Starts Qt and runs the encoder with the current directory, ended by a slash, or the root if it
// is unreadable.
int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  char buffer[4096];
  std::string folder = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
  if (folder.empty() || folder.back() != '/') folder += '/';
  CEncoderApp app;
  return app.Run(MString::FromUtf8(folder));
}
