// Pictures on paper props. A side's image is a data URL of a PNG, JPEG,
// WebP or GIF picture with base64 content, as read from a file the user
// picks; nothing else is kept or loaded, so a prop from a file or a peer can
// never make the page fetch an address.

/** The picture types a paper side may hold. */
export const PROP_IMAGE_TYPES = ["png", "jpeg", "webp", "gif"] as const;

const PROP_IMAGE = /^data:image\/(?:png|jpeg|webp|gif);base64,[A-Za-z0-9+/]*={0,2}$/;

/** Whether the value is a picture a paper side may show. */
export function isPropImageUrl(value: unknown): value is string {
  return typeof value === "string" && PROP_IMAGE.test(value);
}

/** What a picture field offers to pick. */
export const PROP_IMAGE_ACCEPT = PROP_IMAGE_TYPES.map((type) => `image/${type}`).join(",");

/** Why an image was not taken, for the user. */
export const PROP_IMAGE_RULE = "only PNG, JPEG, WebP or GIF pictures read from a file are accepted";
