// The rules-text field: paragraphs of text with mentions as coloured chips,
// inserted through the "@" list. It reports the whole rules text after every
// change and follows its value when that changes from outside.
import { EditorContent, useEditor } from "@tiptap/react";
import { memo, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { createEchoGuard } from "./echoGuard";
import { documentToRulesText, rulesTextToDocument } from "./rulesDocument";
import { rulesEditorExtensions } from "./rulesEditorExtensions";
import { currentEditorTermLookup } from "./useEditorTermLookup";
import "./rules.css";

export interface RulesTextEditorProps {
  value: string | undefined;
  onChange: (text: string) => void;
  placeholder?: string;
  className?: string;
  minHeight?: string;
}

/**
 * Drawn again only when its own props change, so an editor around it that
 * follows every key of another field (a name written on every key) leaves
 * it alone; its owners give it an onChange that lasts as long as the record.
 */
export const RulesTextEditor = memo(function RulesTextEditor({
  value,
  onChange,
  placeholder = "",
  className,
  minHeight = "80px",
}: RulesTextEditorProps) {
  const text = value ?? "";
  const onChangeRef = useRef(onChange);
  const [guard] = useState(createEchoGuard);
  const [isEmpty, setIsEmpty] = useState(text === "");

  useEffect(() => {
    onChangeRef.current = onChange;
  });

  // Options that stay the same object from render to render, so the editor
  // is neither rebuilt nor reconfigured on every render.
  const [extensions] = useState(rulesEditorExtensions);
  const [initialContent] = useState(() => ({
    type: "doc",
    content: rulesTextToDocument(text, currentEditorTermLookup()),
  }));
  const editorProps = useMemo(
    () => ({
      attributes: {
        class: ["rules-editor-content", className].filter(Boolean).join(" "),
        style: `min-height: ${minHeight}`,
      },
    }),
    [className, minHeight],
  );

  const editor = useEditor({
    extensions,
    content: initialContent,
    immediatelyRender: true,
    shouldRerenderOnTransaction: false,
    editorProps,
    onUpdate: ({ editor: current }) => {
      const next = documentToRulesText(current.state.doc);
      setIsEmpty(next === "");
      guard.sent(next);
      onChangeRef.current(next);
    },
  });

  // Follow the value when it changes from outside. The field's own texts
  // coming back leave document and caret alone; the replacement waits until
  // the editor's current update has finished. A change of the lookup alone
  // rebuilds nothing: the value it comes with was weighed when it arrived
  // (while writes are slow it may still be an older text of the field's own).
  const weighed = useRef(text);
  useEffect(() => {
    if (!editor || weighed.current === text) return;
    weighed.current = text;
    let cancelled = false;
    queueMicrotask(() => {
      if (cancelled || editor.isDestroyed) return;
      const current = documentToRulesText(editor.state.doc);
      if (!guard.shouldReplace(text, current)) return;
      editor.commands.setContent(
        { type: "doc", content: rulesTextToDocument(text, currentEditorTermLookup()) },
        { emitUpdate: false },
      );
      setIsEmpty(text === "");
    });
    return () => {
      cancelled = true;
    };
  }, [editor, guard, text]);

  // Typing is read from the page a moment after the keys (the editor watches
  // its DOM for changes). When the field goes away first, because the author
  // switched records at once, the last keys are read now, before the field's
  // DOM leaves the page, so their text is still reported and saved.
  useLayoutEffect(() => {
    if (!editor) return;
    return () => {
      if (editor.isDestroyed) return;
      (editor.view as unknown as { domObserver?: { flush(): void } }).domObserver?.flush();
    };
  }, [editor]);

  return (
    <div className="rules-editor">
      <div className="rules-editor-box">
        <EditorContent editor={editor} />
        {isEmpty && placeholder ? <div className="rules-editor-placeholder">{placeholder}</div> : null}
      </div>
      <div className="rules-editor-hint">
        Type <code>@</code> to insert Tags or Dictionary terms
      </div>
    </div>
  );
});
