#include <gtest/gtest.h>

#include "host/msg/msg_registrar.h"

// The library's load-time registration ran: its objects are linked in.
TEST(Zelt2Smoke, LibraryObjectsLink) { EXPECT_GT(MSG_ID_REGISTRAR::registered_count(), 0u); }
