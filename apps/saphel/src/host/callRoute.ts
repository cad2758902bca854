// Calls whose one long text goes as the body of a request to the host rather
// than through its message channel: a worker, which cannot reach the
// channel, writes a file's text this way, and the page's thread never holds
// it. The address's query names the route's key and the call ({cmd, args});
// the host gives the body to the command as its text and answers with the
// command's value as JSON, or with why it refused or failed.
import { hostObject, type CallRoute } from "./hostObject";

export type { CallRoute } from "./hostObject";

/** The host's route for calls with a body, or null where it has none (then the channel is the way). */
export function hostCallRoute(): CallRoute | null {
  const route = hostObject()?.callRoute;
  return route && typeof route.address === "string" && typeof route.key === "string"
    ? { address: route.address, key: route.key }
    : null;
}

/** Every engine the page runs in has it; the page's type library does not name it yet. */
type WellFormedText = string & { isWellFormed(): boolean };

/** What sends the request: the browser's fetch, or a test's own. */
export type Fetch = (address: string, init: { method: string; body: string }) => Promise<Response>;

/**
 * Sends `cmd` with `args` and `text` as the body; resolves with the command's
 * value, rejects with the host's reason as a plain text, as the channel does.
 */
export async function postTextCall(
  route: CallRoute,
  cmd: string,
  args: Record<string, unknown>,
  text: string,
  send: Fetch = (address, init) => fetch(address, init),
): Promise<unknown> {
  // A lone surrogate would go as U+FFFD: the file would not hold the text given.
  if (!(text as WellFormedText).isWellFormed())
    throw `invalid args for command \`${cmd}\`: a text holds a lone UTF-16 surrogate, which is not valid Unicode`;
  const call = encodeURIComponent(JSON.stringify({ cmd, args }));
  const address = `${route.address}?key=${encodeURIComponent(route.key)}&call=${call}`;
  let response: Response;
  try {
    response = await send(address, { method: "POST", body: text });
  } catch (error) {
    throw `the host could not be reached for ${cmd}: ${error instanceof Error ? error.message : String(error)}`;
  }
  const answer = await response.text();
  if (!response.ok) throw answer === "" ? `${cmd} failed with status ${response.status}` : answer;
  return answer === "" ? null : (JSON.parse(answer) as unknown);
}
