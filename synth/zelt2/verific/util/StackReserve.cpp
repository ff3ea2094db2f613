#include "verific/util/StackReserve.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace Verific {

namespace {

// The lowest usable address of the calling thread's stack (stacks grow down
// on every platform the kit runs on); 0 when it cannot be told.
uintptr_t stack_low_end() {
#ifdef _WIN32
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return uintptr_t(low);
#else
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* low = nullptr;
  size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
  pthread_attr_destroy(&attributes);
  return known ? reinterpret_cast<uintptr_t>(low) : 0;
#endif
}

}  // namespace

uintptr_t StackFloor() {
  thread_local const uintptr_t low = stack_low_end();
  return low != 0 ? low + kStackReserve : 0;
}

bool StackNearlyFull() { return BelowStackFloor(StackFloor()); }

}  // namespace Verific
