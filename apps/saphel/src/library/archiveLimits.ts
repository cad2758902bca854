// How much of the service a download of official content may take: time and
// bytes. Far above any real pack (the largest known are a few MiB of a few
// thousand records) and far below what would stall or exhaust the page.

export interface ArchiveLimits {
  /** Bytes of the zip archive as downloaded. */
  maxArchiveBytes: number;
  /** Entries in the archive, directories included. */
  maxEntries: number;
  /** Sum of the uncompressed sizes the archive declares for its entries. */
  maxUncompressedBytes: number;
  /** Time for the whole download, from the request to the last byte. */
  timeoutMs: number;
}

export const ARCHIVE_LIMITS: ArchiveLimits = {
  maxArchiveBytes: 32 * 1024 * 1024,
  maxEntries: 20_000,
  maxUncompressedBytes: 128 * 1024 * 1024,
  timeoutMs: 60_000,
};

export interface ListLimits {
  maxBytes: number;
  timeoutMs: number;
}

export const LIST_LIMITS: ListLimits = { maxBytes: 4 * 1024 * 1024, timeoutMs: 20_000 };
