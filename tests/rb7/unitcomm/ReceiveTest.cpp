#include "tests/rb7/unitcomm/EngineFixture.h"
