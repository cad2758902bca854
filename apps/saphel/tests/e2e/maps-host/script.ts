// The people of the host map-sync test, shared by the probe inside the
// desktop host and the test that drives Chromium.
export const MAPS_GM = { id: "desk-mapper", name: "Desk Mapper" };
export const MAPS_PLAYER = { id: "web-mira", name: "Mira" };
