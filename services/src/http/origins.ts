// The page origins allowed to call the service from a browser or the desktop
// host's web view. This list is the one place to change them. The opaque
// origin "null" is not among them: any sandboxed frame or local file sends it.
export interface OriginRule {
  readonly match: RegExp;
  readonly why: string;
}

export const ALLOWED_ORIGINS: readonly OriginRule[] = [
  { match: /^http:\/\/localhost(:\d{1,5})?$/, why: "Vite dev server and preview on localhost, any port" },
  {
    match: /^http:\/\/127\.0\.0\.1(:\d{1,5})?$/,
    why: "Vite dev server, preview and test servers on 127.0.0.1, any port",
  },
  { match: /^http:\/\/\[::1\](:\d{1,5})?$/, why: "the same on the IPv6 loopback address" },
  { match: /^saphel:\/\/localhost$/, why: "the desktop host's asset scheme" },
];

export function isAllowedOrigin(origin: string): boolean {
  return ALLOWED_ORIGINS.some((rule) => rule.match.test(origin));
}
