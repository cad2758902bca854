// Building the state loads nothing of the WebRTC stack: GStreamer is set up
// by the first connection, and when its WebRTC elements cannot be loaded
// that connection fails with the stack's one start-up message. Each case
// runs in a fresh process, where GStreamer is not yet loaded.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "webrtc/webrtc.h"

namespace {

using namespace tovrin_saphel_desktop_lib::webrtc;

TEST(EngineDeathTest, MissingWebRtcElementsFailTheFirstConnectionWithItsMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto registry = std::filesystem::temp_directory_path() / "saphel-webrtc-empty-registry.bin";
  EXPECT_EXIT(
      {
        setenv("GST_PLUGIN_SYSTEM_PATH_1_0", "/nonexistent-plugin-folder", 1);
        setenv("GST_PLUGIN_PATH_1_0", "", 1);
        setenv("GST_REGISTRY_1_0", registry.c_str(), 1);
        auto state = make_webrtc_state([](const WebRtcEventPayload&) {});
        for (const char* id : {"first", "second"}) {
          const auto outcome = create_connection(*state, id);
          std::cerr << (outcome.ok ? std::string("created") : outcome.error) << std::endl;
        }
        std::exit(3);
      },
      testing::ExitedWithCode(3),
      "^Failed to create peer connection: Failed to register interceptors\n"
      "Failed to create peer connection: Failed to register interceptors\n$");
  std::filesystem::remove(registry);
}

TEST(EngineDeathTest, GStreamerIsSetUpByTheFirstConnectionOnly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto state = make_webrtc_state([](const WebRtcEventPayload&) {});
        std::cerr << "after start-up: " << (gst_is_initialized() ? "loaded" : "not loaded") << std::endl;
        close_connection(*state, "none");
        std::cerr << "after a close of nothing: " << (gst_is_initialized() ? "loaded" : "not loaded") << std::endl;
        const auto outcome = create_connection(*state, "first");
        std::cerr << "after the first connection: " << (outcome.ok && gst_is_initialized() ? "loaded" : "not loaded")
                  << std::endl;
        close_connection(*state, "first");
        std::exit(3);
      },
      testing::ExitedWithCode(3),
      "^after start-up: not loaded\nafter a close of nothing: not loaded\nafter the first connection: loaded\n$");
}

}  // namespace
