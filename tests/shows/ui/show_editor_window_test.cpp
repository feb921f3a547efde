#include "shows/ui/show_editor_window.h"

#include <gtest/gtest.h>

#include "editor/ui/editor_services.h"

namespace daved {
namespace {

TEST(ShowEditor, Placeholder) {
  testing::EditorServices env;
  TForm8 window(env.services);
  EXPECT_EQ(window.windowTitle(), "Modifica Show");
}

}  // namespace
}  // namespace daved
