// The participants of a campaign, with the host's role toggle wired to the
// campaign record (which rewrites the campaign file).
import { useState } from "react";
import { useAppStore } from "../../frame/apps/useAppStore";
import type { FabulaRecord } from "../../frame/campaigns/fabulaRecord";
import { useP2PStore, useSessionHealth } from "../../sessions";
import { MemberRow } from "./MemberRow";
import { memberRows, toggledMembers } from "./memberList";
import { isFabulaHost } from "./roles";

export function MemberList({
  fabula,
  userId,
  compact = false,
}: {
  fabula: FabulaRecord;
  userId: string;
  compact?: boolean;
}) {
  const updateFabula = useAppStore((s) => s.updateFabula);
  const joined = useAppStore((s) => s.connection.status === "joined");
  const hostName = useP2PStore((s) => s.hostName);
  const canToggle = isFabulaHost(fabula, userId);
  const { health } = useSessionHealth();
  // A player knows the host by the name the relay announced, never by an id;
  // once the session has ended the host is listed as gone.
  const ownerName = joined ? `${hostName || "GERENS"}${health === "ended" ? " (left)" : ""}` : undefined;
  const [problem, setProblem] = useState<string | null>(null);
  const toggle = (memberId: string) => {
    if (!canToggle) return;
    setProblem(null);
    updateFabula(fabula.id, { members: toggledMembers(fabula.members, memberId) }).catch((error: unknown) =>
      setProblem(error instanceof Error ? error.message : String(error)),
    );
  };
  return (
    <div data-member-list="">
      {problem && (
        <div role="alert" data-member-problem="" className="saphel-member-problem">
          {problem}
        </div>
      )}
      {memberRows(fabula, userId, ownerName).map((member) => (
        <MemberRow key={member.userId} member={member} canToggle={canToggle} onToggle={toggle} compact={compact} />
      ))}
    </div>
  );
}
