// Starts the host's test build under its own Xvfb with the map-sync probe
// bundled for it, in a home of its own whose "campaign" folder holds the
// game master's maps.
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { hostEnvironment, launchProbe, type DesktopHost } from "../sessions-host/desktopHost";

const here = fileURLToPath(new URL(".", import.meta.url));

export interface MapsHostOptions {
  probeBinary: string;
  folder: string;
  standInBase: string;
  mailboxUrl: string;
}

/** The campaign folder inside the host's home. */
export const campaignIn = (folder: string) => join(folder, "home", "campaign");

export async function startMapsHost(options: MapsHostOptions): Promise<DesktopHost> {
  const outDir = join(options.folder, "probe");
  await build({
    configFile: false,
    root: here,
    logLevel: "error",
    define: {
      __STAND_IN_BASE__: JSON.stringify(options.standInBase),
      __MAILBOX_URL__: JSON.stringify(options.mailboxUrl),
      __CAMPAIGN__: JSON.stringify(campaignIn(options.folder)),
      __SAPHEL_TURN_CREDENTIAL__: JSON.stringify(""),
      "process.env.NODE_ENV": JSON.stringify("production"),
    },
    build: {
      outDir,
      emptyOutDir: true,
      target: "es2022",
      minify: false,
      lib: { entry: join(here, "probe.ts"), formats: ["iife"], name: "saphelMapsProbe", fileName: () => "probe.js" },
    },
  });
  const env = { ...hostEnvironment(options.folder), SAPHEL_WEBRTC_LOOPBACK_ONLY: "1" };
  return launchProbe(options.probeBinary, [join(outDir, "probe.js")], env);
}
