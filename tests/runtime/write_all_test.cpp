// WriteAll against a pipe that is full: interrupted by a signal, and left non-blocking.
#include "runtime/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

void Ignore(int) {}

// A pipe whose buffer is already full, so the next write waits for the reader.
struct FullPipe {
  FullPipe() {
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    const int flags = ::fcntl(fds[1], F_GETFL);
    ::fcntl(fds[1], F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'f');
    while (::write(fds[1], block.data(), block.size()) > 0) ++filled;
    ::fcntl(fds[1], F_SETFL, flags);
  }
  ~FullPipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  // Reads everything until the write end closes; the fill bytes first.
  std::string Drain() {
    std::string all;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
      all.append(buffer, static_cast<std::size_t>(n));
    return all.substr(std::min(all.size(), static_cast<std::size_t>(filled) * 4096));
  }
  int fds[2] = {-1, -1};
  int filled = 0;
};

TEST(WriteAll, EveryByteArrivesThroughSignalsAndAFullNonBlockingPipe) {
  for (const bool nonBlocking : {false, true}) {
    SCOPED_TRACE(nonBlocking ? "non-blocking" : "blocking");
    FullPipe pipe;
    ASSERT_GT(pipe.filled, 0);
    if (nonBlocking) ::fcntl(pipe.fds[1], F_SETFL, ::fcntl(pipe.fds[1], F_GETFL) | O_NONBLOCK);
    // A handler without SA_RESTART: a write that has moved no byte yet fails with EINTR.
    struct sigaction action {
    }, before{};
    action.sa_handler = Ignore;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &before), 0);
    const pthread_t writer = ::pthread_self();
    std::string message;
    for (int i = 0; i < 20000; ++i) message += "line " + std::to_string(i) + "\r\n";
    std::string received;
    std::thread reader([&] {
      sigset_t usr1;
      sigemptyset(&usr1);
      sigaddset(&usr1, SIGUSR1);
      ::pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
      for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::pthread_kill(writer, SIGUSR1);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      received = pipe.Drain();
    });
    const bool ok = rt::WriteAll(pipe.fds[1], message.data(), message.size());
    ::close(pipe.fds[1]);
    pipe.fds[1] = -1;
    reader.join();
    ::sigaction(SIGUSR1, &before, nullptr);
    EXPECT_TRUE(ok);
    EXPECT_EQ(received.size(), message.size());
    EXPECT_TRUE(received == message);
  }
}

TEST(WriteAll, AClosedReaderEndsTheWriteWithFalse) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  ::close(fds[0]);
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &before);
  EXPECT_FALSE(rt::WriteAll(fds[1], "abc", 3));
  ::sigaction(SIGPIPE, &before, nullptr);
  ::close(fds[1]);
}

}  // namespace
