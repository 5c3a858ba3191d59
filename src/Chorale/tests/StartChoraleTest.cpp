// The authoring program starts the encoder program by its absolute path
// beside itself, with no arguments.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "ChoraleTestFolder.h"
#include "StartChorale.h"

namespace {

TEST(StartChoraleTest, RunsTheProgramBesideTheCaller) {
  ChoraleTestFolder folder;
  const std::string fifo = folder / "said";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The stand-in program says its path and argument count.
  const std::string program = folder.Write("Chorale", "#!/bin/sh\necho \"$0 $#\" > '" + fifo + "'\n");
  ::chmod(program.c_str(), 0755);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);

  EXPECT_EQ(ChoralePath(MString::FromUtf8(folder / "Quillmark")), MString::FromUtf8(program));
  ASSERT_TRUE(StartChorale(MString::FromUtf8(folder / "Quillmark")));
  pollfd wait{reader, POLLIN, 0};
  ASSERT_EQ(::poll(&wait, 1, 60000), 1) << "the program never spoke";
  char said[512] = {};
  const ssize_t n = ::read(reader, said, sizeof said - 1);
  ::close(reader);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(said, size_t(n)), program + " 0\n");

  // Nothing to run: nothing started.
  EXPECT_FALSE(StartChorale(MString::FromUtf8(folder / "elsewhere/Quillmark")));
}

}  // namespace
