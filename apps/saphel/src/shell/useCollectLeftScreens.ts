// What a screen held is garbage once it has gone (its app closed, or another
// screen shown in its place): the host is asked to collect it then.
import { useEffect, useRef } from "react";
import type { AppId } from "../frame/apps/appRegistry";
import { collectPageGarbage } from "../host/pageMemory";

export function useCollectLeftScreens(shown: AppId | null, openCount: number): void {
  const last = useRef({ shown, openCount });
  useEffect(() => {
    const before = last.current;
    last.current = { shown, openCount };
    const screenLeft = before.shown !== null && before.shown !== shown;
    if (screenLeft || openCount < before.openCount) collectPageGarbage();
  }, [shown, openCount]);
}
