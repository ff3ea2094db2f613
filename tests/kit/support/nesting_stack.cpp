/*
 * Runs body on a new thread whose stack is an anonymous mapping taken only as it is touched, with
 * an inaccessible page at its low end. It then waits for the thread and unmaps the whole region.
 */
#include "kit/support/nesting_stack.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace kit_test {

void on_stack(size_t bytes, const std::function<void()>& body) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  char* const map = static_cast<char*>(
      mmap(nullptr, bytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
  ASSERT_NE(map, MAP_FAILED) << bytes;
  // The lowest page is made inaccessible, so running past the stack faults rather than writing
  // outside the mapping; the usable stack starts one page up.
  mprotect(map, page, PROT_NONE);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, map + page, bytes);
  pthread_t thread;
  // A lambda with no captures converts to the plain function pointer pthread_create needs; body
  // travels through the void* argument.
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  EXPECT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)), 0);
  // The join must come before munmap, since the thread runs on the mapping.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  munmap(map, bytes + page);
}

}  // namespace kit_test
