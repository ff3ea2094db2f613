/*
 * Defines the defaulted virtual destructors of the analyzer and elaborator base classes.
 */
#include "host/basex/basex_analyzer.h"

BASEX_ANALYZER::~BASEX_ANALYZER() = default;

BASEX_ELABORATOR::~BASEX_ELABORATOR() = default;
