// Readers are made anew for each file of a project, one after another: the
// room their lists grew is handed on to the next reader rather than given
// back and allocated again.
#pragma once

#include <cstddef>

namespace Verific {

// Hands from's room on to to, emptied, unless it grew past limit entries or
// to has as much already.
template <class LIST>
void PassOnRoom(LIST& from, LIST& to, size_t limit) {
  if (from.capacity() > limit || from.capacity() <= to.capacity()) return;
  from.clear();
  to.swap(from);
}

}  // namespace Verific
