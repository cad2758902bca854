/*
 * Holds two self-contained JavaScript snippets as string literals. Each does nothing when the host
 * object is absent, which leaves the page's own behaviour in place.
 */
#include "plugins/page_scripts.h"

namespace tovrin_saphel_desktop_lib::plugins {

// The walk up from the event target lets a click on an image inside an anchor count as a click on
// the anchor, and it ends at the first anchor found, whether or not that one qualifies. At
// document start the body may not exist yet, hence the wait for DOMContentLoaded.
std::string_view link_click_script() {
  return R"JS((function () {
  var host = window.__SAPHEL_HOST__;
  if (!host) return;
  function openLinks() {
    document.body.addEventListener("click", function (event) {
      var target = event.target;
      while (target != null) {
        if (target.matches && target.matches("a")) {
          var href = target.href;
          if (href !== "" &&
              ["http://", "https://", "mailto:", "tel:"].some(function (p) { return href.startsWith(p); }) &&
              target.target === "_blank") {
            host.invoke("plugin:shell|open", { path: href });
            event.preventDefault();
          }
          break;
        }
        target = target.parentElement;
      }
    });
  }
  if (document.readyState === "complete" || document.readyState === "interactive") {
    openLinks();
  } else {
    window.addEventListener("DOMContentLoaded", openLinks, true);
  }
})();
)JS";
}

std::string_view alert_confirm_script() {
  return R"JS((function () {
  var host = window.__SAPHEL_HOST__;
  if (!host) return;
  window.alert = function (message) {
    host.invoke("plugin:dialog|message", { message: String(message) });
  };
  window.confirm = function (message) {
    return host.invoke("plugin:dialog|confirm", { message: String(message) });
  };
})();
)JS";
}

}  // namespace tovrin_saphel_desktop_lib::plugins
