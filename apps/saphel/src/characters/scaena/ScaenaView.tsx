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

/** One function for the view's life, so the tracker's rows are not drawn again for it. */
const openSheetById = (id: string) => void openSheet(id);

/**
 * Keeps the campaign's files. It follows every change of what they hold, so
 * it is a part of its own, drawn again alone: a momentum change does not
 * draw the whole view (the map viewport, the dice, the chat) again.
 */
function SceneFiles() {
  useSceneFiles();
  return null;
}

export function ScaenaView() {
  useEffect(() => {
    useSatelliteStore.getState().setScaenaActive(true);
    return () => useSatelliteStore.getState().setScaenaActive(false);
  }, []);

  return (
    <div className="saphel-scaena" data-scaena="">
      <SceneFiles />
      <div className="saphel-scaena-left">
        <DicePanel />
        <SparkleReference />
      </div>
      <div className="saphel-scaena-centre">
        <SceneViewport />
      </div>
      <div className="saphel-scaena-right">
        <DockedParticipesPanel />
        <CohortesPanel onOpenSheet={openSheetById} />
        <DockedTabernaPanel />
      </div>
    </div>
  );
}
