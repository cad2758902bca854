#!/usr/bin/env bash
# Lint and formatting: ESLint and Prettier for the page and the service
# stand-in, clang-format for the C++ (checked, never rewritten here).
set -euo pipefail
root="${SAPHEL_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
(cd "$root/apps/saphel" && npm run --silent lint)
(cd "$root/services" && npm run --silent lint)
cd "$root"
git ls-files -z '*.cpp' '*.h' '*.hpp' | xargs -0 clang-format --dry-run -Werror
echo "lint: clean"
