#pragma once
// The program's version, from the build (the project version in CMakeLists.txt).

namespace daved {

const char* DavedVersion();

}  // namespace daved
