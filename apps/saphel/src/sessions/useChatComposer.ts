// The TABERNA message field, shared by the floating and the docked chat: the
// draft line and its send rules.
import { useState, type ChangeEvent, type KeyboardEvent } from "react";
import { MAX_CHAT_TEXT_LENGTH } from "./chatPayload";

export interface ChatInputProps {
  "data-taberna-input": "";
  type: "text";
  value: string;
  maxLength: number;
  onChange: (event: ChangeEvent<HTMLInputElement>) => void;
  onKeyDown: (event: KeyboardEvent<HTMLInputElement>) => void;
}

export interface ChatComposer {
  /** Spread onto the message field. */
  inputProps: ChatInputProps;
  /** False while the draft is blank. */
  canSend: boolean;
  /** Sends the trimmed draft and clears it; a blank draft sends nothing. */
  send: () => void;
}

export function useChatComposer(sendChat: (text: string) => void): ChatComposer {
  const [draft, setDraft] = useState("");
  const trimmed = draft.trim();
  const send = () => {
    if (trimmed === "") return;
    sendChat(trimmed);
    setDraft("");
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter" && !event.shiftKey) {
      event.preventDefault();
      send();
    }
  };
  return {
    inputProps: {
      "data-taberna-input": "",
      type: "text",
      value: draft,
      // Peers refuse longer lines; the field stops where they would.
      maxLength: MAX_CHAT_TEXT_LENGTH,
      onChange: (event) => setDraft(event.target.value),
      onKeyDown,
    },
    canSend: trimmed !== "",
    send,
  };
}
