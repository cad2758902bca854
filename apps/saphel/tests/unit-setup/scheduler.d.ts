// The two calls of React's scheduler that the unit tests' waits use.
declare module "scheduler" {
  export const unstable_NormalPriority: number;
  export function unstable_scheduleCallback(priority: number, callback: () => void): unknown;
}
