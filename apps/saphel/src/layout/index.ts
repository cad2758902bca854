// The page layout app (DOZUZADORIZ) offers nothing to the other apps; its screen is the shell's.
export {};
