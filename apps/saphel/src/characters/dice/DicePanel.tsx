// DICE: a number of six-sided dice rolled here alone; nothing is stored or sent.
import { useState } from "react";
import { Glyph } from "../../frame/icons/Glyph";
import { DICE_DEFAULT_COUNT, rollDice, stepDiceCount, type RandomSource } from "./rollDice";

export function DicePanel({ source }: { source?: RandomSource }) {
  const [count, setCount] = useState(DICE_DEFAULT_COUNT);
  const [roll, setRoll] = useState<number[] | null>(null);

  return (
    <div className="saphel-scaena-card" data-dice-panel="">
      <div className="saphel-scaena-card-title">DICE</div>
      <div className="saphel-dice-count">
        <button type="button" aria-label="Fewer dice" onClick={() => setCount((n) => stepDiceCount(n, -1))}>
          −
        </button>
        <span data-dice-count="">{count}</span>d6
        <button type="button" aria-label="More dice" onClick={() => setCount((n) => stepDiceCount(n, 1))}>
          +
        </button>
      </div>
      <button type="button" className="saphel-dice-roll" onClick={() => setRoll(rollDice(count, source))}>
        <Glyph name="dice" /> ROLL
      </button>
      {roll && (
        <>
          <div className="saphel-dice-faces">
            {roll.map((face, i) => (
              <span key={i} className="saphel-die" data-die="">
                {face}
              </span>
            ))}
          </div>
          <div className="saphel-dice-total">
            Total: <span data-dice-total="">{roll.reduce((sum, face) => sum + face, 0)}</span>
          </div>
        </>
      )}
    </div>
  );
}
