// Test-only page for the browser back-end: served by the e2e test, never part
// of the app's build. It exposes the stores to the test and stands in for the
// web view's directory picker with a folder of the origin-private file
// system, so the back-end runs unchanged on a real directory handle. It also
// loads the app's stylesheet, so the colour scheme can be checked as drawn,
// and offers the pack edits the host's workspace test makes as well.
import "../../../src/styles/index.css";
import { useSettingsStore } from "../../../src/frame/settings/useSettingsStore";
import { applyAccentColor } from "../../../src/frame/theme/applyAccentColor";
import * as access from "../../../src/workspace/workspaceAccess";
import * as fabulae from "../../../src/workspace/fabulaFiles";
import { useWorkspaceStore } from "../../../src/workspace/useWorkspaceStore";
import { createAndEditDeepSea } from "../workspace-edits";

interface PickerControl {
  /** Name of the folder under the origin-private root that the picker "chooses". */
  folder: string;
  cancel: boolean;
}

const picker: PickerControl = { folder: "Workspace", cancel: false };

const saphelTest = {
  applyAccentColor,
  createAndEditDeepSea,
  picker,
  workspace: useWorkspaceStore,
  settings: useSettingsStore,
  access,
  fabulae,
};

declare global {
  interface Window {
    saphelTest: typeof saphelTest;
  }
}

Object.assign(window, {
  showDirectoryPicker: async () => {
    if (picker.cancel) throw new DOMException("The user aborted a request.", "AbortError");
    const opfs = await navigator.storage.getDirectory();
    return opfs.getDirectoryHandle(picker.folder, { create: true });
  },
  saphelTest,
});
document.title = "ready";
