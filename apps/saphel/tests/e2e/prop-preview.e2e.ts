// Prop previews in Chromium, on the prop editing test page rendered with
// software WebGL: pictures read from files show on the paper card, one
// texture per picture is shared by the store's meshes and every rebuilt
// preview and released with them, and addresses on a prop from a file or a
// peer are never fetched.
import assert from "node:assert/strict";
import { test } from "node:test";
import { createFabricaRecord, type FabricaRecord, type PaperSide } from "../../src/props/fabricaRecord";
import { afterEarlierRequests, propsEditingPage, type PageCall, type PropsEditingPage } from "./props-editing-support";

const openPage = propsEditingPage();

function pageApi({ page, call }: { page: PropsEditingPage["page"]; call: PageCall }) {
  return {
    page,
    picture: (colour: string, type?: string) => call<string>("picture", colour, type),
    paper: (images: Partial<Record<PaperSide, string>>) => call<string | null>("paper", images),
    open: (record: FabricaRecord) => call<void>("open", record),
    editHeight: (count: number) => call<void>("editHeight", count),
    textures: () => call<{ held: number; drawn: number }>("textures"),
    startSculpted: () => call<void>("startSculpted"),
    pixel: (point: [number, number]) => call<number[]>("pixel", point),
    decoded: () =>
      page.waitForFunction(() =>
        (window as unknown as { __propsEditing: { picturesDecoded(): boolean } }).__propsEditing.picturesDecoded(),
      ),
  };
}

async function withPage(run: (api: ReturnType<typeof pageApi>, foreign: string[]) => Promise<void>) {
  await openPage((opened) => run(pageApi(opened), opened.foreign));
}

test("pictures from files show on the card; each is one texture for the store and every rebuilt preview, released with them", async () => {
  await withPage(async (api, foreign) => {
    // The renderer keeps textures of its own for lit materials: counted before any picture.
    await api.paper({});
    const own = (await api.textures()).drawn;
    const red = await api.picture("#ff0000");
    const blue = await api.picture("#0000ff", "image/jpeg");
    assert.match(blue, /^data:image\/jpeg;base64,/);
    assert.equal(await api.paper({ front: red, back: blue, left: red }), null);
    await api.decoded();
    await api.editHeight(1);
    const [r, g, b] = await api.pixel([400, 400]);
    assert.ok(r > 100 && r > 4 * g && r > 4 * b, `the card shows the red front: ${[r, g, b]}`);
    // Two pictures are held; only the front's is on a shown card, so only it is drawn.
    assert.deepEqual(await api.textures(), { held: 2, drawn: own + 1 });

    await api.editHeight(30);
    assert.deepEqual(await api.textures(), { held: 2, drawn: own + 1 });
    await api.startSculpted();
    assert.deepEqual(await api.textures(), { held: 0, drawn: own });
    assert.deepEqual(foreign, []);
  });
});

test("addresses and foreign pictures on a prop are never fetched, and the editor refuses them with a reason", async () => {
  await withPage(async (api, foreign) => {
    await api.startSculpted();
    const own = (await api.textures()).drawn;
    const record = createFabricaRecord("paper-meeple");
    record.paper = {
      front: "https://example.invalid/front.png",
      back: "https://example.invalid/back.png",
      left: "data:image/svg+xml;base64,PHN2ZyB4bWxucz0naHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmcnLz4=",
      top: "//example.invalid/top.png",
    };
    await api.open(record);
    const refused = await api.paper({ front: "https://example.invalid/picked.png" });
    assert.match(refused ?? "", /^The picture for the front side was not taken: only PNG, JPEG, WebP or GIF/);
    await afterEarlierRequests(api.page);
    assert.deepEqual(foreign, []);
    assert.deepEqual(await api.textures(), { held: 0, drawn: own });
  });
});
