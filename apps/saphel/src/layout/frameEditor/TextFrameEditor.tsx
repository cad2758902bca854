// One text frame's rich text, edited in place on the page. Editable only
// while its frame is selected in edit mode; then it is the active editor
// and writes every change into the layout store.
import type { Editor } from "@tiptap/core";
import { EditorContent, useEditor } from "@tiptap/react";
import { memo, useEffect, useMemo } from "react";
import type { RichTextDocument } from "../manuscriptaDocument";
import { useManuscriptaStore } from "../useManuscriptaStore";
import { releaseActiveEditor, useActiveEditor } from "./ActiveEditorContext";
import { frameEditorExtensions } from "./frameEditorExtensions";

export interface TextFrameEditorProps {
  elementId: string;
  content: RichTextDocument;
  editable: boolean;
}

function storeChange(elementId: string) {
  return ({ editor }: { editor: Editor }) => {
    if (!editor.isEditable) return;
    useManuscriptaStore.getState().updateTextContent(elementId, editor.getJSON() as RichTextDocument);
  };
}

function FrameEditor({ elementId, content, editable }: TextFrameEditorProps) {
  const { setActiveEditor } = useActiveEditor();
  const extensions = useMemo(frameEditorExtensions, []);
  const editor = useEditor(
    {
      extensions,
      content,
      editable,
      immediatelyRender: true,
      shouldRerenderOnTransaction: false,
      onUpdate: storeChange(elementId),
    },
    [elementId],
  );

  useEffect(() => {
    editor.setEditable(editable, false);
    if (!editable) return;
    setActiveEditor(editor);
    return () => releaseActiveEditor(setActiveEditor, editor);
  }, [editor, editable, setActiveEditor]);

  // While not editable the frame follows the stored text, once the current
  // screen update is over.
  useEffect(() => {
    if (editable) return;
    const id = setTimeout(() => {
      if (editor.isDestroyed || editor.isEditable) return;
      if (JSON.stringify(editor.getJSON()) !== JSON.stringify(content)) {
        editor.commands.setContent(content, { emitUpdate: false });
      }
    }, 0);
    return () => clearTimeout(id);
  }, [editor, editable, content]);

  return (
    <EditorContent
      editor={editor}
      className="manuscripta-frame-editor"
      data-frame-editor={elementId}
      onClick={editable ? (event) => event.stopPropagation() : undefined}
    />
  );
}

/**
 * While editable the editor itself is the source of the text: the content it
 * has just written into the store comes back as a new prop on every
 * keystroke and needs no render.
 */
export const TextFrameEditor = memo(
  FrameEditor,
  (prev, next) =>
    prev.elementId === next.elementId &&
    prev.editable === next.editable &&
    (next.editable || prev.content === next.content),
);
