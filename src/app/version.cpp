/*
 * Hands out the version text that the build defines as DAVED_VERSION.
 */
#include "app/version.h"

namespace daved {

const char* DavedVersion() { return DAVED_VERSION; }

}  // namespace daved
