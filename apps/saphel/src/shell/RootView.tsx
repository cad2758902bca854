// The root view: the start screen, then the sign-in screen or the shell,
// following whether someone is signed in.
import { useEffect, useLayoutEffect, useState } from "react";
import { useAuthStore } from "../frame/account/useAuthStore";
import { AppShell } from "./AppShell";
import { WelcomeScreen } from "../frame/signin/WelcomeScreen";
import { dropSignInPreparation, prepareSignInEarly } from "../frame/signin/signInPreparation";
import { applyAccentColor } from "../frame/theme/applyAccentColor";
import { useThemeStore } from "../frame/theme/useThemeStore";
import { BootScreen } from "./BootScreen";
import { bootDelayFor, runUpdateCheck, type UpdateProgress } from "../frame/update/runUpdateCheck";

export function RootView() {
  const [progress, setProgress] = useState<UpdateProgress>({ status: "checking" });
  const [ready, setReady] = useState(false);
  const favColor = useThemeStore((s) => s.favColor);
  const isAuthenticated = useAuthStore((s) => s.isAuthenticated);

  useEffect(() => {
    applyAccentColor(favColor);
  }, [favColor]);

  // Begun as the root view mounts, before its first frame is painted: the
  // start screen's time and the sign-in screen's start both count from then,
  // not from after that frame.
  useLayoutEffect(() => {
    // The sign-in screen's start runs while the start screen shows.
    prepareSignInEarly();
    const timers: ReturnType<typeof setTimeout>[] = [];
    void runUpdateCheck((report) => {
      setProgress(report);
      const delay = bootDelayFor(report.status);
      if (delay !== null) timers.push(setTimeout(() => setReady(true), delay));
    });
    return () => {
      timers.forEach(clearTimeout);
      dropSignInPreparation();
    };
  }, []);

  useEffect(() => {
    if (ready && isAuthenticated) dropSignInPreparation();
  }, [ready, isAuthenticated]);

  if (!ready) return <BootScreen progress={progress} />;
  return isAuthenticated ? <AppShell /> : <WelcomeScreen />;
}
