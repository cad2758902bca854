// Test controls, outside the base path and only when switched on: reset the
// state, slow down the health check, take the service down, force answers.
import type { IncomingMessage } from "node:http";
import type { Faults } from "./faults.ts";
import { parseForcedAnswer } from "./faults.ts";
import { answer, HttpError, readJsonBody, requireObject, type JsonAnswer } from "../http/io.ts";

export const CONTROL_PATH = "/__control";

export interface ControlTargets {
  faults: Faults;
  reset(): void;
  goneDown(): void;
  state(): Record<string, unknown>;
}

const LOOPBACK = /^(127\.\d+\.\d+\.\d+|::1|::ffff:127\.\d+\.\d+\.\d+)$/;

export async function handleControl(
  req: IncomingMessage,
  subPath: string,
  targets: ControlTargets,
): Promise<JsonAnswer> {
  if (!LOOPBACK.test(req.socket.remoteAddress ?? ""))
    throw new HttpError(403, "Test controls answer loopback clients only");
  if (req.headers.origin !== undefined) throw new HttpError(403, "Test controls do not answer pages");
  const route = `${req.method ?? "GET"} ${subPath}`;
  switch (route) {
    case "GET /state":
      return answer(200, targets.state());
    case "POST /reset":
      targets.reset();
      return answer(200, { ok: true });
    case "POST /health-delay": {
      const body = requireObject(await readJsonBody(req));
      const ms = body.ms;
      if (typeof ms !== "number" || !Number.isFinite(ms) || ms < 0 || ms > 600_000) {
        throw new HttpError(400, '"ms" must be a number of milliseconds from 0 to 600000');
      }
      targets.faults.healthDelayMs = ms;
      return answer(200, { ok: true });
    }
    case "POST /down": {
      const body = requireObject(await readJsonBody(req));
      const mode = body.mode;
      if (mode !== "up" && mode !== "unavailable" && mode !== "refuse") {
        throw new HttpError(400, '"mode" must be "up", "unavailable" or "refuse"');
      }
      targets.faults.down = mode;
      if (mode !== "up") targets.goneDown();
      return answer(200, { ok: true });
    }
    case "POST /forced-answers":
      targets.faults.force(parseForcedAnswer(await readJsonBody(req)));
      return answer(200, { ok: true });
    case "DELETE /forced-answers":
      targets.faults.clearForced();
      return answer(200, { ok: true });
    default:
      throw new HttpError(404, `No test control ${route}`);
  }
}
