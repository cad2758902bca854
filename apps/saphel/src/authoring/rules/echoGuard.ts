// Tells the field's own texts coming back through the store apart from real
// changes from outside. Writes are slow and asynchronous: while the store
// still hands back a text the field sent earlier, the author has typed on,
// and that older text must not replace the newer one.

const KEEP = 256;

export interface EchoGuard {
  /** Notes a text the field sent out. */
  sent(text: string): void;
  /**
   * Whether an incoming value should replace the field's content. False for
   * the current text and for a text the field sent itself and that has not
   * come back yet (every text sent before it has then come back too).
   */
  shouldReplace(incoming: string, current: string): boolean;
}

export function createEchoGuard(): EchoGuard {
  let pending: string[] = [];
  return {
    sent(text) {
      pending.push(text);
      if (pending.length > KEEP) pending = pending.slice(-KEEP);
    },
    shouldReplace(incoming, current) {
      if (incoming === current) {
        pending = [];
        return false;
      }
      const index = pending.indexOf(incoming);
      if (index >= 0) {
        pending = pending.slice(index + 1);
        return false;
      }
      pending = [];
      return true;
    },
  };
}
