// Counts, per client, the attempts that found no session, in fixed windows:
// a client that reaches the limit is refused until its window ends.
export interface MissLimit {
  max: number;
  windowMs: number;
}

interface Window {
  start: number;
  misses: number;
}

export class MissCounter {
  // In the order the windows started, so ended ones are dropped from the front.
  private readonly windows = new Map<string, Window>();

  constructor(
    private readonly limit: MissLimit,
    private readonly now: () => number,
  ) {}

  /** Whether the client has used up its misses for the current window. */
  blocked(client: string): boolean {
    this.dropEnded();
    return (this.windows.get(client)?.misses ?? 0) >= this.limit.max;
  }

  /** Counts one miss of this client. */
  miss(client: string): void {
    this.dropEnded();
    const window = this.windows.get(client);
    if (window !== undefined) window.misses += 1;
    else this.windows.set(client, { start: this.now(), misses: 1 });
  }

  clear(): void {
    this.windows.clear();
  }

  get clients(): number {
    this.dropEnded();
    return this.windows.size;
  }

  private dropEnded(): void {
    const now = this.now();
    for (const [client, window] of this.windows) {
      if (now - window.start < this.limit.windowMs) return;
      this.windows.delete(client);
    }
  }
}
