// The stand-in as its own process, started the way a user or the harness
// starts it, on port 0, with its printed base URL read back.
import { spawn, type ChildProcess } from "node:child_process";
import { fileURLToPath } from "node:url";

const SERVICES_DIR = fileURLToPath(new URL("../..", import.meta.url));

export interface ServiceProcess {
  baseUrl: string;
  controlUrl: string | undefined;
  child: ChildProcess;
  output(): string;
  stop(): Promise<number | null>;
}

export function startServiceProcess(args: string[]): Promise<ServiceProcess> {
  const child = spawn(process.execPath, ["--import", "tsx", "src/main.ts", "--port", "0", ...args], {
    cwd: SERVICES_DIR,
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  const exited = new Promise<number | null>((resolve) => child.once("exit", (code) => resolve(code)));
  return new Promise((resolve, reject) => {
    const onData = (chunk: Buffer): void => {
      output += chunk.toString();
      const base = /listening on (http:\/\/127\.0\.0\.1:\d+\/api)/.exec(output);
      if (base === null) return;
      const controls = /test controls on (\S+)/.exec(output);
      resolve({
        baseUrl: base[1]!,
        controlUrl: controls?.[1],
        child,
        output: () => output,
        stop: async () => {
          if (child.exitCode === null) child.kill("SIGTERM");
          return exited;
        },
      });
    };
    child.stdout!.on("data", onData);
    child.stderr!.on("data", (chunk: Buffer) => (output += chunk.toString()));
    void exited.then((code) => reject(new Error(`the service exited with ${code}: ${output}`)));
  });
}
