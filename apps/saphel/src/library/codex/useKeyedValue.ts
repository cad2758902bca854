import { useState } from "react";

/** The value as first seen under its key: a new object with the same key is not a change. */
export function useKeyedValue<T>(value: T, key: string): T {
  const [kept, setKept] = useState({ key, value });
  if (kept.key !== key) {
    setKept({ key, value });
    return value;
  }
  return kept.value;
}
