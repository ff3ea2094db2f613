#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "host/osi/osi_close.h"

namespace {

bool is_open(int fd) { return fcntl(fd, F_GETFD) != -1; }

// Descriptors handed over are all closed in the end, and a descriptor of
// another owner is never closed, however the numbers of the two interleave
// (a closed number is given out again, to either).
TEST(OsiCloseSoon, ClosesAllItIsGivenAndNothingElse) {
  struct CASE {
    const char* name;
    std::string owners;  // per descriptor opened in turn: 'h' handed over, 'o' another's
  };
  const CASE cases[] = {
      {"one run", "hhhhh"},
      {"another's between", "hhohhoho"},
      {"longer than a run", std::string(70, 'h')},
      {"another's after a full run", std::string(32, 'h') + "ohh"},
      {"another's first", "ohhh"},
  };
  for (const CASE& c : cases) {
    osi_close_pending();
    std::vector<int> handed;
    std::vector<int> others;
    for (const char owner : c.owners) {
      const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0) << c.name;
      if (owner == 'h') {
        osi_close_soon(fd);
        handed.push_back(fd);
      } else {
        others.push_back(fd);
      }
      for (const int other : others) {
        ASSERT_TRUE(is_open(other)) << c.name << " " << other;
      }
    }
    osi_close_pending();
    for (const int fd : handed) {
      const bool reused = std::find(others.begin(), others.end(), fd) != others.end();
      EXPECT_TRUE(reused || !is_open(fd)) << c.name << " " << fd;
    }
    for (const int other : others) {
      EXPECT_TRUE(is_open(other)) << c.name << " " << other;
      close(other);
    }
  }
}

// Pending descriptors stay few however many files are read: a project of
// thousands must not run out of them.
TEST(OsiCloseSoon, KeepsFewPending) {
  osi_close_pending();
  std::set<int> handed;  // numbers are given out again once closed
  const int source = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(source, 0);
  for (int i = 0; i < 1000; ++i) {
    // Numbers above those the test process may have inherited: consecutive.
    const int fd = fcntl(source, F_DUPFD_CLOEXEC, 500);
    ASSERT_GE(fd, 0) << i;
    osi_close_soon(fd);
    handed.insert(fd);
  }
  EXPECT_LE(std::count_if(handed.begin(), handed.end(), is_open), 32);
  osi_close_pending();
  EXPECT_EQ(std::count_if(handed.begin(), handed.end(), is_open), 0);
  close(source);
}

}  // namespace
