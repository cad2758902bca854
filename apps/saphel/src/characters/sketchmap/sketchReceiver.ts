// A player's side of the sketch map: the session handler that draws what the
// host paints. A message it cannot use is dropped with a warning and never
// throws, so the handlers registered after it still get every message.
import type { MessageHandler } from "../../sessions";
import { drawDot, paintBackground, type SketchContext } from "./sketchPainting";
import { MAP_CLEAR, MAP_STROKE, readSketchStroke } from "./sketchStroke";

/** A handler drawing "map:stroke" and "map:clear" on the context it is given at each message. */
export function sketchMessageHandler(context: () => SketchContext | null): MessageHandler {
  return (message) => {
    if (message.type !== MAP_STROKE && message.type !== MAP_CLEAR) return;
    try {
      const ctx = context();
      if (!ctx) return;
      if (message.type === MAP_CLEAR) {
        // The size in the payload is the host's canvas, which is this one's.
        paintBackground(ctx);
        return;
      }
      const dot = readSketchStroke(message.payload);
      if (!dot) {
        console.warn("[SketchMap] Dropped a malformed stroke from", message.from);
        return;
      }
      drawDot(ctx, dot);
    } catch (error) {
      console.error("[SketchMap] Could not draw a message:", error);
    }
  };
}
