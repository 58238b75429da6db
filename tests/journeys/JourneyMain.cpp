// The journeys' main: starts an X server of its own (Xvfb, on a display it picks), shows
// the app there, and runs the journeys against it. Screenshots are taken from that
// server.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct XServer {
  pid_t pid = -1;
  std::string display;
};

// Starts Xvfb on a free display; it writes the display's number to a pipe once it
// accepts clients.
XServer startXvfb() {
  XServer x;
  int fds[2];
  if (pipe(fds) != 0) return x;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) dup2(devnull, STDERR_FILENO);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x800x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) return x;
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return x;
  }
  x.pid = pid;
  x.display = ":" + number;
  return x;
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // a listing needs no display
  const XServer x = startXvfb();
  if (x.pid < 0) {
    std::fprintf(stderr, "journeys: could not start Xvfb (scripts/setup installs it)\n");
    return 1;
  }
  setenv("DISPLAY", x.display.c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int rc = 1;
  {
    QGuiApplication app(argc, argv);
    rc = RUN_ALL_TESTS();
  }
  kill(x.pid, SIGTERM);
  waitpid(x.pid, nullptr, 0);
  return rc;
}
