#include <gtest/gtest.h>

#include "../../Zentile/Tests/Throws.h"
#include "TavimoRegPaths.h"

namespace {

TEST(ModuleFolder, RedirectedAndRestored) {
  RedirectModuleFolder(L"/data/app/lib/");
  EXPECT_STREQ(L"/data/app/lib/", GetModuleFolder().GetText());
  RedirectModuleFolder(Zent::CUnicodeString());
  // Without a redirection the installation lookup runs, which this
  // platform cannot answer.
  EXPECT_ZENT_THROW(GetModuleFolder(), Zent::CInternalError*);
}

}  // namespace
