// A floating panel whose content is not part of the build yet: its frame
// works (drag, resize, minimise, close) and says so honestly.
import { Glyph } from "../frame/icons/Glyph";
import { SatelliteWindow, type SatelliteWindowProps } from "../frame/panels/SatelliteWindow";

export function PendingPanel(props: Omit<SatelliteWindowProps, "children" | "icon"> & { glyph: string }) {
  const { glyph, ...frame } = props;
  return (
    <SatelliteWindow {...frame} icon={<Glyph name={glyph} />}>
      <div className="saphel-pending-panel">&gt; {props.title} is not available in this build yet.</div>
    </SatelliteWindow>
  );
}
