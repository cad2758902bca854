// The page has the host start again ("plugin:process|restart", the one
// process command it may use): the same program comes back with the page's
// store file as it was left, and "exit" stays refused. The run is told apart
// by a key of its own store file.
import { invoke } from "../../src/host/invoke";
import * as store from "../../src/host/store";
import { errorMessage, runScenario, settle } from "./harness";

const FILE = "probe-restart.json";

runScenario(async (probe) => {
  await store.load(FILE);
  const before = await store.get(FILE, "launch");
  if (before === null) {
    await store.set(FILE, "launch", "first");
    await store.save(FILE);
    const exit = await settle(invoke("plugin:process|exit", { code: 0 }));
    probe.check(
      "exit stays refused",
      exit.error !== undefined && errorMessage(exit.error) === "Command plugin:process|exit not allowed by ACL",
    );
    probe.restarting();
    // Answered just before the event loop ends; the answer may not reach a page that is going away.
    void invoke("plugin:process|restart");
    return "restarting";
  }
  probe.check("the host came back after the restart with the store as left", before === "first", before);
  await store.set(FILE, "launch", "second");
  await store.save(FILE);
});
