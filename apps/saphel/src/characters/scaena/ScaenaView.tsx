// SCAENA, the table view during play: dice and the SPARKLE reference on the
// left, the scene viewport in the middle, and on the right the docked
// participants, the party tracker and the docked chat. It keeps the chosen
// campaign's party and scene-state files.
import { useEffect } from "react";
import { useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import { DicePanel } from "../dice/DicePanel";
import { DockedParticipesPanel } from "../session/DockedParticipesPanel";
import { DockedTabernaPanel } from "../session/DockedTabernaPanel";
import { usePersonaStore } from "../store/usePersonaStore";
import { CohortesPanel } from "./CohortesPanel";
import { SceneViewport } from "./SceneViewport";
import { SparkleReference } from "./SparkleReference";
import { useSceneFiles } from "./useSceneFiles";
import "./scaena.css";

/** Shows a persona's sheet: it is read from its file and the PERSONA tab shows it (unless the user kept the one open). */
async function openSheet(id: string): Promise<void> {
  const store = usePersonaStore.getState();
  if (await store.openPersona(id)) store.setActiveTab("persona");
}

export function ScaenaView() {
  useSceneFiles();

  useEffect(() => {
    useSatelliteStore.getState().setScaenaActive(true);
    return () => useSatelliteStore.getState().setScaenaActive(false);
  }, []);

  return (
    <div className="saphel-scaena" data-scaena="">
      <div className="saphel-scaena-left">
        <DicePanel />
        <SparkleReference />
      </div>
      <div className="saphel-scaena-centre">
        <SceneViewport />
      </div>
      <div className="saphel-scaena-right">
        <DockedParticipesPanel />
        <CohortesPanel onOpenSheet={(id) => void openSheet(id)} />
        <DockedTabernaPanel />
      </div>
    </div>
  );
}
