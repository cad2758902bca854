// A control's local copy of a value it reports to its caller. The copy
// follows the incoming value, except for the control's own earlier reports
// coming back late through the store: those never overwrite what the author
// has done since.
import { useEffect, useRef, useState } from "react";
import { createEchoGuard } from "../rules/echoGuard";

export interface EchoedValue {
  local: string;
  setLocal: (next: string) => void;
  /** Notes a value the control reported to its caller. */
  sent: (value: string) => void;
}

export function useEchoedValue(value: string): EchoedValue {
  const [local, setLocal] = useState(value);
  const [guard] = useState(createEchoGuard);
  const localRef = useRef(local);
  useEffect(() => {
    localRef.current = local;
  });
  useEffect(() => {
    if (guard.shouldReplace(value, localRef.current)) {
      localRef.current = value;
      setLocal(value);
    }
  }, [guard, value]);
  return { local, setLocal, sent: guard.sent };
}
