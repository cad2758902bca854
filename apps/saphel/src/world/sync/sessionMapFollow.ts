// Keeps a player's copy of the host's map with the page's session: each
// joined session follows its host from its start, whatever the player has
// open. The follow and the checks of what the host sends load when a session
// is first joined, not with the page. A session that ends leaves the last
// copy as it was.
import { forEachSession } from "../../sessions";

/** Answers the function that stops following sessions. */
export function followSessionMap(): () => void {
  return forEachSession((manager, role) => {
    if (role !== "client") return;
    let over = false;
    let stop: (() => void) | null = null;
    import("./sharedMap")
      .then(({ followJoinedSession }) => {
        if (!over) stop = followJoinedSession(manager);
      })
      .catch((error: unknown) => console.error("[DUDEZI] Could not follow the GERENS's map:", error));
    return () => {
      over = true;
      stop?.();
    };
  });
}
