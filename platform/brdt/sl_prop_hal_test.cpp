// The property store and the module registry.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "brdt/sl_hal.h"
#include "brdt/sl_prop.h"

namespace {

// The store is shared by the whole process, so the test clears it before and after.
TEST(Properties, ValuesDefaultsScriptedChangesAndLimits) {
  sl::prop::reset();
  char v[PROPERTY_VALUE_MAX];
  EXPECT_EQ(0, property_get("hw.fm.init", v, nullptr));
  EXPECT_STREQ("", v);
  EXPECT_EQ(3, property_get("hw.fm.init", v, "abc"));
  EXPECT_STREQ("abc", v);

  EXPECT_EQ(0, property_set("hw.fm.mode", "normal"));
  EXPECT_EQ(6, property_get("hw.fm.mode", v, "x"));
  EXPECT_STREQ("normal", v);
  // The limit includes the terminator: PROPERTY_VALUE_MAX characters are refused and one fewer is
  // accepted.
  EXPECT_EQ(-1, property_set("hw.fm.mode", std::string(PROPERTY_VALUE_MAX, 'a').c_str()));
  EXPECT_EQ(0, property_set("k", std::string(PROPERTY_VALUE_MAX - 1, 'a').c_str()));
  EXPECT_EQ(PROPERTY_VALUE_MAX - 1, property_get("k", v, nullptr));

  // A service that reports ready on the third look.
  sl::prop::put("hw.fm.init", "0");
  sl::prop::changeAfterReads("hw.fm.init", 3, "1");
  std::string seen;
  for (int i = 0; i < 4; ++i) {
    property_get("hw.fm.init", v, nullptr);
    seen += v;
  }
  EXPECT_EQ("0011", seen);
  // Two reads at the top of the test plus four in the loop.
  EXPECT_EQ(6, sl::prop::reads("hw.fm.init"));

  using Sets = std::vector<std::pair<std::string, std::string>>;
  // Neither the refused value nor the one preloaded with put() appears here.
  EXPECT_EQ((Sets{{"hw.fm.mode", "normal"}, {"k", std::string(PROPERTY_VALUE_MAX - 1, 'a')}}), sl::prop::sets());
  sl::prop::reset();
  EXPECT_TRUE(sl::prop::sets().empty());
  EXPECT_EQ("", sl::prop::get("hw.fm.mode"));
}

// Registering, replacing and removing all act on one registry, so the order of the steps matters
// and the name is unregistered at the end.
TEST(Modules, RegistryAnswersByName) {
  hw_module_t a = {"camera", "a", nullptr, nullptr};
  hw_module_t b = {"camera", "b", nullptr, nullptr};
  const hw_module_t* m = nullptr;
  // An unknown name and a null name give different errors.
  EXPECT_EQ(-ENOENT, hw_get_module("camera", &m));
  EXPECT_EQ(-EINVAL, hw_get_module(nullptr, &m));
  sl::hal::registerModule("camera", &a);
  ASSERT_EQ(0, hw_get_module("camera", &m));
  EXPECT_EQ(&a, m);
  // A second module under the same name replaces the first, and removing the name later does not
  // bring the first one back.
  sl::hal::registerModule("camera", &b);
  ASSERT_EQ(0, hw_get_module("camera", &m));
  EXPECT_EQ(&b, m);
  EXPECT_EQ(-ENOENT, hw_get_module("sensors", &m));
  sl::hal::unregisterModule("camera");
  EXPECT_EQ(-ENOENT, hw_get_module("camera", &m));
}

}  // namespace
