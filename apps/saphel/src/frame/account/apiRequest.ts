// The one request function of the account: every call answers
// {ok: true, data} or {ok: false, error} and never throws.
import { currentApiBaseUrl } from "../../buildSettings";
import { failureMessage } from "./failureMessage";

export type ApiResult<T = unknown> = { ok: true; data: T } | { ok: false; error: string };

export interface ApiRequestOptions {
  method?: "GET" | "POST" | "PUT" | "DELETE";
  /** JSON text of the request body. */
  body?: string;
  headers?: Record<string, string>;
  signal?: AbortSignal;
}

export const REQUEST_FAILED = "Request failed";

async function errorMessageOf(response: Response): Promise<string> {
  let message: unknown;
  try {
    const body: unknown = await response.json();
    message = typeof body === "object" && body !== null ? (body as { message?: unknown }).message : undefined;
  } catch {
    message = response.statusText;
  }
  return typeof message === "string" && message !== "" ? message : REQUEST_FAILED;
}

export async function apiRequestAt<T = unknown>(
  baseUrl: string,
  path: string,
  options: ApiRequestOptions = {},
): Promise<ApiResult<T>> {
  try {
    const response = await fetch(baseUrl + path, {
      method: options.method ?? "GET",
      body: options.body,
      headers: { "Content-Type": "application/json", ...options.headers },
      signal: options.signal,
    });
    if (!response.ok) return { ok: false, error: await errorMessageOf(response) };
    return { ok: true, data: (await response.json()) as T };
  } catch (failure) {
    return { ok: false, error: failureMessage(failure) };
  }
}

/** A request to the maker's service at `apiBaseUrl` (or the harness's override) + path. */
export function apiRequest<T = unknown>(path: string, options: ApiRequestOptions = {}): Promise<ApiResult<T>> {
  return apiRequestAt<T>(currentApiBaseUrl(), path, options);
}
