// A user's role in the campaign as a small coloured label.
import type { FabulaRole } from "./roles";
import { BLUE, GOLD, MUTED, PURPLE } from "./palette";

const LOOK: Record<FabulaRole, { text: string; color: string }> = {
  host: { text: "HOST", color: GOLD },
  dm: { text: "DM", color: PURPLE },
  player: { text: "PLAYER", color: BLUE },
  guest: { text: "GUEST", color: MUTED },
};

export function RoleBadge({ role }: { role: FabulaRole }) {
  const { text, color } = LOOK[role];
  return (
    <span data-role-badge={role} className="saphel-role-badge" style={{ color, borderColor: color }}>
      {text}
    </span>
  );
}
