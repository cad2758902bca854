// The session vault through the page's own SessionVault, over several
// launches of the host. Settings: phase ("write", "read", "gone", "seed-legacy",
// "migrated"), token (a text unique to this run, part of the record).
import type { SessionRecord } from "../../src/frame/account/sessionRecord";
import { SessionVault } from "../../src/frame/account/sessionVault";
import { KeyValueFile } from "../../src/frame/settings/KeyValueFile";
import { invoke } from "../../src/host/invoke";
import { errorMessage, probeSetting, runScenario, sameJson as same, settle, sleep } from "./harness";

function probeSession(token: string): SessionRecord {
  return {
    user: { id: "user-1", name: "Ærwyn Probe", email: "probe@example.invalid", avatar: "", tier: "free" },
    accessToken: `access-${token}`,
    refreshToken: `refresh-${token}`,
    expiresAt: 4102444800000,
  };
}

/** What a check shows of a stored value: never the record itself, which must not reach any log. */
const describe = (value: unknown) =>
  value === null ? "nothing" : `a ${typeof value} of ${JSON.stringify(value).length} characters`;

runScenario(async (probe) => {
  const phase = probeSetting("phase");
  const record = probeSession(probeSetting("token"));
  if (phase === "write") {
    await SessionVault.remove();
    probe.check("the vault starts empty", (await SessionVault.read()) === null);
    await SessionVault.write(record);
    probe.check("the vault gives the record back", same(await SessionVault.read(), record));
    const bad = await settle(invoke("plugin:vault|write", { value: 5 }));
    probe.check(
      "a record that is not text is refused",
      bad.error !== undefined &&
        errorMessage(bad.error) === "invalid args `value` for command `write`: expected a string, found number",
      bad.error !== undefined ? errorMessage(bad.error) : { value: bad.value },
    );
    probe.check("the refused write left the record", same(await SessionVault.read(), record));
    // A token refresh and a sign-out sent back to back: the sign-out wins.
    const calls = [SessionVault.write({ ...record, accessToken: "refreshed" }), SessionVault.remove()];
    await Promise.all(calls);
    probe.check("a sign-out sent right after a refresh leaves no session", (await SessionVault.read()) === null);
    const writes = [1, 2, 3, 4].map((n) => SessionVault.write({ ...record, expiresAt: record.expiresAt + n }));
    writes.push(SessionVault.write(record));
    await Promise.all(writes);
    probe.check("of writes sent back to back the last stays", same(await SessionVault.read(), record));
  } else if (phase === "read") {
    probe.check(
      "the record survives a restart of the host",
      same(await SessionVault.read(), record),
      describe(await invoke("plugin:vault|read")),
    );
    await SessionVault.remove();
    probe.check("remove empties the vault", (await SessionVault.read()) === null);
    await SessionVault.remove();
    probe.check("removing again is no failure", (await SessionVault.read()) === null);
  } else if (phase === "gone") {
    probe.check("a removed record stays removed after a restart", (await invoke("plugin:vault|read")) === null);
  } else if (phase === "seed-legacy") {
    // What an earlier version left behind: the session in the store file "auth.json".
    await new KeyValueFile("auth.json").set("session", record);
    probe.check(
      "auth.json holds the earlier session",
      same(await new KeyValueFile("auth.json").get("session"), record),
    );
  } else if (phase === "migrated") {
    // The page itself moves a session left in "auth.json" into the vault at start-up.
    let stored: unknown = null;
    for (let i = 0; i < 600 && stored === null; i++) {
      stored = await SessionVault.read();
      if (stored === null) await sleep(50);
    }
    probe.check("the page moved the session of auth.json into the vault", same(stored, record), describe(stored));
    let legacy: unknown = record;
    for (let i = 0; i < 600 && legacy !== null; i++) {
      legacy = await new KeyValueFile("auth.json").get("session");
      if (legacy !== null) await sleep(50);
    }
    probe.check("auth.json no longer holds the session", legacy === null, describe(legacy));
  } else {
    probe.check(`known phase ${phase}`, false);
  }
});
