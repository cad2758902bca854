// COHORTES: the parties of the scene and its lone operatives, ordered by
// MOMENTVM, with the controls the user's role allows.
import { useState } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { useMundusStore } from "../../world";
import { usePersonaStore } from "../store/usePersonaStore";
import { AddToSceneDialog } from "./AddToSceneDialog";
import { CohorsCard, LoneOperativesGroup, type GroupProps } from "./CohorsCard";
import { CreateCohorsDialog } from "./CreateCohorsDialog";
import { useTrackerDrag, type GroupId } from "./trackerDrag";
import { trackerGroups } from "./trackerGroups";
import { useTrackerRights } from "./trackerRights";
import { useSceneFilesReading } from "./useSceneFiles";

export function CohortesPanel({ onOpenSheet }: { onOpenSheet(id: string): void }) {
  const personae = usePersonaStore((s) => s.personae);
  const cohortes = usePersonaStore((s) => s.cohortes);
  // The lone operatives follow the scene list: a change of it draws the groups again.
  usePersonaStore((s) => s.scenePersonaIds);
  const activeCohorsId = usePersonaStore((s) => s.activeCohorsId);
  const cohortesFileError = usePersonaStore((s) => s.cohortesFileError);
  const stateFileError = usePersonaStore((s) => s.personaStateFileError);
  const mapOpen = useMundusStore((s) => s.currentMap !== null);
  const reading = useSceneFilesReading();
  const rights = useTrackerRights();
  const drag = useTrackerDrag();
  const [dialog, setDialog] = useState<"create" | "add" | null>(null);

  const store = usePersonaStore.getState();
  const lone = store.getLoneOperatives();
  const groups = trackerGroups(
    cohortes.map((cohors) => ({ cohors, members: store.getCohorsMembers(cohors.id) })),
    lone,
  );
  const anyoneGrouped =
    !reading && (lone.length > 0 || groups.some((g) => g.kind === "cohors" && g.members.length > 0));

  const groupProps = (group: GroupId, members: GroupProps["members"]): GroupProps => ({
    group,
    members,
    rights,
    mapOpen,
    dragOver: drag.isOver(group),
    dragging: drag.dragging,
    drop: drag.dropTarget(group),
    onMoveStart: drag.startMove,
    onMoveEnd: drag.endMove,
    onOpenSheet,
  });

  return (
    <div className="saphel-cohortes" data-cohortes-panel="">
      <div className="saphel-cohortes-head">
        <span className="saphel-cohortes-title">COHORTES</span>
        {/* The scene and its parties are changed only once read, as the rows are. */}
        {!reading && (
          <button type="button" title="Add character to scene" onClick={() => setDialog("add")}>
            + Persona
          </button>
        )}
        {rights.manageCohortes && !reading && (
          <button type="button" onClick={() => setDialog("create")}>
            + Party
          </button>
        )}
      </div>
      {personae.length > 0 && rights.gameMaster && !reading && (
        <button type="button" className="saphel-accrve-all" onClick={() => store.accrveAll()}>
          <Glyph name="accrve" /> ACCRVE ALL
        </button>
      )}
      {[cohortesFileError, stateFileError].map(
        (problem) =>
          problem && (
            <div key={problem} className="saphel-cohortes-error" role="alert">
              {problem}
            </div>
          ),
      )}
      <div className="saphel-cohortes-groups">
        {reading ? (
          <div className="saphel-muted" role="status" data-cohortes-reading="">
            Reading the scene…
          </div>
        ) : groups.length === 0 ? (
          <div className="saphel-cohortes-empty">
            <Glyph name="sword" size={1.8} />
            <div>No cohortes yet</div>
            <div className="saphel-muted">Create a party to group characters</div>
          </div>
        ) : (
          groups.map((group) =>
            group.kind === "cohors" ? (
              <CohorsCard
                key={group.cohors.id}
                cohors={group.cohors}
                active={group.cohors.id === activeCohorsId}
                {...groupProps(group.cohors.id, group.members)}
              />
            ) : (
              <LoneOperativesGroup key="lone" {...groupProps(null, group.members)} />
            ),
          )
        )}
      </div>
      {anyoneGrouped && mapOpen && (
        <div className="saphel-cohortes-foot">
          <Glyph name="tip" /> Drag meeples into map • Drag personas between cohortes
        </div>
      )}
      {dialog === "create" && !reading && <CreateCohorsDialog onClose={() => setDialog(null)} />}
      {dialog === "add" && !reading && <AddToSceneDialog onClose={() => setDialog(null)} />}
    </div>
  );
}
