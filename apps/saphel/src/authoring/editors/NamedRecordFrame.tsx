// The frame shared by the editors of coloured records: the colour picker,
// the name in the record's colour (committed on blur) and the common name
// field, around the editor's own fields.
import type { ReactNode } from "react";
import { BlurCommitInput } from "../controls/BlurCommitInput";
import { safeColor } from "../controls/colorCode";
import { EditorFrame, Field } from "./EditorFrame";

export type NamedFields = {
  name?: string;
  color?: string;
  lowConsensus?: string;
};

export interface NamedRecordFrameProps {
  record: { id: string; name?: unknown; color?: unknown; lowConsensus?: unknown };
  write: (fields: NamedFields) => void;
  remove: () => void;
  error: string | null;
  /** The colour the picker shows while the record has none. */
  colorFallback: string;
  namePlaceholder: string;
  nameTransform?: (value: string) => string;
  nameClassName?: string;
  besideId?: ReactNode;
  lowConsensusLabel?: string;
  lowConsensusHelp?: string;
  children: ReactNode;
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");

export function NamedRecordFrame({
  record,
  write,
  remove,
  error,
  colorFallback,
  namePlaceholder,
  nameTransform,
  nameClassName = "record-name",
  besideId,
  lowConsensusLabel = "Low Consensus (English)",
  lowConsensusHelp,
  children,
}: NamedRecordFrameProps) {
  const color = safeColor(record.color, "");
  return (
    <EditorFrame
      id={record.id}
      color={{ value: color || undefined, fallback: colorFallback, onChange: (c) => write({ color: c }) }}
      name={
        <BlurCommitInput
          className={nameClassName}
          style={color ? { color } : undefined}
          value={text(record.name)}
          transform={nameTransform}
          placeholder={namePlaceholder}
          onChange={(value) => write({ name: value })}
        />
      }
      besideId={besideId}
      onDelete={remove}
      error={error}
    >
      <Field label={lowConsensusLabel} help={lowConsensusHelp}>
        <BlurCommitInput
          value={text(record.lowConsensus)}
          placeholder="Common Name"
          onChange={(value) => write({ lowConsensus: value })}
        />
      </Field>
      {children}
    </EditorFrame>
  );
}
