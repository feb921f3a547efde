#include "shows/show_document.h"

#include <gtest/gtest.h>

namespace daved {
namespace {

TEST(ShowDocument, Placeholder) { EXPECT_EQ(ShowDocument().name(), "NewSequence"); }

}  // namespace
}  // namespace daved
