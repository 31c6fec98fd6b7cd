/*
 * Registers the shared test components in a single translation unit.
 */
#include "TestComponents.h"

namespace ts::test {
TS_REGISTER_COMPONENT(Recorder)
TS_REGISTER_COMPONENT(Holder)
TS_REGISTER_COMPONENT(Thrower)
}  // namespace ts::test
