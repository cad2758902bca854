// The map chooser of the top bar: the open map's name, and a menu to rename
// or delete it, make a new one, or open another of the campaign's maps.
import { useRef } from "react";
import { useOutsidePress } from "../../frame/popups/useOutsidePress";
import { Glyph } from "../../frame/icons/Glyph";
import { SkippedFilesNotice } from "../../frame/notices/SkippedFilesNotice";
import type { SkippedFile } from "../../workspace/skippedFiles";
import type { MapListEntry, MapMetadata } from "../store/mundusState";

export interface MapMenuProps {
  open: boolean;
  setOpen: (open: boolean) => void;
  currentMap: MapMetadata | null;
  mapList: readonly MapListEntry[];
  /** Map files of the campaign that could not be read. */
  skippedMaps: readonly SkippedFile[];
  hasCampaign: boolean;
  onRename: () => void;
  onDelete: () => void;
  onNew: () => void;
  onLoad: (id: string) => void;
}

export function MapMenu({
  open,
  setOpen,
  currentMap,
  mapList,
  skippedMaps,
  hasCampaign,
  onRename,
  onDelete,
  onNew,
  onLoad,
}: MapMenuProps) {
  const root = useRef<HTMLDivElement>(null);
  useOutsidePress(root, open, () => setOpen(false));

  const pick = (action: () => void) => () => {
    setOpen(false);
    action();
  };

  return (
    <div className="mundus-map-chooser" ref={root}>
      <button
        type="button"
        className="mundus-map-button"
        aria-haspopup="menu"
        aria-expanded={open}
        data-map-chooser=""
        onClick={() => setOpen(!open)}
      >
        <span className="mundus-map-name">{currentMap ? currentMap.name : "No map"}</span>
        <Glyph name="arrow-down" />
      </button>
      {open && (
        <div className="mundus-map-menu" role="menu" aria-label="Maps">
          {currentMap && (
            <>
              <button type="button" role="menuitem" onClick={pick(onRename)}>
                <Glyph name="pencil" /> Rename
              </button>
              <button type="button" role="menuitem" className="mundus-danger" onClick={pick(onDelete)}>
                <Glyph name="x" /> Delete
              </button>
            </>
          )}
          <button type="button" role="menuitem" disabled={!hasCampaign} onClick={pick(onNew)}>
            + New Map
          </button>
          <div className="mundus-map-list">
            {!hasCampaign ? (
              <div className="mundus-muted">Select a FABVLA in ZORAZ first</div>
            ) : mapList.length === 0 ? (
              // Never "none yet" while map files are there that could not be read.
              skippedMaps.length === 0 && <div className="mundus-muted">No maps yet</div>
            ) : (
              mapList.map((entry) => {
                const isOpen = entry.id === currentMap?.id;
                return (
                  <button
                    key={entry.id}
                    type="button"
                    role="menuitem"
                    data-map-id={entry.id}
                    className={isOpen ? "mundus-map-entry mundus-map-entry-open" : "mundus-map-entry"}
                    onClick={pick(() => onLoad(entry.id))}
                  >
                    <span>{entry.name}</span>
                    {isOpen && <span aria-hidden="true">●</span>}
                  </button>
                );
              })
            )}
            {hasCampaign && <SkippedFilesNotice files={skippedMaps} noun="map file" />}
          </div>
        </div>
      )}
    </div>
  );
}
