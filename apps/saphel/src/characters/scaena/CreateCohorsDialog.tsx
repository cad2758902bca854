// Making a party: its name, who plays it and its colour.
import { useState, type FormEvent } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { COHORS_COLORS } from "../rules/cohorsColors";
import type { CohorsController } from "../scene/cohorsRecord";
import { usePersonaStore } from "../store/usePersonaStore";
import { PanelDialog } from "./PanelDialog";

type ControllerType = CohorsController["type"];

const CONTROLLERS: readonly { type: ControllerType; label: string; icon: string }[] = [
  { type: "player", label: "Player", icon: "persona" },
  { type: "dm", label: "DM", icon: "scaena" },
  { type: "shared", label: "Shared", icon: "members" },
];

export function controllerOf(type: ControllerType, playerId: string): CohorsController {
  if (type === "dm") return { type: "dm" };
  if (type === "shared") return { type: "shared", playerIds: [playerId] };
  return { type: "player", playerId };
}

export function CreateCohorsDialog({ onClose }: { onClose(): void }) {
  const [name, setName] = useState("");
  const [controller, setController] = useState<ControllerType>("player");
  const [color, setColor] = useState<string>(COHORS_COLORS[0]);
  const canCreate = name.trim() !== "";

  const create = (event: FormEvent) => {
    event.preventDefault();
    if (!canCreate) return;
    const { createCohors, playerId } = usePersonaStore.getState();
    createCohors(name.trim(), controllerOf(controller, playerId), color);
    onClose();
  };

  return (
    <PanelDialog title="Create Cohors" name="create-cohors" onClose={onClose}>
      <form className="saphel-panel-dialog-form" onSubmit={create}>
        <label>
          Name
          <input
            autoFocus
            placeholder="The Silver Blades..."
            value={name}
            onChange={(event) => setName(event.target.value)}
          />
        </label>
        <div className="saphel-panel-dialog-label">Controller</div>
        <div className="saphel-choice-row">
          {CONTROLLERS.map((c) => (
            <button
              key={c.type}
              type="button"
              className={controller === c.type ? "is-chosen" : undefined}
              aria-pressed={controller === c.type}
              onClick={() => setController(c.type)}
            >
              <Glyph name={c.icon} /> {c.label}
            </button>
          ))}
        </div>
        <div className="saphel-panel-dialog-label">Color</div>
        <div className="saphel-swatches">
          {COHORS_COLORS.map((c) => (
            <button
              key={c}
              type="button"
              aria-label={c}
              aria-pressed={color === c}
              className={`saphel-swatch${color === c ? " is-chosen" : ""}`}
              style={{ background: c }}
              onClick={() => setColor(c)}
            />
          ))}
        </div>
        <div className="saphel-panel-dialog-buttons">
          <button type="button" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="is-primary" disabled={!canCreate}>
            Create
          </button>
        </div>
      </form>
    </PanelDialog>
  );
}
