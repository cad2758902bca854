// Drives webrtc_interop_peer (the bridge on stdin/stdout) from Node:
// commands as promises, events to listeners.
import { spawn } from "node:child_process";
import readline from "node:readline";

export class NativePeer {
  constructor(binary) {
    this.child = spawn(binary, [], {
      stdio: ["pipe", "pipe", "pipe"],
      env: { ...process.env, SAPHEL_WEBRTC_LOOPBACK_ONLY: "1" },
    });
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    this.stderr = [];
    readline.createInterface({ input: this.child.stderr }).on("line", (l) => this.stderr.push(l));
    readline.createInterface({ input: this.child.stdout }).on("line", (line) => {
      const message = JSON.parse(line);
      if (message.event) {
        for (const listener of this.listeners) listener(message.event);
        return;
      }
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      if (message.ok) waiter.resolve(message.value);
      else waiter.reject(new Error(message.error));
    });
  }

  call(cmd, args) {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.child.stdin.write(JSON.stringify({ id, cmd, args }) + "\n");
    });
  }

  onEvent(listener) {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  // Resolves with the first event for which `match` is true.
  waitFor(match, what, ms = 20000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        off();
        reject(new Error(`timed out waiting for ${what}`));
      }, ms);
      const off = this.onEvent((e) => {
        if (!match(e)) return;
        clearTimeout(timer);
        off();
        resolve(e);
      });
    });
  }

  async stop() {
    this.child.stdin.end();
    await new Promise((resolve) => this.child.on("exit", resolve));
  }
}
