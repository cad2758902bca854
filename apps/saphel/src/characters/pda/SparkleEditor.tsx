// SPARKLE: the seven attributes with their sub-attributes, spent by the
// rules of creation (the free points) or of the sheet (the persona's own
// points), or only shown.
import { useState } from "react";
import {
  creationPointsLeft,
  SPARKLE_INFO,
  SPARKLE_ORDER,
  sparkleEffective,
  sparkleTotal,
  specializedSum,
  SUB_SPARKLES,
  type PersonaSparkle,
  type SparkleId,
} from "../rules/sparkle";
import { canTakeSparkleStep, takeSparkleStep, type SparkleStep, type SpendMode } from "../rules/sparkleSpending";
import { wholeAtLeastZero, wholeNumber } from "../rules/wholeNumber";
import { creationPointsNote, plain, signed } from "./sparkleText";

interface Props {
  sparkle: PersonaSparkle;
  onChange(sparkle: PersonaSparkle): void;
  availablePoints?: number;
  onPointsChange?(points: number): void;
  isCreation?: boolean;
  readOnly?: boolean;
}

const RED = "#ef4444";
const AMBER = "#f59e0b";
const GREEN = "#22c55e";
const PURPLE = "#a855f7";
const MUTED = "#777";

function Total({ id, sparkle }: { id: SparkleId; sparkle: PersonaSparkle }) {
  const total = sparkleTotal(sparkle[id]);
  const effective = sparkleEffective(sparkle[id]);
  const capped = total !== effective;
  return (
    <div className="saphel-sparkle-total" data-sparkle-total={id}>
      <span className="saphel-muted">Total</span>
      <span
        style={{ color: capped ? AMBER : SPARKLE_INFO[id].color }}
        title={capped ? `Capped to ${effective} for checks` : undefined}
      >
        {signed(total)}
        {capped && ` → ${signed(effective)}`}
      </span>
    </div>
  );
}

export function SparkleEditor({
  sparkle,
  onChange,
  availablePoints = 0,
  onPointsChange,
  isCreation = false,
  readOnly = false,
}: Props) {
  const [expanded, setExpanded] = useState<SparkleId | null>(null);
  const mode: SpendMode = isCreation ? { phase: "creation" } : { phase: "sheet", pool: availablePoints };
  const pool = isCreation ? creationPointsLeft(sparkle) : wholeNumber(availablePoints);
  const may = (step: SparkleStep) => !readOnly && canTakeSparkleStep(sparkle, step, mode);

  const take = (step: SparkleStep) => {
    if (readOnly) return;
    const result = takeSparkleStep(sparkle, step, mode);
    if (!result) return;
    onChange(result.sparkle);
    // A raise on the sheet costs a point; lowering never touches the points.
    if (!isCreation && step.kind !== "lower") onPointsChange?.(result.pool);
  };
  const toggle = (id: SparkleId) => setExpanded((open) => (open === id ? null : id));

  return (
    <div className="saphel-sparkle-editor" data-sparkle-editor={isCreation ? "creation" : readOnly ? "read" : "spend"}>
      <div className="saphel-sparkle-header" data-sparkle-header="">
        {isCreation ? (
          <>
            {/* Two lines whatever the numbers: the rows below never move while points are spent. */}
            <span className="saphel-sparkle-points">
              <span>
                Points Available:{" "}
                <b data-sparkle-pool="" style={{ color: pool > 0 ? GREEN : pool < 0 ? RED : undefined }}>
                  {plain(pool)}
                </b>
              </span>
              <span className="saphel-muted saphel-sparkle-note">{creationPointsNote(sparkle)}</span>
            </span>
            <span className="saphel-muted">Click attribute for SubSPARKLES</span>
          </>
        ) : (
          <span>
            Sparkle Points:{" "}
            <b data-sparkle-pool="" style={{ color: pool > 0 ? PURPLE : undefined }}>
              {plain(pool)}
            </b>
          </span>
        )}
      </div>
      {SPARKLE_ORDER.map((id) => {
        const info = SPARKLE_INFO[id];
        const attribute = sparkle[id];
        const value = wholeNumber(attribute.generalized);
        const hasSpecialized = Object.keys(attribute.specialized ?? {}).length > 0;
        return (
          <div key={id} className="saphel-sparkle-attribute" data-sparkle-attribute={id}>
            <div className="saphel-sparkle-row">
              <button
                type="button"
                className="saphel-sparkle-badge"
                title={info.description}
                style={{ color: info.color, background: `${info.color}30` }}
                onClick={() => toggle(id)}
              >
                {info.abbrev}
              </button>
              <div className="saphel-sparkle-label">
                <button type="button" className="saphel-sparkle-name" onClick={() => toggle(id)}>
                  {info.label}
                  {hasSpecialized && (
                    <span className="saphel-sparkle-spec" style={{ color: info.color }}>
                      {" "}
                      +{specializedSum(attribute)} spec
                    </span>
                  )}
                </button>
                <div className="saphel-muted saphel-sparkle-description">{info.description}</div>
              </div>
              {!readOnly && (
                <div className="saphel-sparkle-stepper">
                  <button
                    type="button"
                    aria-label={`Lower ${info.label}`}
                    disabled={!may({ kind: "lower", attribute: id })}
                    onClick={() => take({ kind: "lower", attribute: id })}
                  >
                    −
                  </button>
                  <span data-sparkle-value={id} style={{ color: value === 0 ? MUTED : value > 0 ? info.color : RED }}>
                    {signed(value)}
                  </span>
                  <button
                    type="button"
                    aria-label={`Raise ${info.label}`}
                    disabled={!may({ kind: "raise", attribute: id })}
                    onClick={() => take({ kind: "raise", attribute: id })}
                  >
                    +
                  </button>
                </div>
              )}
              {hasSpecialized || readOnly ? (
                <Total id={id} sparkle={sparkle} />
              ) : (
                // The total's room is kept, so that the buttons stay put when it appears.
                <div className="saphel-sparkle-total" aria-hidden="true" />
              )}
            </div>
            {expanded === id && (
              <div className="saphel-sparkle-subs" data-sparkle-subs={id}>
                <div className="saphel-muted">SubSPARKLES (specializations within {info.label})</div>
                {SUB_SPARKLES[id].map((sub) => {
                  const subValue = wholeAtLeastZero(attribute.specialized?.[sub.id]);
                  return (
                    <div key={sub.id} className="saphel-sparkle-sub" data-sparkle-sub={sub.id}>
                      <div className="saphel-sparkle-sub-text">
                        <div>{sub.name}</div>
                        <div className="saphel-muted">{sub.description}</div>
                      </div>
                      {readOnly ? (
                        subValue > 0 && <span style={{ color: info.color }}>+{subValue}</span>
                      ) : (
                        <>
                          <span style={{ color: subValue > 0 ? info.color : MUTED }}>
                            {subValue > 0 ? `+${subValue}` : "0"}
                          </span>
                          <button
                            type="button"
                            aria-label={`Raise ${sub.name}`}
                            disabled={!may({ kind: "raise-sub", attribute: id, sub: sub.id })}
                            onClick={() => take({ kind: "raise-sub", attribute: id, sub: sub.id })}
                          >
                            +
                          </button>
                        </>
                      )}
                    </div>
                  );
                })}
              </div>
            )}
          </div>
        );
      })}
      {isCreation && (
        <div className="saphel-sparkle-help">
          <div>How SPARKLE works:</div>
          <ul>
            <li>
              <b>0</b> = average (roll 1 die)
            </li>
            <li>
              <b>Positive</b> = roll extra dice, take highest (+3 = 4 dice, take best)
            </li>
            <li>
              <b>Negative</b> = roll extra dice, take lowest (−2 = 3 dice, take worst)
            </li>
            <li>Subtract from one SPARKLE to add to another</li>
          </ul>
        </div>
      )}
    </div>
  );
}
