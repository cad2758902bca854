// The service a test file runs against: started on 127.0.0.1 (any free port)
// before the file's first test and closed after its last; with
// `resetEachTest`, its state is reset through the control API before every
// test. Its addresses are read through the returned object once tests run.
import { after, before, beforeEach } from "node:test";
import type { RunningService, ServiceOptions } from "../server.ts";
import { post, startTestService } from "./service.ts";

export interface ServiceForTests {
  readonly port: number;
  readonly baseUrl: string;
  readonly controlUrl: string | undefined;
  /** The address of an API path, e.g. api("/auth/login"). */
  api(path: string): string;
}

export function serviceForTests(options: Partial<ServiceOptions> & { resetEachTest?: boolean } = {}): ServiceForTests {
  const { resetEachTest = false, ...serviceOptions } = options;
  let running: RunningService | undefined;
  const current = (): RunningService => {
    if (running === undefined) throw new Error("the test service is not running yet");
    return running;
  };
  before(async () => {
    running = await startTestService(serviceOptions);
  });
  after(() => running?.close());
  if (resetEachTest) beforeEach(() => post(`${current().controlUrl}/reset`, {}));
  return {
    get port() {
      return current().port;
    },
    get baseUrl() {
      return current().baseUrl;
    },
    get controlUrl() {
      return current().controlUrl;
    },
    api: (path) => `${current().baseUrl}${path}`,
  };
}
