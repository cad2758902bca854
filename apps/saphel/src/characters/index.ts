// What the other apps may use of the characters: a persona's token made in the prop maker.
export { givePersonaToken } from "./persona/personaToken";
