// The question asked before leaving a screen with changes the user would
// keep: "Keep Editing" stays, each other choice acts and then leaves. While
// it is asked it takes every key, and Escape answers it as "Keep Editing".
import { useQuestionKeys } from "../keys/useKeyScope";
import { answerLeave, useLeaveQuestion } from "./leaveGuard";
import "./leaveQuestion.css";

export function LeaveQuestionDialog() {
  const asked = useLeaveQuestion((s) => s.asked);
  useQuestionKeys(() => void answerLeave(null), asked !== null);
  if (!asked) return null;
  return (
    <div className="saphel-leave-backdrop" data-leave-question="">
      <div className="saphel-leave-question" role="alertdialog" aria-label={asked.title}>
        <h3>{asked.title}</h3>
        <p>{asked.text}</p>
        <div className="saphel-leave-buttons">
          <button type="button" autoFocus onClick={() => void answerLeave(null)}>
            Keep Editing
          </button>
          {asked.choices.map((choice) => (
            <button
              key={choice.label}
              type="button"
              className={choice.danger ? "saphel-leave-danger" : "saphel-leave-primary"}
              onClick={() => void answerLeave(choice)}
            >
              {choice.label}
            </button>
          ))}
        </div>
      </div>
    </div>
  );
}
