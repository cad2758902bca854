// The party and scene-state files of the chosen campaign while SCAENA is
// shown: read when the view is shown or the campaign changes, and written
// 500 ms after the latest change. A waiting save goes to the campaign whose
// change it holds: it is written at once when the campaign changes or the
// view goes, never dropped, and never written into another campaign's files.
import { useEffect, useRef, useState } from "react";
import { useAppStore } from "../../frame/apps/useAppStore";
import { useWorkspaceStore } from "../../workspace/useWorkspaceStore";
import { usePersonaStore } from "../store/usePersonaStore";
import { DebouncedSave } from "./debouncedSave";

const persona = usePersonaStore.getState;

export function useSceneFiles(): void {
  const campaign = useAppStore((s) => s.activeFabula);
  const workspacePath = useWorkspaceStore((s) => s.workspacePath);
  const cohortes = usePersonaStore((s) => s.cohortes);
  const scenePersonaIds = usePersonaStore((s) => s.scenePersonaIds);
  const cohortesLoaded = usePersonaStore((s) => s.cohortesLoaded);
  const personae = usePersonaStore((s) => s.personae);
  const personaStatesLoaded = usePersonaStore((s) => s.personaStatesLoaded);

  const [saves] = useState(() => ({ cohortes: new DebouncedSave(), states: new DebouncedSave() }));
  const handled = useRef<string | null>(null);

  const campaignId = campaign?.id ?? null;
  const campaignPath = campaign?.path || null;
  const root = workspacePath || null;

  // Declared before the saves, so that a change of campaign first writes what waits for the old one.
  useEffect(() => {
    const key = `${root}\n${campaignId}\n${campaignPath}`;
    if (handled.current === key) return;
    handled.current = key;
    saves.cohortes.flush();
    saves.states.flush();
    if (root && campaignPath) {
      void persona().loadCohortes(root, campaignPath);
      void persona().loadPersonaStates(root, campaignPath);
    } else {
      persona().clearCohortes();
      persona().clearPersonaStates();
    }
  }, [saves, root, campaignId, campaignPath]);

  useEffect(() => {
    if (!cohortesLoaded || !root || !campaignPath) return;
    saves.cohortes.schedule(() => void persona().saveCohortes(root, campaignPath));
  }, [saves, cohortes, scenePersonaIds, cohortesLoaded, root, campaignPath]);

  useEffect(() => {
    if (!personaStatesLoaded || !root || !campaignPath) return;
    saves.states.schedule(() => void persona().savePersonaStates(root, campaignPath));
  }, [saves, personae, personaStatesLoaded, root, campaignPath]);

  useEffect(() => {
    return () => {
      saves.cohortes.flush();
      saves.states.flush();
      // The next showing reads both files again.
      handled.current = null;
    };
  }, [saves]);
}
