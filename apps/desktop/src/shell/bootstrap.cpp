/*
 * Builds the page's bootstrap script by filling placeholders in a JavaScript template held as a
 * raw string. Host values go in as JSON literals, which JavaScript reads as string literals, so a
 * quote or backslash in them cannot end the literal early. In the page, invoke posts a call to the
 * host's channel and returns a promise, while two dispatch functions hand host messages to
 * callbacks kept in a map. That map, the id counter and the invoke key are variables of the
 * script's outer function, shared by the functions defined inside it.
 */
#include "shell/bootstrap.h"

#include <nlohmann/json.hpp>

#include "shell/asset_scheme.h"
#include "shell/call_route.h"

namespace tovrin_saphel_desktop_lib::shell {

namespace {
// Delivers one host message to a registered callback. The host passes the
// message as JSON text, never as script.
constexpr std::string_view kProcessMessage = R"JS(function (callbackId, messageJson) {
    var fn = callbacks.get(callbackId);
    if (typeof fn !== "function") return;
    var message;
    try { message = JSON.parse(messageJson); } catch (e) { return; }
    try { fn(message); } catch (e) { console.error(e); }
  })JS";

constexpr std::string_view kTemplate = R"JS((function () {
  "use strict";
  if (window.__SAPHEL_HOST__) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.saphel;
  if (!channel) return;
  var post = channel.postMessage.bind(channel);
  var KEY = __KEY__;
  var callbacks = new Map();
  var nextCallback = 1;
  function errorText(e) {
    if (typeof e === "string") return e;
    if (e && typeof e.message === "string") return e.message;
    return String(e);
  }
  // A text holding a lone UTF-16 surrogate has no UTF-8 form, so the host
  // could not read the call and would never answer it: refuse it here. Each
  // text of the call (keys too) is checked where it stands, so a long text
  // is neither copied nor scanned twice. The page's JSON writes such a
  // surrogate as an escape, and a real pair never: engines without the
  // check of a text's own form scan the call's JSON instead.
  var LONE_SURROGATE = /(^|[^\\])(\\\\)*\\ud[89a-f][0-9a-f]{2}/;
  var isWellFormed = String.prototype.isWellFormed;
  function wellFormed(value, within) {
    if (typeof value === "string") return isWellFormed.call(value);
    if (value === null || typeof value !== "object") return true;
    if (typeof value.toJSON === "function" || value instanceof String) {
      return !LONE_SURROGATE.test(JSON.stringify(value));
    }
    if (within.indexOf(value) >= 0) throw new TypeError("the arguments hold a cycle");
    within.push(value);
    var keys = Object.keys(value);
    for (var i = 0; i < keys.length; i++) {
      if (!isWellFormed.call(keys[i]) || !wellFormed(value[keys[i]], within)) return false;
    }
    within.pop();
    return true;
  }
  function holdsLoneSurrogate(cmd, args) {
    if (typeof isWellFormed !== "function") return LONE_SURROGATE.test(JSON.stringify([cmd, args]));
    return !isWellFormed.call(cmd) || !wellFormed(args, []);
  }
  function invoke(cmd, args) {
    if (typeof cmd !== "string") return Promise.reject("command must be a string");
    try {
      if (args === undefined) args = {};
      if (holdsLoneSurrogate(cmd, args)) {
        return Promise.reject("invalid args for command `" + cmd + "`: a text holds a lone UTF-16 surrogate, " +
                              "which is not valid Unicode");
      }
      return post({ cmd: cmd, key: KEY, args: args }).then(
        function (value) { return value === undefined ? null : value; },
        function (e) { throw errorText(e); });
    } catch (e) {
      return Promise.reject(errorText(e));
    }
  }
  function registerCallback(fn) {
    var id = nextCallback++;
    callbacks.set(id, fn);
    return id;
  }
  function unregisterCallback(id) { callbacks.delete(id); }
  // The page's console warnings and errors, and what it leaves uncaught, go
  // to the host's standard error as well; ordinary log lines do not.
  var consoleChannel = handlers.saphelConsole;
  function consoleText(args) {
    var parts = [];
    for (var i = 0; i < args.length; i++) {
      var a = args[i];
      if (typeof a === "string") { parts.push(a); continue; }
      if (a instanceof Error) { parts.push(a.name + ": " + a.message + (a.stack ? "\n" + a.stack : "")); continue; }
      try {
        var json = JSON.stringify(a);
        parts.push(json === undefined ? String(a) : json);
      } catch (e) {
        parts.push(String(a));
      }
    }
    return parts.join(" ");
  }
  function toHost(level, text) {
    try { consoleChannel.postMessage({ key: KEY, level: level, text: String(text).slice(0, 8000) }); } catch (e) {}
  }
  if (consoleChannel) {
    ["warn", "error"].forEach(function (level) {
      var original = console[level];
      console[level] = function () {
        toHost(level, consoleText(arguments));
        return original.apply(console, arguments);
      };
    });
    if (typeof window.addEventListener === "function") {
      window.addEventListener("error", function (event) {
        var where = event.filename ? " (" + event.filename + ":" + event.lineno + ")" : "";
        toHost("error", "Uncaught " + (event.error !== undefined ? consoleText([event.error]) : event.message) + where);
      });
      window.addEventListener("unhandledrejection", function (event) {
        toHost("error", "Unhandled rejection: " + consoleText([event.reason]));
      });
    }
  }
  Object.defineProperty(window, "__SAPHEL_DISPATCH__", {
    value: __PROCESS_MESSAGE__, enumerable: false, writable: false, configurable: false });
  // Many host messages in one call: the JSON text of [[callbackId, message], ...].
  function processBatch(batchJson) {
    var batch;
    try { batch = JSON.parse(batchJson); } catch (e) { return; }
    if (!Array.isArray(batch)) return;
    for (var i = 0; i < batch.length; i++) {
      var entry = batch[i];
      var fn = Array.isArray(entry) ? callbacks.get(entry[0]) : undefined;
      if (typeof fn !== "function") continue;
      try { fn(entry[1]); } catch (e) { console.error(e); }
    }
  }
  Object.defineProperty(window, "__SAPHEL_DISPATCH_BATCH__", {
    value: processBatch, enumerable: false, writable: false, configurable: false });
  // Where a worker of the page sends a call whose long text goes as the body
  // of a request rather than through the channel, which it cannot reach.
  var callRoute = Object.freeze({ address: __ROUTE_ADDRESS__, key: __ROUTE_KEY__ });
  Object.defineProperty(window, "__SAPHEL_HOST__", {
    value: Object.freeze({ os: __OS__, invoke: invoke, registerCallback: registerCallback,
                           unregisterCallback: unregisterCallback, callRoute: callRoute }),
    enumerable: true, writable: false, configurable: false });
})();
)JS";

// Fills the first occurrence alone. An absent placeholder leaves the text unchanged without an
// error, so a placeholder must be renamed in the template and in the caller together.
void replace_once(std::string& text, std::string_view placeholder, std::string_view value) {
  auto at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
}
}  // namespace

// Works on a fresh copy, so the template stays unfilled for the next call. Each replacement also
// searches the text inserted before it, so a value must not contain a placeholder that is still to
// be filled.
std::string bootstrap_script(std::string_view os_name, std::string_view invoke_key) {
  std::string script(kTemplate);
  // Goes in as code, not as a JSON string: the function has to stand inside the template's outer
  // function, where its "callbacks" is the map that registerCallback fills.
  replace_once(script, "__PROCESS_MESSAGE__", kProcessMessage);
  // dump adds the quotes itself, which is why the template has none around its placeholders: linux
  // goes in as "linux", 7 characters in place of the 6 of __OS__. It throws for text that is not
  // UTF-8.
  replace_once(script, "__OS__", nlohmann::json(std::string(os_name)).dump());
  // This search cannot hit __ROUTE_KEY__, where a single underscore stands before KEY.
  replace_once(script, "__KEY__", nlohmann::json(std::string(invoke_key)).dump());
  // Origin and path are joined before dump, so that they form one literal.
  replace_once(script, "__ROUTE_ADDRESS__",
               nlohmann::json(std::string(kAssetOrigin) + std::string(kCallRoutePath)).dump());
  // The page can read this value through callRoute, so it gets the digest, while the invoke key
  // itself stays in the closure.
  replace_once(script, "__ROUTE_KEY__", nlohmann::json(call_route_key(invoke_key)).dump());
  return script;
}

}  // namespace tovrin_saphel_desktop_lib::shell
