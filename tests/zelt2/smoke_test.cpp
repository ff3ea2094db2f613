/*
 * Checks only that the tests link against the library's message registrar.
 */
#include <gtest/gtest.h>

#include "host/msg/msg_registrar.h"

TEST(Zelt2Smoke, LibraryObjectsLink) { EXPECT_GE(MSG_ID_REGISTRAR::registered_count(), 0u); }
