// The persona's token: made and changed in the ZUZUDAVEDO panel, removed
// here, and placed on the open map.
import { memo, useMemo } from "react";
import { useAppStore } from "../../frame/apps/useAppStore";
import { Glyph } from "../../frame/icons/Glyph";
import { useSatelliteStore } from "../../frame/panels/useSatelliteStore";
import type { FabricaRecord } from "../../props";
import { useMundusStore, aheadOfCamera } from "../../world";
import { personaDisplayName, type PersonaRecord } from "../persona/personaRecord";
import { tokenRecord } from "../persona/tokenData";
import { usePersonaStore } from "../store/usePersonaStore";

/** "sculpted-meeple" reads "Sculpted meeple". */
export function tokenTypeLabel(type: string): string {
  const spaced = type.replace("-", " ");
  return spaced.charAt(0).toUpperCase() + spaced.slice(1);
}

const size = (n: unknown) => (typeof n === "number" && Number.isFinite(n) ? String(Math.round(n * 100) / 100) : "?");

function makeToken(persona: PersonaRecord): void {
  const satellites = useSatelliteStore.getState();
  satellites.setFabricatorContext({ mode: "meeple-for-persona", personaId: persona.id });
  satellites.openSatellite("fabricator");
}

/** Opens DUDEZI when it is closed and puts the token, named after the persona, ahead of the camera. */
export function placeInMap(persona: PersonaRecord, record: FabricaRecord): void {
  const apps = useAppStore.getState();
  if (!apps.openApps.includes("mundus")) apps.openApp("mundus");
  const world = useMundusStore.getState();
  world.placeFabrica({ ...record, name: personaDisplayName(persona.name) }, aheadOfCamera(world.camera), true);
}

function TokenView({ record }: { record: FabricaRecord }) {
  const mapOpen = useMundusStore((s) => s.currentMap !== null);
  const type = typeof record.type === "string" ? record.type : "";
  const active = () => usePersonaStore.getState().activePersona;
  return (
    <div className="saphel-meeple" data-meeple={record.id}>
      <div className="saphel-meeple-line">
        <Glyph name={type.includes("meeple") ? "meeple" : "package"} size={1.6} />
        <div className="saphel-meeple-text">
          <div data-meeple-name="">{typeof record.name === "string" ? record.name : ""}</div>
          <div className="saphel-muted">{tokenTypeLabel(type)}</div>
          <div className="saphel-muted" data-meeple-size="">
            {size(record.size?.length)}×{size(record.size?.width)}×{size(record.size?.height)} metrica
          </div>
        </div>
        <button type="button" onClick={() => makeToken(active()!)}>
          <Glyph name="pencil" /> Edit
        </button>
        <button type="button" onClick={() => usePersonaStore.getState().clearMeeple()}>
          <Glyph name="x" /> Remove
        </button>
      </div>
      <div className="saphel-meeple-line">
        <span className="saphel-muted">
          <Glyph name="tip" /> Place this meeple in DUDEZI
        </span>
        <button
          type="button"
          disabled={!mapOpen}
          title={mapOpen ? "Place meeple in DUDEZI" : "Open a map in DUDEZI first"}
          onClick={() => placeInMap(active()!, record)}
        >
          <Glyph name="map" /> Place in Map
        </button>
      </div>
    </div>
  );
}

/**
 * The token section follows the token alone: typing elsewhere on the sheet
 * draws it again not at all, and its text (megabytes, at times) is read once
 * per token.
 */
export const MeepleSection = memo(function MeepleSection() {
  const shown = usePersonaStore((s) => s.activePersona !== null);
  const fabricaData = usePersonaStore((s) => s.activePersona?.meeple?.fabricaData);
  // Text that is no prop record counts as no token.
  const record = useMemo(() => tokenRecord(fabricaData), [fabricaData]);
  if (!shown) return null;
  return (
    <section className="saphel-sheet-section" data-sheet-section="meeple">
      <h3>
        <Glyph name="meeple" /> Meeple
      </h3>
      {record ? (
        <TokenView record={record} />
      ) : (
        <div className="saphel-meeple-none">
          <Glyph name="meeple" size={1.6} />
          <span className="saphel-muted">No meeple assigned. Create one to represent this character in DUDEZI.</span>
          <button type="button" onClick={() => makeToken(usePersonaStore.getState().activePersona!)}>
            + Create Meeple
          </button>
        </div>
      )}
    </section>
  );
});
