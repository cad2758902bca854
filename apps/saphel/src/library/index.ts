// The library (ARCHIVA, CODEX) offers nothing to the other apps; its screens are the shell's.
export {};
