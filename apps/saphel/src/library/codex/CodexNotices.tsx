// What CODEX could not load, where the user chooses packs: the official
// list, and each chosen pack that failed or lost entries.
import { useCodexStore } from "../useCodexStore";
import { skippedSummary } from "./skippedSummary";
import type { PackProblem } from "./useCodexContents";

export function CodexNotices({ problems, onRetryPacks }: { problems: readonly PackProblem[]; onRetryPacks(): void }) {
  const listError = useCodexStore((s) => s.error);
  const listLoading = useCodexStore((s) => s.isLoadingOfficial);
  const failed = problems.filter((problem) => problem.failure !== undefined);
  if (listError === null && problems.length === 0) return null;
  return (
    <div className="codex-notices" data-codex-notices="">
      {listError !== null && (
        <div className="codex-notice" role="alert" data-codex-notice="official-list">
          <span>{listError}</span>
          <button
            type="button"
            className="codex-link"
            disabled={listLoading}
            onClick={() => void useCodexStore.getState().fetchOfficialFragmenta()}
          >
            Retry
          </button>
        </div>
      )}
      {problems.map((problem) =>
        problem.failure !== undefined ? (
          <div key={problem.path} className="codex-notice" role="alert" data-codex-notice={problem.path}>
            <span>
              Could not load {problem.name}: {problem.failure}
            </span>
          </div>
        ) : (
          <div key={problem.path} className="codex-notice is-warning" data-codex-notice={problem.path}>
            <span>
              {problem.name}: {skippedSummary(problem.skipped!)}
            </span>
          </div>
        ),
      )}
      {failed.length > 0 && (
        <button type="button" className="codex-link" onClick={onRetryPacks} data-codex-retry-packs="">
          Retry loading
        </button>
      )}
    </div>
  );
}
