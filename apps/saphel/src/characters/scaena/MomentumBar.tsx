// A persona's MOMENTVM as 20 slanted cells, green to red as it fills, all
// gold and pulsing once the persona is READY.
import { READY_THRESHOLD } from "../rules/momentum";

/** The colour of filled cell i (0 to 19) before READY: hue 120 (green) down to 0 (red). */
export function momentumCellColor(index: number): string {
  const hue = 120 - (index * 120) / (READY_THRESHOLD - 1);
  return `hsl(${hue}, 70%, 45%)`;
}

export function MomentumBar({ momentvm, ready }: { momentvm: number; ready: boolean }) {
  return (
    // Once READY every cell is gold and they pulse together: the bar pulses as
    // one, so the page ticks one animation instead of twenty.
    <div className={`saphel-momentum-bar${ready ? " is-ready" : ""}`} data-momentum-bar="">
      {Array.from({ length: READY_THRESHOLD }, (_, i) => {
        const filled = i < momentvm;
        return (
          <span
            key={i}
            data-cell={filled ? "filled" : "empty"}
            className={`saphel-momentum-cell${filled && ready ? " is-ready" : ""}`}
            style={filled && !ready ? { background: momentumCellColor(i) } : undefined}
          />
        );
      })}
    </div>
  );
}
