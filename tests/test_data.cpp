/*
 * Joins a relative name onto the DAVED_TESTDATA folder to find shared test files.
 */
#include "test_support.h"

namespace daved::testing {

std::filesystem::path TestData(const std::string& relative) {
  return std::filesystem::path(DAVED_TESTDATA) / relative;
}

}  // namespace daved::testing
