// Start-up of the host, in its fixed order: invoke key and bootstrap, the
// plugins, the managed bridge state, the setup callback, the command handler,
// the context (on its own thread), then the event loop.
#include "lib.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <system_error>

#include "context.h"
#include "hop_trace.h"
#include "plugins/plugins.h"
#include "shell/app.h"
#include "shell/bootstrap.h"
#include "shell/context_thread.h"
#include "shell/main_queue.h"
#include "shell/z85.h"
#include "webrtc/diagnostics.h"
#include "webrtc/ice_config.h"
#include "webrtc/turn_credential.h"
#include "webrtc/webrtc.h"
#include "webrtc_event_batch.h"

namespace tovrin_saphel_desktop_lib {

namespace {
[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  std::exit(1);
}

// For the hop trace: the texts of the channel messages among the records.
void mark_message_texts(const char* hop, const std::vector<Json>& records) {
  for (const auto& record : records) {
    if (record.at("event_type") != "data-channel-message") continue;
    const auto data = record.at("payload").find("data");
    if (data != record.at("payload").end() && data->is_string())
      hop_trace::mark(hop, data->get_ref<const std::string&>());
  }
}
}  // namespace

webrtc::EventSink webrtc_event_sink(std::shared_ptr<shell::EventHub> events) {
  auto batch = std::make_shared<WebRtcEventBatch>();
  return [events = std::move(events), batch](const webrtc::WebRtcEventPayload& event) {
    if (hop_trace::recorder() != nullptr && event.payload.contains("data") && event.payload["data"].is_string())
      hop_trace::mark("5 event sink", event.payload["data"].get_ref<const std::string&>());
    // The first event of a batch brings the main thread round; the ones that
    // come before it takes the batch go with it.
    if (!batch->add(event)) return;
    shell::post_to_main([events, batch] {
      auto records = batch->take();
      if (records.empty()) return;
      if (hop_trace::recorder() != nullptr) mark_message_texts("6 main thread", records);
      events->emit_all("webrtc-event", std::move(records));
    });
  };
}

bool app_setup_hook(const shell::AppHandle&, std::string&) { return true; }

webrtc::BridgeOptions shipped_bridge_options() {
  webrtc::BridgeOptions options;
  const auto credential = webrtc::find_turn_credential(std::getenv("SAPHEL_TURN_CREDENTIAL"),
                                                       webrtc::turn_credential_file(context::kIdentifier),
                                                       webrtc::built_in_ice_settings().turn_credential);
  for (const auto& note : credential.notes) webrtc::log_line(note);
  options.turn_credential = credential.value;
  return options;
}

void start_application() { start_application_observed(shell::Observers{}, shipped_bridge_options()); }

void start_application_observed(const shell::Observers& observers, const webrtc::BridgeOptions& bridge) {
  // 1. The invoke key (never logged) and 2. the page bootstrap.
  std::string key;
  try {
    key = shell::make_invoke_key();
  } catch (const std::system_error& e) {
    fail(std::string("fatal error: could not read the system entropy source: ") + e.what());
  }
  shell::Builder builder(key, shell::bootstrap_script("linux", key));

  // 3. The plugins, in their fixed order.
  for (auto& plugin : plugins::make_plugins()) builder.plugin(std::move(plugin));

  // 4. The one managed state; its events go to the page in order.
  std::shared_ptr<webrtc::WebRTCState> state;
  try {
    // The sink only queues each event for the main thread.
    webrtc::BridgeOptions options = bridge;
    options.events_on_stack_threads = true;
    state = webrtc::make_webrtc_state(webrtc_event_sink(builder.events()), options);
  } catch (const std::exception& e) {
    fail(e.what());
  }
  builder.manage(state);
  builder.on_page_unload([state] { webrtc::close_all(*state); });

  // 5. and 6.
  builder.setup(app_setup_hook);
  builder.invoke_handler(app_invoke_handler);
  builder.observers(observers);

  // 7. The context, on its own thread with a large stack.
  shell::AppContext context = shell::build_context_on_thread(generate_context);

  // 8. Run until the window closes.
  if (auto error = builder.run(std::move(context))) fail("error while running the application: " + *error);
  webrtc::close_all(*state);
}

}  // namespace tovrin_saphel_desktop_lib
