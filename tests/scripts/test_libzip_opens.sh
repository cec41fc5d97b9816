#!/usr/bin/env bash
# libzip 1.7 sets up the checks of zip_open on its first call without a lock, so two threads that
# open archives at once can find a new archive "read-only". The programs open archives on worker
# threads: every open of theirs goes through the one function of the ZIP wrapper that takes them
# one at a time.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo"
raw=$(grep -rHnE '\bzip_(open|open_from_source|fdopen)[[:space:]]*\(' --include='*.cpp' --include='*.h' \
          backup common platform ruvavo setup tools |
      grep -v '^backup/zip/zip_wrapper.cpp:[0-9]*:    return zip_open(path, flags, error);$' || true)
if [[ -n "$raw" ]]; then
    echo "Archives opened outside the wrapper's open_zip:"
    echo "$raw"
    exit 1
fi
echo "ok: every archive is opened through open_zip"
