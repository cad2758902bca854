// Building the state: it stops with the one start-up message when the
// WebRTC elements cannot be loaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "webrtc/webrtc.h"

namespace {

using namespace tovrin_saphel_desktop_lib::webrtc;

TEST(EngineDeathTest, MissingWebRtcElementsStopStartUpWithItsMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: GStreamer not yet loaded
  const auto registry = std::filesystem::temp_directory_path() / "saphel-webrtc-empty-registry.bin";
  EXPECT_EXIT(
      {
        setenv("GST_PLUGIN_SYSTEM_PATH_1_0", "/nonexistent-plugin-folder", 1);
        setenv("GST_PLUGIN_PATH_1_0", "", 1);
        setenv("GST_REGISTRY_1_0", registry.c_str(), 1);
        try {
          make_webrtc_state([](const WebRtcEventPayload&) {});
        } catch (const std::runtime_error& e) {
          std::cerr << e.what() << std::endl;
          std::exit(3);
        }
        std::exit(0);
      },
      testing::ExitedWithCode(3), "^Failed to register interceptors\n$");
  std::filesystem::remove(registry);
}

}  // namespace
