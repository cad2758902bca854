// Runs inside the real desktop host (its test build injects this script) as
// the game master of a map-sync session over the native WebRTC bridge: its
// map is saved to the real disk through the host's file plugin and sent to
// the Chromium player that maps-host.desktop-e2e.ts drives. The sides meet through
// the test's mailbox. Never part of the app.
import "../sessions-host/apiBase";
import { PerspectiveCamera, Scene } from "three";
import { useAppStore } from "../../../src/frame/apps/useAppStore";
import { isDesktop } from "../../../src/host/isDesktop";
import { createFabricaRecord } from "../../../src/props/fabricaRecord";
import { requestClavisZoraz } from "../../../src/sessions/relayRequests";
import { useP2PStore } from "../../../src/sessions/useP2PStore";
import { useNativeWebRTC } from "../../../src/sessions/webrtcSupport";
import { buildMapDocument } from "../../../src/world/maps/mapContents";
import { readMap } from "../../../src/world/maps/mapFiles";
import { useMundusStore } from "../../../src/world/store/useMundusStore";
import { installMapSync } from "../../../src/world/sync/mapSync";
import { box, check, report, results, say, until } from "../sessions-host/probeKit";
import { noisePicture } from "../maps-page/noisePicture";
import { MAPS_GM } from "./script";

declare const __CAMPAIGN__: string;

const world = () => useMundusStore.getState();

function summary() {
  const document = buildMapDocument(world());
  return {
    name: world().currentMap?.name ?? null,
    tiles: JSON.stringify(document?.tiles ?? []),
    fabricae: [...world().fabricae.values()].map((e) => ({
      id: e.id,
      name: e.name,
      position: e.position,
      rotation: e.rotation,
      scale: e.scale,
      dataLength: e.fabricaData?.length ?? 0,
    })),
  };
}

async function gameMaster(): Promise<void> {
  const camera = new PerspectiveCamera(60, 4 / 3, 0.1, 1000);
  useMundusStore.setState({
    scene: new Scene(),
    camera,
    container: document.body,
    initialized: true,
    gridOverlay: false,
  });
  await world().setFabulaPath(__CAMPAIGN__);
  await world().newMap("Desk ravine");
  for (let z = -1; z <= 1; z++) for (let x = -1; x <= 1; x++) world().addTile(x, z);
  for (let i = 0; i < 40; i++) world().modifyTerrain(-25 + i * 1.3, Math.sin(i) * 12, 0.6);
  const token = createFabricaRecord("paper-meeple");
  token.name = "Picture token";
  token.paper = { front: noisePicture(1_000_000) };
  const crate = createFabricaRecord("sculpted-object");
  crate.name = "Crate";
  const ids = [
    world().placeFabrica(token, { x: 2, y: 0, z: 3 }, true),
    world().placeFabrica(crate, { x: -4, y: 0, z: 1 }, true),
  ];
  await world().flushPendingSave();
  const saved = await readMap(__CAMPAIGN__, world().currentMap!.id);
  check("the map is on disk with its tiles and props", saved?.tiles.length === 9 && saved.fabricae.length === 2, {
    tiles: saved?.tiles.length,
    fabricae: saved?.fabricae.length,
  });

  useP2PStore.getState().setPeerInfo(MAPS_GM.id, MAPS_GM.name);
  const fabula = {
    id: "fabula-maps",
    name: "Maps",
    description: "",
    ownerId: "",
    fragmenta: [],
    members: [],
    createdAt: "",
    path: "campaign",
  };
  const code = await requestClavisZoraz(fabula, MAPS_GM);
  useAppStore.getState().hostFabula(fabula, code);
  await useP2PStore.getState().host(code);
  await until(() => useP2PStore.getState().status === "connected", "the relay to confirm the session");
  // eslint-disable-next-line react-hooks/rules-of-hooks -- the adapter's flag reader, not a hook
  check("sessions use the native bridge", useNativeWebRTC());
  installMapSync(useP2PStore.getState().manager, "hosting", useMundusStore);
  await box.put("maps-summary", JSON.stringify(summary()));
  await box.put("maps-ids", JSON.stringify(ids));
  await box.put("maps-code", code);

  await box.get("player-has-map");
  // Handlers run in the order they came: once this one sees the player's
  // prop, the map sync's handler has dealt with it.
  const playerProp = new Promise<void>((resolve) => {
    const remove = useP2PStore.getState().manager!.addMessageHandler((message) => {
      if (message.type !== "mundus:player-placed-fabrica") return;
      remove();
      resolve();
    });
  });
  world().updateFabricaTransform(ids[0], { x: 9, y: 1, z: -4 }, { x: 0, y: 1.5, z: 0 }, 2);
  world().removeFabrica(ids[1]);
  await box.put("maps-moved", JSON.stringify(summary()));

  await box.get("player-followed");
  // The player sent a prop of its own: it must not be on the host's map.
  await playerProp;
  check("a player's placed prop is refused", world().fabricae.size === 1, world().fabricae.size);
  await world().newMap("Desk second");
  const only = createFabricaRecord("sculpted-object");
  only.name = "Only";
  world().placeFabrica(only, { x: 1, y: 0, z: 1 }, true);
  await box.put("maps-second", JSON.stringify(summary()));
  await box.get("player-has-second");
}

async function main(): Promise<void> {
  report({ type: "loaded" });
  check("runs inside the host", isDesktop());
  try {
    await gameMaster();
    say("game master done");
  } catch (error) {
    check("probe ran to the end", false, error instanceof Error ? error.message : String(error));
    await box.put("probe-failed", error instanceof Error ? error.message : String(error)).catch(() => {});
  }
  report({ type: "done", results });
}

void main();
