// The eight apps of the shell, in their fixed order.

export const APP_ORDER = ["nexus", "reride", "pda", "codex", "archiva", "mundus", "manuscripta", "fabricator"] as const;

export type AppId = (typeof APP_ORDER)[number];

export interface AppInfo {
  id: AppId;
  name: string;
  /** A `Glyph` name. */
  icon: string;
  description: string;
}

export const APP_REGISTRY: Readonly<Record<AppId, AppInfo>> = {
  nexus: { id: "nexus", name: "ZORAZ", icon: "nexus", description: "FABVLAE & connections" },
  reride: { id: "reride", name: "RERIDE", icon: "hammer", description: "Content authoring" },
  pda: { id: "pda", name: "PDA", icon: "phone", description: "Character sheets" },
  codex: { id: "codex", name: "CODEX", icon: "codex", description: "Term reference" },
  archiva: { id: "archiva", name: "DEDEZAV", icon: "archive", description: "Book reader" },
  mundus: { id: "mundus", name: "DUDEZI", icon: "map", description: "3D virtual tabletop" },
  manuscripta: { id: "manuscripta", name: "DOZUZADORIZ", icon: "quill", description: "Page layout editor" },
  fabricator: { id: "fabricator", name: "ZUZUDAVEDO", icon: "palette", description: "Object & meeple creator" },
};

export function isAppId(value: unknown): value is AppId {
  return typeof value === "string" && (APP_ORDER as readonly string[]).includes(value);
}
