// The buttons of the prop types offered for creation, two by two.
import { Glyph } from "../../frame/icons/Glyph";
import type { FabricaType } from "../fabricaRecord";
import type { FabricaTypeChoice } from "./fabricaTypes";

export function FabricaTypeChoices({
  choices,
  iconOf,
  onPick,
}: {
  choices: readonly FabricaTypeChoice[];
  iconOf: (choice: FabricaTypeChoice) => string;
  onPick: (type: FabricaType) => void;
}) {
  return (
    <div className="fabricator-type-grid">
      {choices.map((choice) => (
        <button
          key={choice.type}
          type="button"
          className="fabricator-type"
          data-type={choice.type}
          onClick={() => onPick(choice.type)}
        >
          <Glyph name={iconOf(choice)} size={2} />
          <strong>{choice.label}</strong>
          <span className="fabricator-muted">{choice.description}</span>
        </button>
      ))}
    </div>
  );
}
