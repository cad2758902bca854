// One participant: avatar letter, name, and the host mark, the host's role
// toggle, or a static role label.
import type { MemberRowData } from "./memberList";
import { GOLD, MUTED, PURPLE } from "./palette";

interface Props {
  member: MemberRowData;
  canToggle: boolean;
  onToggle: (userId: string) => void;
  compact?: boolean;
}

function RoleControl({ member, canToggle, onToggle }: Omit<Props, "compact">) {
  if (member.isHost) {
    return (
      <span data-member-role="host" style={{ color: GOLD, fontWeight: 700, fontSize: 10 }}>
        HOST
      </span>
    );
  }
  const isDm = member.role === "dm";
  const label = isDm ? "DM" : "Player";
  const style = { color: isDm ? PURPLE : MUTED, fontSize: 10, fontWeight: 600 };
  if (!canToggle) {
    return (
      <span data-member-role={member.role} style={style}>
        {label}
      </span>
    );
  }
  return (
    <button
      type="button"
      data-member-role={member.role}
      data-member-toggle=""
      title={isDm ? "Demote to player" : "Promote to DM"}
      onClick={() => onToggle(member.userId)}
      className="saphel-member-toggle"
      style={{ ...style, borderColor: style.color }}
    >
      {label}
    </button>
  );
}

export function MemberRow({ member, canToggle, onToggle, compact = false }: Props) {
  const initial = (member.name.charAt(0) || "?").toUpperCase();
  const size = compact ? 20 : 28;
  return (
    <div
      data-member-row={member.userId}
      className={`saphel-member-row${member.isYou ? " is-you" : ""}`}
      style={{ padding: compact ? "2px 6px" : "6px 8px" }}
    >
      <span className="saphel-member-avatar" style={{ width: size, height: size, fontSize: compact ? 10 : 13 }}>
        {initial}
      </span>
      <span data-member-name="" className="saphel-member-name">
        {member.name}
        {member.isYou ? " (you)" : ""}
      </span>
      <RoleControl member={member} canToggle={canToggle} onToggle={onToggle} />
    </div>
  );
}
