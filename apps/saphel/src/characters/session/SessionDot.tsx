// The pulsing dot of a running session: green while hosting, blue otherwise.
import type { ConnectionState } from "../../frame/campaigns/connectionState";
import { BLUE, GREEN } from "./palette";

export function SessionDot({ connection }: { connection: ConnectionState }) {
  if (connection.status === "disconnected") return null;
  const hosting = connection.status === "hosting";
  return (
    <span
      className="saphel-pulse-dot"
      data-session-dot={connection.status}
      style={{ width: 6, height: 6, background: hosting ? GREEN : BLUE }}
    />
  );
}
