// A card naming the seven SPARKLE attributes, folded until clicked.
import { useState } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { SPARKLE_INFO, SPARKLE_ORDER } from "../rules/sparkle";

export function SparkleReference() {
  const [expanded, setExpanded] = useState(false);
  return (
    <button
      type="button"
      className="saphel-scaena-card saphel-sparkle-reference"
      data-sparkle-reference={expanded ? "expanded" : "collapsed"}
      onClick={() => setExpanded((open) => !open)}
    >
      <span className="saphel-scaena-card-title">
        SPARKLE <Glyph name={expanded ? "arrow-down" : "arrow-right"} />
      </span>
      {expanded ? (
        SPARKLE_ORDER.map((id) => (
          <span key={id} className="saphel-sparkle-reference-line">
            <b style={{ color: SPARKLE_INFO[id].color }}>{SPARKLE_INFO[id].abbrev}</b> {SPARKLE_INFO[id].label}
          </span>
        ))
      ) : (
        <span className="saphel-muted">Click to expand reference</span>
      )}
    </button>
  );
}
