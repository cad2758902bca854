// What stands in an app's place while its code loads the first time it is
// opened: the app's name and "Loading…", at once, so an opening never looks
// like a blank page.
export function AppLoading({ name, overlay = false }: { name: string; overlay?: boolean }) {
  return (
    <div className={`saphel-app-loading${overlay ? " is-overlay" : ""}`} role="status" data-app-loading={name}>
      <div className="saphel-app-loading-name">{name}</div>
      <div className="saphel-app-loading-text">Loading…</div>
    </div>
  );
}
