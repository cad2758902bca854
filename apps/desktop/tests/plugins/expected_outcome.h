#pragma once
// Plugin calls a test expects to succeed or to fail. A call that goes the
// other way is a test failure naming the command; the answer is returned so
// the test can check the value or the error text. PluginTest is the fixture
// of a test suite about one plugin.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fake_plugin_host.h"

namespace saphel_test {

// The value of a call that must succeed.
inline Json expect_ok(FakePluginHost& host, Plugin& plugin, const std::string& command, Json args = Json::object()) {
  auto o = host.call(plugin, command, std::move(args));
  EXPECT_TRUE(o.ok) << command << ": " << o.error;
  return o.value;
}

// The error text of a call that must fail.
inline std::string expect_error(FakePluginHost& host, Plugin& plugin, const std::string& command,
                                Json args = Json::object()) {
  auto o = host.call(plugin, command, std::move(args));
  EXPECT_FALSE(o.ok) << command << " succeeded";
  return o.error;
}

// One plugin on a fake host of its own; ok() and error() call the plugin.
template <class P>
class PluginTest : public ::testing::Test {
 protected:
  Json ok(const std::string& command, Json args) { return expect_ok(host_, plugin_, command, std::move(args)); }
  std::string error(const std::string& command, Json args) {
    return expect_error(host_, plugin_, command, std::move(args));
  }

  FakePluginHost host_;
  P plugin_;
};

}  // namespace saphel_test
