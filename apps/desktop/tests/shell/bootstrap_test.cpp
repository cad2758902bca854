// Runs the page bootstrap in JavaScriptCore against a stand-in for WebKit's
// message handler, to see what the page can and cannot reach.
#include "shell/bootstrap.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <string>

#include "gobject_ptr.h"
#include "shell/call_route.h"

namespace app = tovrin_saphel_desktop_lib;
namespace shell = tovrin_saphel_desktop_lib::shell;

namespace {
// Twenty characters, many with a meaning in HTML, URLs or regular expressions, to show that the
// key arrives unchanged. It has no quote or backslash, because the tests paste it unescaped into
// JSON and into JavaScript literals.
constexpr const char* kPageKey = "Ab3.-:+=^!/*?&<>()[]";

class Bootstrap : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_.reset(jsc_context_new());
    // A bare JavaScriptCore context has no window, so the global object takes that name. The
    // message handler looks up answer at each call, which lets a test change the host's reply by
    // assigning to it.
    run(R"JS(
      var window = globalThis;
      var sent = [];
      var consoled = [];
      var printed = [];
      var console = {};
      ["log", "warn", "error"].forEach(function (level) {
        console[level] = function () { printed.push(level + ":" + Array.prototype.join.call(arguments, "|")); };
      });
      var answer = function (m) { return Promise.resolve({ echoed: m.cmd }); };
      window.webkit = { messageHandlers: {
        saphel: { postMessage: function (m) { sent.push(m); return answer(m); } },
        saphelConsole: { postMessage: function (m) { consoled.push(m); } } } };
    )JS");
    run(shell::bootstrap_script("linux", kPageKey));
  }

  std::string run(const std::string& code) {
    app::GObjectPtr<JSCValue> value(jsc_context_evaluate(ctx_.get(), code.c_str(), -1));
    // An exception that escapes the code fails the test, so a bare run() is also a check that
    // nothing was thrown. It is cleared so that the next run() does not report it again.
    if (JSCException* e = jsc_context_get_exception(ctx_.get())) {
      ADD_FAILURE() << jsc_exception_get_message(e) << " in: " << code;
      jsc_context_clear_exception(ctx_.get());
      return {};
    }
    // The conversion follows JavaScript's rules and turns a plain object into "[object Object]",
    // which is why the tests apply JSON.stringify to objects first.
    app::GCharPtr text(jsc_value_to_string(value.get()));
    return text ? text.get() : "";
  }

  app::GObjectPtr<JSCContext> ctx_;
};
}  // namespace

TEST_F(Bootstrap, InvokeSendsCommandKeyAndArgs) {
  run("var result; __SAPHEL_HOST__.invoke('webrtc_is_available', { a: 1 }).then(function (v) { result = v; });");
  EXPECT_EQ(run("JSON.stringify(sent)"),
            std::string(R"([{"cmd":"webrtc_is_available","key":")") + kPageKey + R"(","args":{"a":1}}])");
  EXPECT_EQ(run("JSON.stringify(result)"), R"({"echoed":"webrtc_is_available"})");
  // Called without arguments, invoke must still send an object, so the host finds args in every
  // call.
  run("__SAPHEL_HOST__.invoke('x');");
  EXPECT_EQ(run("JSON.stringify(sent[1].args)"), "{}");
}

TEST_F(Bootstrap, ConsoleWarningsAndErrorsAlsoGoToTheHostWithTheKey) {
  run(R"JS(
    console.log("an ordinary line");
    console.warn("low on", { room: 3 });
    var cyclic = {}; cyclic.self = cyclic;
    console.error(new TypeError("boom"), cyclic, 7);
  )JS");
  EXPECT_EQ(run("printed.join('\\n')"),
            "log:an ordinary line\nwarn:low on|[object Object]\nerror:TypeError: boom|[object Object]|7")
      << "the web view's own console still gets every line";
  // Two messages for three lines: console.log stays in the page.
  EXPECT_EQ(run("consoled.length"), "2");
  // Strings go into the text as they are and objects as JSON, joined by a space: "low on" and {
  // room: 3 } become low on {"room":3}. The backslashes come from stringifying the whole list once
  // more.
  EXPECT_EQ(run("JSON.stringify([consoled[0].key, consoled[0].level, consoled[0].text])"),
            std::string(R"([")") + kPageKey + R"(","warn","low on {\"room\":3}"])");
  EXPECT_EQ(run("consoled[1].level"), "error");
  // Only the first line is compared, because the text of an error may go on with its stack.
  EXPECT_EQ(run("consoled[1].text.split('\\n')[0]"), "TypeError: boom");
  // JSON cannot hold the cyclic object, so its plain string form takes its place, and the 7 after
  // it must not be lost.
  EXPECT_EQ(run("/\\[object Object\\] 7$/.test(consoled[1].text)"), "true") << run("consoled[1].text");
  // A long text is cut, not dropped: of 20000 characters the first message part of 8000 arrives.
  run("console.warn('x'.repeat(20000));");
  EXPECT_EQ(run("consoled[2].text.length"), "8000");
}

TEST_F(Bootstrap, RejectionsAreTheErrorText) {
  run("answer = function () { return Promise.reject(new Error('Command nope not found')); };"
      "var failure; __SAPHEL_HOST__.invoke('nope').catch(function (e) { failure = e; });");
  // The caller receives the message as a plain string and not the Error object, hence the check of
  // typeof.
  EXPECT_EQ(run("typeof failure + ':' + failure"), "string:Command nope not found");
  run("answer = function () { throw new TypeError('cannot clone'); };"
      "var thrown; __SAPHEL_HOST__.invoke('x', { f: 1 }).catch(function (e) { thrown = e; });");
  // Here postMessage itself throws before there is any promise. invoke must turn that into a
  // rejection too; otherwise the exception would leave run() and the catch would not be reached.
  EXPECT_EQ(run("thrown"), "cannot clone");
}

TEST_F(Bootstrap, TextWithALoneSurrogateIsRefusedBeforeItIsSent) {
  // Such text has no UTF-8 form: the host could not read the call and would never answer.
  struct Case {
    const char* args;
    bool refused;
  };
  const Case cases[] = {
      {R"({ contents: "a\uD800b" })", true},
      {R"({ path: "x", nested: [{ k: "\uDFFF" }] })", true},
      {R"({ ["key\uDC00"]: 1 })", true},
      {R"({ contents: "\\\uD800" })", true},
      {R"({ contents: "pair \uD83C\uDFB2 ok" })", false},
      {R"({ contents: "\\uD800 is only text" })", false},
      {R"({ contents: "\\\\uD800" })", false},
      {R"({ list: ["ok", [1, null, "\uD800"]] })", true},
      {R"({ when: { toJSON: function () { return "\uDC00"; } } })", true},
      {R"({ contents: new String("a\uD800") })", true},
      {R"({ contents: "x".repeat(300000) + "\uD83C\uDFB2", options: { append: true } })", false},
  };
  for (const Case& c : cases) {
    // sent is emptied for each case, so its length tells whether this one call reached the host;
    // outcome holds either 'sent' or the refusal's text.
    run("sent = []; var outcome = null; __SAPHEL_HOST__.invoke('plugin:fs|write_text_file', " + std::string(c.args) +
        ").then(function () { outcome = 'sent'; }, function (e) { outcome = e; });");
    run("0");  // let the promise settle
    EXPECT_EQ(run("String(sent.length)"), c.refused ? "0" : "1") << c.args;
    if (c.refused) {
      EXPECT_EQ(
          run("outcome"),
          "invalid args for command `plugin:fs|write_text_file`: a text holds a lone UTF-16 surrogate, which is not "
          "valid Unicode")
          << c.args;
    }
  }
}

TEST_F(Bootstrap, ALongTextIsCheckedWithoutACopyOfTheCall) {
  // A map's file goes to the host in long parts: checking one must not turn
  // the whole call into JSON first.
  run("var stringified = 0; var stringify = JSON.stringify;"
      "JSON.stringify = function () { stringified++; return stringify.apply(JSON, arguments); };"
      "sent = []; __SAPHEL_HOST__.invoke('plugin:fs|write_text_file', "
      "{ path: 'a', contents: 'x'.repeat(300000), options: { append: true } });");
  EXPECT_EQ(run("String(sent.length)"), "1");
  // The counter replaces JSON.stringify before the call, and the result is read with String so
  // that reading adds nothing to it.
  EXPECT_EQ(run("String(stringified)"), "0");
}

TEST_F(Bootstrap, ArgumentsHoldingACycleAreRefusedUnsent) {
  // The cycle runs through an array, from the object to the list and back. A check that walks the
  // arguments must notice this and reject, not recurse without end.
  run("sent = []; var cyclic = { path: 'a' }; cyclic.self = [cyclic]; var refusal = null;"
      "__SAPHEL_HOST__.invoke('plugin:fs|write_text_file', cyclic).catch(function (e) { refusal = e; });");
  run("0");
  EXPECT_EQ(run("String(sent.length)"), "0");
  EXPECT_EQ(run("typeof refusal"), "string");
}

TEST_F(Bootstrap, HostObjectIsFrozenAndHoldsNoKey) {
  EXPECT_EQ(run("__SAPHEL_HOST__.os"), "linux");
  EXPECT_EQ(run("Object.isFrozen(__SAPHEL_HOST__)"), "true");
  EXPECT_EQ(run("Object.keys(__SAPHEL_HOST__).join()"), "os,invoke,registerCallback,unregisterCallback,callRoute");
  // The route for calls with a body carries a key of its own, made from the channel's.
  EXPECT_EQ(run("__SAPHEL_HOST__.callRoute.address"), "saphel://localhost/.host/call");
  // Script and host each work with the derived key, so both must come to the same value from the
  // same channel key.
  EXPECT_EQ(run("__SAPHEL_HOST__.callRoute.key"), shell::call_route_key(kPageKey));
  EXPECT_EQ(run("String(Object.isFrozen(__SAPHEL_HOST__.callRoute))"), "true");
  // Assigning to a read-only property is ignored in sloppy mode and throws in strict mode; the
  // catch accepts both, and the next line checks that the object is still the old one.
  run("try { window.__SAPHEL_HOST__ = { os: 'x' }; } catch (e) {}");
  EXPECT_EQ(run("__SAPHEL_HOST__.os"), "linux");
  // Nothing the page can enumerate or stringify carries the key.
  EXPECT_EQ(run("JSON.stringify(Object.getOwnPropertyNames(window).filter(function (n) {"
                "  try { return String(window[n]).indexOf('" +
                std::string(kPageKey) + "') >= 0; } catch (e) { return false; } }))"),
            "[]");
}

TEST_F(Bootstrap, BatchDispatcherHandsEachMessageToItsCallbackInOrder) {
  const std::string dispatch = "window." + std::string(shell::kBatchDispatcherName);
  run("var got = []; var a = __SAPHEL_HOST__.registerCallback(function (m) { got.push('a' + m.n); });"
      "var b = __SAPHEL_HOST__.registerCallback(function (m) { got.push('b' + m.n); });"
      "var bad = __SAPHEL_HOST__.registerCallback(function () { throw new Error('x'); });");
  // Four of the items could break the loop or must be skipped over: a callback that throws, an id
  // nobody registered and an entry that is no pair come before a's second message, which must
  // still arrive. The result is a1,b2,a3.
  run(dispatch + "(JSON.stringify([[a, {n: 1}], [b, {n: 2}], [bad, {}], [999, {n: 0}], 'junk', [a, {n: 3}]]));");
  EXPECT_EQ(run("got.join()"), "a1,b2,a3");
  // Text that is no list of pairs reaches nobody.
  run(dispatch + "('not json'); " + dispatch + "('{\"a\": 1}');");
  EXPECT_EQ(run("got.length"), "3");
  // Object.keys lists enumerable properties, so the dispatcher can be called by name but does not
  // show up when the page goes through window.
  EXPECT_EQ(run("Object.keys(window).indexOf('" + std::string(shell::kBatchDispatcherName) + "')"), "-1");
}

TEST_F(Bootstrap, DispatcherHandsJsonToRegisteredCallbacks) {
  run("var got = []; var id = __SAPHEL_HOST__.registerCallback(function (m) { got.push(m); });");
  // The text would close the string and the call if the JSON were pasted into code as it stands.
  // It has to reach the callback as data, with the quotes intact.
  run(std::string("window.") + std::string(shell::kDispatcherName) +
      "(id, JSON.stringify({ event: 'webrtc-event', id: 4, payload: { text: '\\u0027); alert(1); (\\u0027' } }));");
  EXPECT_EQ(run("JSON.stringify(got)"), R"([{"event":"webrtc-event","id":4,"payload":{"text":"'); alert(1); ('"}}])");
  run("__SAPHEL_HOST__.unregisterCallback(id);");
  // A message for an id that is no longer registered must be dropped without an exception.
  run(std::string("window.") + std::string(shell::kDispatcherName) + "(id, '{}');");
  EXPECT_EQ(run("got.length"), "1");
  // A callback that throws does not stop the dispatcher.
  run("var bad = __SAPHEL_HOST__.registerCallback(function () { throw new Error('x'); });");
  run(std::string("window.") + std::string(shell::kDispatcherName) + "(bad, '{}');");
}
