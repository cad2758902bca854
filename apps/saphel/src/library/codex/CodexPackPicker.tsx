// The pack picker at the top of CODEX: a button that shows the chosen
// campaign or the number of chosen packs, and a dropdown with the campaigns
// (the session's first) and every pack with its checkbox.
import { useEffect, useRef, useState } from "react";
import { useOutsidePress } from "../../frame/popups/useOutsidePress";
import { useAppStore } from "../../frame/apps/useAppStore";
import type { FabulaRecord } from "../../frame/campaigns/fabulaRecord";
import { Glyph } from "../../frame/icons/Glyph";
import { isOfficialDescriptor, packLabels, type CodexPackDescriptor } from "../officialPacks";

export interface CodexPackPickerProps {
  packs: readonly CodexPackDescriptor[];
  enabledPaths: ReadonlySet<string>;
  onToggle(path: string): void;
  onEnableAll(): void;
  onDisableAll(): void;
  onUseFabula(packIds: string[]): void;
  initialFabulaId: string | null;
}

type DotTone = "hosting" | "joined" | "gold" | "muted";

function Dot({ tone }: { tone: DotTone }) {
  return <span className={`codex-dot is-${tone}`} data-codex-dot={tone} />;
}

const packCount = (fabula: FabulaRecord) => `${fabula.fragmenta.length} fragmenta`;

export function CodexPackPicker({
  packs,
  enabledPaths,
  onToggle,
  onEnableAll,
  onDisableAll,
  onUseFabula,
  initialFabulaId,
}: CodexPackPickerProps) {
  const fabulae = useAppStore((s) => s.fabulae);
  const connection = useAppStore((s) => s.connection);
  const [open, setOpen] = useState(false);
  const [chosenId, setChosenId] = useState<string | null>(initialFabulaId);
  const root = useRef<HTMLDivElement>(null);

  // The chosen campaign follows the screen's preset whenever that changes.
  useEffect(() => setChosenId(initialFabulaId), [initialFabulaId]);

  useOutsidePress(root, open, () => setOpen(false));

  const session = connection.status === "disconnected" ? null : connection;
  const sessionFabula = session?.fabula ?? null;
  const others = fabulae.filter((fabula) => fabula.id !== sessionFabula?.id);
  const chosen =
    chosenId === null
      ? null
      : chosenId === sessionFabula?.id
        ? sessionFabula
        : (fabulae.find((f) => f.id === chosenId) ?? null);
  const chosenTone: DotTone =
    chosen && session && chosen.id === session.fabula.id
      ? session.status === "hosting"
        ? "hosting"
        : "joined"
      : "gold";
  const enabledCount = packs.filter((pack) => enabledPaths.has(pack.path)).length;

  const choose = (fabula: FabulaRecord) => {
    setChosenId(fabula.id);
    onUseFabula([...fabula.fragmenta]);
    setOpen(false);
  };
  const byHand = (action: () => void) => () => {
    setChosenId(null);
    action();
  };

  const fabulaRow = (fabula: FabulaRecord, tone: DotTone, line: string) => (
    <button
      key={fabula.id}
      type="button"
      className={`codex-picker-fabula${chosen?.id === fabula.id ? " is-chosen" : ""}`}
      data-codex-fabula={fabula.id}
      onClick={() => choose(fabula)}
    >
      <span className="codex-picker-fabula-head">
        <Dot tone={tone} />
        <span className="codex-picker-fabula-name">{fabula.name}</span>
        {chosen?.id === fabula.id && <Glyph name="check" />}
      </span>
      <span className="codex-muted codex-small">{line}</span>
    </button>
  );

  return (
    <div className="codex-picker" ref={root} data-codex-picker="">
      <button
        type="button"
        className={`codex-picker-button${chosen ? " has-fabula" : ""}`}
        aria-expanded={open}
        data-codex-picker-button=""
        onClick={() => setOpen((o) => !o)}
      >
        <span className="codex-picker-button-left">
          {chosen ? (
            <>
              <Dot tone={chosenTone} />
              <span data-codex-picker-fabula="">{chosen.name}</span>
            </>
          ) : (
            <>
              <Glyph name="scroll" className="codex-accent" />
              <span>{enabledCount} Fragmenta</span>
            </>
          )}
        </span>
        <span className="codex-muted codex-small" data-codex-picker-count="">
          {enabledCount}/{packs.length}
        </span>
        <span className={`codex-caret${open ? " is-open" : ""}`}>▾</span>
      </button>

      {open && (
        <div className="codex-picker-dropdown" data-codex-picker-dropdown="">
          {(sessionFabula || fabulae.length > 0) && (
            <section className="codex-picker-section">
              <div className="codex-picker-title">FABVLAE</div>
              <div className="codex-picker-scroll is-fabulae">
                {session &&
                  fabulaRow(
                    session.fabula,
                    session.status === "hosting" ? "hosting" : "joined",
                    `${session.status === "hosting" ? "GERENS" : "ZORAZ"} • ${packCount(session.fabula)}`,
                  )}
                {others.map((fabula) => fabulaRow(fabula, "muted", packCount(fabula)))}
              </div>
            </section>
          )}
          <section className="codex-picker-section">
            <div className="codex-picker-title">
              <span>FRAGMENTA</span>
              <span className="codex-picker-links">
                <button type="button" className="codex-link" onClick={byHand(onEnableAll)}>
                  All
                </button>
                <span className="codex-muted">|</span>
                <button type="button" className="codex-link" onClick={byHand(onDisableAll)}>
                  None
                </button>
              </span>
            </div>
            {packs.length === 0 ? (
              <div className="codex-muted codex-small">No fragmenta found in workspace</div>
            ) : (
              <div className="codex-picker-scroll is-packs">
                {packs.map((pack) => {
                  const labels = packLabels(pack);
                  const checked = enabledPaths.has(pack.path);
                  const toggle = byHand(() => onToggle(pack.path));
                  return (
                    <div
                      key={pack.path}
                      className="codex-picker-pack"
                      data-codex-pack={pack.path}
                      onClick={toggle}
                      role="presentation"
                    >
                      <input
                        type="checkbox"
                        checked={checked}
                        aria-label={labels.name}
                        onClick={(event) => event.stopPropagation()}
                        onChange={toggle}
                      />
                      <span className="codex-picker-pack-text">
                        <span className="codex-picker-pack-name">
                          {labels.name}
                          {!isOfficialDescriptor(pack) && pack.source === "local" && (
                            <span className="codex-badge-local">local</span>
                          )}
                        </span>
                        <span className="codex-muted codex-small">
                          {labels.id} • v{labels.version}
                        </span>
                      </span>
                    </div>
                  );
                })}
              </div>
            )}
          </section>
        </div>
      )}
    </div>
  );
}
