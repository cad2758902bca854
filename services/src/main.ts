// Starts the service stand-in from the command line:
//   tsx src/main.ts [--port 8787] [--data-file PATH] [--test-controls]
//                   [--access-ttl SECONDS] [--refresh-ttl SECONDS]
//                   [--heartbeat SECONDS] [--fixtures DIR]
// It listens on 127.0.0.1 only and prints its base URL on start.
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { DEFAULTS, startService } from "./server.ts";

const DEFAULT_FIXTURES = fileURLToPath(new URL("../fixtures/official", import.meta.url));

function seconds(value: string | undefined, flag: string, fallbackMs: number): number {
  if (value === undefined) return fallbackMs;
  const n = Number(value);
  if (!Number.isFinite(n) || n < 0) throw new Error(`${flag} takes a number of seconds`);
  return n * 1000;
}

async function main(): Promise<void> {
  const { values } = parseArgs({
    options: {
      port: { type: "string", default: "8787" },
      "data-file": { type: "string" },
      "test-controls": { type: "boolean", default: false },
      "access-ttl": { type: "string" },
      "refresh-ttl": { type: "string" },
      heartbeat: { type: "string" },
      fixtures: { type: "string" },
    },
    strict: true,
  });
  const port = Number(values.port);
  if (!Number.isInteger(port) || port < 0 || port > 65535)
    throw new Error("--port takes a port number (0 for any free port)");

  const service = await startService({
    port,
    fixturesDir: values.fixtures ?? DEFAULT_FIXTURES,
    ...(values["data-file"] !== undefined ? { dataFile: values["data-file"] } : {}),
    testControls: values["test-controls"],
    accessTtlMs: seconds(values["access-ttl"], "--access-ttl", DEFAULTS.accessTtlMs),
    refreshTtlMs: seconds(values["refresh-ttl"], "--refresh-ttl", DEFAULTS.refreshTtlMs),
    heartbeatMs: seconds(values.heartbeat, "--heartbeat", DEFAULTS.heartbeatMs),
  });
  // One write, so a reader that sees the first line also has the second.
  const lines = [`saphel-service listening on ${service.baseUrl}`];
  if (service.controlUrl !== undefined) lines.push(`saphel-service test controls on ${service.controlUrl}`);
  process.stdout.write(`${lines.join("\n")}\n`);

  let stopping = false;
  const stop = (): void => {
    if (stopping) return;
    stopping = true;
    service.close().then(
      () => process.exit(0),
      () => process.exit(1),
    );
  };
  process.on("SIGINT", stop);
  process.on("SIGTERM", stop);
}

main().catch((error: unknown) => {
  console.error(`saphel-service: ${error instanceof Error ? error.message : String(error)}`);
  process.exit(1);
});
