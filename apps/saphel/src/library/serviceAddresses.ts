// Where the official content lives on the maker's service. A pack id is
// always encoded as one path segment, whatever characters it holds.
import { currentApiBaseUrl } from "../buildSettings";

export function officialListUrl(baseUrl: string = currentApiBaseUrl()): string {
  return `${baseUrl}/content/official`;
}

export function officialArchiveUrl(packId: string, baseUrl: string = currentApiBaseUrl()): string {
  return `${baseUrl}/content/official/${encodeURIComponent(packId)}`;
}
