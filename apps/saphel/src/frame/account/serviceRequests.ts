// Every request the account makes of the maker's service, in one place.
// The relay and content requests are built by their own subsystems from
// the same `apiBaseUrl`.
import { currentApiBaseUrl } from "../../buildSettings";
import { apiRequest, type ApiResult } from "./apiRequest";

export interface AuthUserBody {
  id: string;
  display_name: string;
  email: string;
  avatar_url: string;
  tier: string;
}

export interface AuthResponse {
  user: AuthUserBody;
  access_token: string;
  refresh_token: string;
  expires_at: string;
}

export interface RefreshResponse {
  access_token: string;
  expires_at: string;
}

export const HEALTH_TIMEOUT_MS = 5000;

/** GET /health: any 2xx answer within five seconds means the service is reachable. */
export async function requestHealth(): Promise<boolean> {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), HEALTH_TIMEOUT_MS);
  try {
    const response = await fetch(`${currentApiBaseUrl()}/health`, { method: "GET", signal: controller.signal });
    return response.ok;
  } catch {
    return false;
  } finally {
    clearTimeout(timer);
  }
}

export function requestLogin(email: string, password: string): Promise<ApiResult<AuthResponse>> {
  return apiRequest<AuthResponse>("/auth/login", { method: "POST", body: JSON.stringify({ email, password }) });
}

export function requestRegister(
  displayName: string,
  email: string,
  password: string,
): Promise<ApiResult<AuthResponse>> {
  return apiRequest<AuthResponse>("/auth/register", {
    method: "POST",
    body: JSON.stringify({ display_name: displayName, email, password }),
  });
}

export function requestLogout(accessToken: string): Promise<ApiResult> {
  return apiRequest("/auth/logout", { method: "POST", headers: { Authorization: `Bearer ${accessToken}` } });
}

export function requestRefresh(refreshToken: string): Promise<ApiResult<RefreshResponse>> {
  return apiRequest<RefreshResponse>("/auth/refresh", {
    method: "POST",
    body: JSON.stringify({ refresh_token: refreshToken }),
  });
}
