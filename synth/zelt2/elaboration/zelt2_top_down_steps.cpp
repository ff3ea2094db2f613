#include "elaboration/zelt2_top_down_steps.h"

// The kit's elaboration and the neighbouring passes join this table as their
// components are built.
ZELT2_ELABORATION_STEPS zelt2_default_elaboration_steps() {
  ZELT2_ELABORATION_STEPS steps{};
  return steps;
}

ZELT2_ELABORATION_STEPS& zelt2_elaboration_steps() {
  static ZELT2_ELABORATION_STEPS steps = zelt2_default_elaboration_steps();
  return steps;
}
