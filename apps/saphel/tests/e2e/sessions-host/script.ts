// The people and lines of the host session test, shared by the probe inside
// the desktop host and the test that drives Chromium.
export const DESK_HOST = { id: "desk-gm", name: "Desk GM" };
export const DESK_PLAYER = { id: "desk-player", name: "Desk Player" };
export const WEB_ANN = { id: "web-ann", name: "Ann" };
export const WEB_BOB = { id: "web-bob", name: "Bob" };
export const WEB_GM = { id: "web-gm", name: "Web GM" };
export const WEB_DAN = { id: "web-dan", name: "Dan" };

export const BIG_LENGTH = 300 * 1024;

export const LINES = {
  deskHostHello: "Welcome from the desktop ✓ — ünïcödé 🎲",
  annHello: "Ann answers from Chromium",
  annGotMap: "Ann has the map",
  bobHello: "Bob is here too",
  welcomeBack: "Welcome back, Ann",
  deskHostClosing: "Bob, the tavern closes",
  webHostHello: "The web GM greets you",
  deskPlayerHello: "Desk player here 🐉",
  deskGotMap: "Desk player has the map",
};

/** Lines sent back to back: they must arrive complete, once each, in order. */
export const BURST = 40;
export const burstLines = (who: string): string[] => Array.from({ length: BURST }, (_, i) => `${who} rolls ${i + 1}`);

/** Two desktop hosts in one session, each through its own native bridge. */
export const PAIR_HOST = { id: "pair-gm", name: "Gerda" };
export const PAIR_PLAYER = { id: "pair-player", name: "Piet" };
export const PAIR_LINES = {
  hostHello: "Gerda opens the tavern ✓",
  playerHello: "Piet sits down 🍺",
  playerGotMap: "Piet has the map",
};
