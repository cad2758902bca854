// The font size of a run of text: an attribute of the text-style mark, with
// its two commands. Pasted sizes keep only a plain length, quotes removed.
import { Extension, getStyleProperty } from "@tiptap/core";
import "@tiptap/extension-text-style";
import { fontSizeFromStyle, isFontSizeValue } from "./styleValues";

export const FontSize = Extension.create({
  name: "fontSize",

  addGlobalAttributes() {
    return [
      {
        types: ["textStyle"],
        attributes: {
          fontSize: {
            default: null,
            parseHTML: (element: HTMLElement) =>
              fontSizeFromStyle(getStyleProperty(element, "font-size") ?? element.style.fontSize),
            renderHTML: (attributes: Record<string, unknown>) =>
              isFontSizeValue(attributes.fontSize) ? { style: `font-size: ${attributes.fontSize}` } : {},
          },
        },
      },
    ];
  },

  addCommands() {
    return {
      setFontSize:
        (fontSize: string) =>
        ({ chain }) =>
          isFontSizeValue(fontSize) && chain().setMark("textStyle", { fontSize }).run(),
      unsetFontSize:
        () =>
        ({ chain }) =>
          chain().setMark("textStyle", { fontSize: null }).removeEmptyTextStyle().run(),
    };
  },
});
