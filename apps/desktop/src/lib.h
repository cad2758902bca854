#pragma once
// The host's entry: start-up in its fixed order, the setup callback and the
// command handler of the nine bridge commands.
#include "shell/app_context.h"
#include "shell/app_handle.h"
#include "shell/event_hub.h"
#include "webrtc/webrtc.h"

namespace tovrin_saphel_desktop_lib {

namespace shell {
struct Observers;
}

// Runs the application; returns when its window has closed. Ends the process
// with a failure status when start-up fails.
void start_application();

// The setup callback: does nothing and reports success.
bool app_setup_hook(const shell::AppHandle& app, std::string& error);

// Takes the nine bridge commands; false for any other name.
bool app_invoke_handler(shell::Invoke& call);

// The generated application context: identity, window "main", content
// security policy, plugin configuration and the embedded assets.
shell::AppContext generate_context();

// Carries each bridge event, from any thread, to the page's listeners of
// "webrtc-event" as {connection_id, event_type, payload}, in order: all that
// came before the main thread took them in one crossing (see
// webrtc_event_batch.h).
webrtc::EventSink webrtc_event_sink(std::shared_ptr<shell::EventHub> events);

// The bridge's settings in the shipped host: the TURN credential given at run
// time (the environment's SAPHEL_TURN_CREDENTIAL, or the file
// "turn-credential" in the application's config folder) or at build time.
// Says on standard error where none is usable, never what it is.
webrtc::BridgeOptions shipped_bridge_options();

// start_application with observers and bridge settings, for the end-to-end
// and benchmark builds.
void start_application_observed(const shell::Observers& observers, const webrtc::BridgeOptions& bridge);

}  // namespace tovrin_saphel_desktop_lib
