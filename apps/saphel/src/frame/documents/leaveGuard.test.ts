// Leaving asks the first guard that has a question, and goes on only by a
// choice whose act allows it.
import { afterEach, describe, expect, it, vi } from "vitest";
import { answerLeave, registerLeaveGuard, requestLeave, useLeaveQuestion, type LeaveQuestion } from "./leaveGuard";

const removals: (() => void)[] = [];
afterEach(() => {
  for (const remove of removals.splice(0)) remove();
  useLeaveQuestion.setState({ asked: null });
});

function question(act: () => boolean): LeaveQuestion {
  return { title: "Place the prop before leaving?", text: "…", choices: [{ label: "Place", act }] };
}

describe("leaving a screen", () => {
  it("goes at once when no guard has a question, and after its removal", () => {
    const proceed = vi.fn();
    removals.push(registerLeaveGuard(() => null));
    requestLeave(proceed);
    expect(proceed).toHaveBeenCalledOnce();
    const remove = registerLeaveGuard(() => question(() => true));
    remove();
    requestLeave(proceed);
    expect(proceed).toHaveBeenCalledTimes(2);
  });

  it.each([
    { answer: "keep editing", actAllows: true, left: false, acted: false },
    { answer: "a choice whose act refuses", actAllows: false, left: false, acted: true },
    { answer: "a choice whose act allows", actAllows: true, left: true, acted: true },
  ])("asks first; $answer → left: $left", async ({ answer, actAllows, left, acted }) => {
    const proceed = vi.fn();
    const act = vi.fn(() => actAllows);
    removals.push(registerLeaveGuard(() => question(act)));
    requestLeave(proceed);
    const asked = useLeaveQuestion.getState().asked;
    expect(asked?.title).toBe("Place the prop before leaving?");
    expect(proceed).not.toHaveBeenCalled();
    await answerLeave(answer === "keep editing" ? null : asked!.choices[0]);
    expect(useLeaveQuestion.getState().asked).toBeNull();
    expect(act).toHaveBeenCalledTimes(acted ? 1 : 0);
    expect(proceed).toHaveBeenCalledTimes(left ? 1 : 0);
  });
});
