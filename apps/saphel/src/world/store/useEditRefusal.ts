// Why the shown map cannot be changed by this user now (or null), for views
// that offer changes: they say so and offer none.
import { useAppStore } from "../../frame/apps/useAppStore";
import { useMundusStore } from "./useMundusStore";
import { editRefusalReason } from "./viewOnly";

export function useEditRefusal(): string | null {
  // The session's state lives in the app store: read here so that a change of it is seen.
  useAppStore((s) => s.connection.status);
  return useMundusStore(editRefusalReason);
}
