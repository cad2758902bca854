// A persona's token travels as the compact JSON text of a prop record. This
// is the one place that decides whether such a text is usable.

/** True when the text holds a JSON object (a prop record). */
export function isTokenData(text: unknown): text is string {
  if (typeof text !== "string") return false;
  try {
    const value: unknown = JSON.parse(text);
    return typeof value === "object" && value !== null && !Array.isArray(value);
  } catch {
    return false;
  }
}
