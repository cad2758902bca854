// Keeps the newest TABERNA chat line in sight, in the floating and the docked chat.
import { useEffect, useRef } from "react";
import type { ChatMessage } from "./peerMessage";

/** A ref for an element after the last chat line, scrolled into view whenever the lines change. */
export function useScrollToLatest(messages: readonly ChatMessage[]) {
  const endRef = useRef<HTMLDivElement>(null);
  useEffect(() => {
    endRef.current?.scrollIntoView?.({ behavior: "smooth" });
  }, [messages]);
  return endRef;
}
