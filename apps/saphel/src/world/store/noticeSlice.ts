// What the world tells the user beside the view: the last refused change
// and the content of the shown map that could not be shown.
import type { NoticeSlice, SliceOf } from "./mundusState";
import { refuseMapChange } from "./viewOnly";

export const createNoticeSlice: SliceOf<NoticeSlice> = (set, get) => ({
  worldRefusal: null,
  unshownContent: [],

  mapChangeRefused(what) {
    return refuseMapChange(get, set, what);
  },

  dismissRefusal() {
    set({ worldRefusal: null });
  },

  _noteUnshown(lines, replace) {
    if (replace) set({ unshownContent: [...lines] });
    else if (lines.length > 0) set({ unshownContent: [...get().unshownContent, ...lines] });
  },
});
