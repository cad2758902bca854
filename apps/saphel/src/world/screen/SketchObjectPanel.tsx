// The side panel of the selected sketch object: its type, position and
// colour, and Delete.
import { useMundusStore } from "../store/useMundusStore";
import type { MundusState } from "../store/mundusState";
import "../panels/panels.css";

function selectedSketchObject(state: MundusState) {
  const id = state.selectedObjectId;
  return id ? (state.objects.get(id) ?? null) : null;
}

const capitalised = (text: string) => (text ? text[0].toUpperCase() + text.slice(1) : text);

export function SketchObjectPanel() {
  const object = useMundusStore(selectedSketchObject);
  if (!object) return null;
  const remove = () =>
    (useMundusStore.getState() as unknown as { removeObject(id: string): void }).removeObject(object.id);
  return (
    <aside className="mundus-object-panel" data-object-panel={object.id}>
      <div className="mundus-object-head">
        <h3>Object</h3>
        <button type="button" className="mundus-danger" onClick={remove}>
          Delete
        </button>
      </div>
      <div className="mundus-panel-caption">Type</div>
      <div>{capitalised(object.type)}</div>
      <div className="mundus-panel-caption">Position</div>
      <div className="mundus-readout">
        X: {object.position.x.toFixed(1)} Y: {object.position.y.toFixed(1)} Z: {object.position.z.toFixed(1)}
      </div>
      <div className="mundus-panel-caption">Color</div>
      <span className="mundus-object-swatch" style={{ background: object.color }} />
    </aside>
  );
}
