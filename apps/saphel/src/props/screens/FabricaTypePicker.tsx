// The choice of a new prop's type: the four types (the two meeples only when
// making a character's token), and from DUDEZI whether to edit it in the world.
import { useState } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { useQuestionKeys } from "../../frame/keys/useKeyScope";
import type { FabricaType } from "../fabricaRecord";
import { FabricaTypeChoices } from "./FabricaTypeChoices";
import { FABRICA_TYPE_CHOICES } from "./fabricaTypes";

export interface FabricaTypePickerProps {
  onSelect: (type: FabricaType) => void;
  onCancel: () => void;
  isMeepleMode?: boolean;
  fromMundus?: boolean;
  onSetInWorld: (inWorld: boolean) => void;
}

export function FabricaTypePicker({
  onSelect,
  onCancel,
  isMeepleMode = false,
  fromMundus = false,
  onSetInWorld,
}: FabricaTypePickerProps) {
  const [inWorld, setInWorld] = useState(fromMundus);
  useQuestionKeys(onCancel);
  const choices = isMeepleMode ? FABRICA_TYPE_CHOICES.filter((c) => c.type.endsWith("meeple")) : FABRICA_TYPE_CHOICES;
  return (
    <div className="fabricator-picker" role="dialog" aria-label={isMeepleMode ? "Create Meeple" : "Create New Fabrica"}>
      <h2 className="fabricator-title">{isMeepleMode ? "Create Meeple" : "Create New Fabrica"}</h2>
      {fromMundus && !isMeepleMode && (
        <div className="fabricator-toggle" role="group" aria-label="Editing Mode">
          <button type="button" aria-pressed={!inWorld} onClick={() => setInWorld(false)}>
            <Glyph name="package" /> Prefab Only
          </button>
          <button type="button" aria-pressed={inWorld} onClick={() => setInWorld(true)}>
            <Glyph name="globe" /> Edit In World
          </button>
        </div>
      )}
      <FabricaTypeChoices
        choices={choices}
        iconOf={(choice) => choice.pickerIcon}
        onPick={(type) => {
          onSetInWorld(inWorld);
          onSelect(type);
        }}
      />
      <button type="button" onClick={onCancel}>
        Cancel
      </button>
    </div>
  );
}
