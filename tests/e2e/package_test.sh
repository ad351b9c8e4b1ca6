#!/usr/bin/env bash
# The Debian package as Debian's tools see it: lintian --pedantic finds
# nothing in the binary package nor in the source package, and the .deb is
# reproducible: a second build from a fresh clone at another path gives the
# same bytes (SOURCE_DATE_EPOCH from debian/changelog).
# The first build is the test command's ($TARVELIN_DEB, made by
# tools/package.sh from the tracked files) when the tracked files are as
# committed; otherwise, or without it, this script builds it from a fresh
# clone too.
# stacks: once
# Usage: package_test.sh <tarvelin binary or its build dir> <repo root>
set -euo pipefail

root=$(cd "$2" && pwd)
source "$root/tests/e2e/lib.sh"
for tool in git dpkg-buildpackage dpkg-source lintian cmp; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is missing (tools/setup.sh test installs it)"
done
e2e_tmpdir
tmp=$E2E_TMP
trap e2e_cleanup EXIT

# fresh_build DIR: clones the repository's HEAD into DIR and builds the
# package there; prints the .deb's path.
fresh_build() {
  local dir=$1
  mkdir -p "$(dirname "$dir")"
  git clone -q --no-hardlinks "$root" "$dir" || e2e_fail "git clone into $dir failed"
  bash "$dir/tools/package.sh" "$dir/build-package" 2>"$dir.log" | tail -n 1 ||
    e2e_fail "tools/package.sh in $dir failed: $(tail -n 30 "$dir.log")"
}

if [ -n "${TARVELIN_DEB:-}" ] && [ -z "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  first=$TARVELIN_DEB
else
  first=$(fresh_build "$tmp/first/tarvelin")
fi
[ -f "$first" ] || e2e_fail "no first package: $first"
second=$(fresh_build "$tmp/another/path/to/a/second/clone")
[ -f "$second" ] || e2e_fail "no second package: $second"
if ! cmp "$first" "$second"; then
  # Which members differ, for the one who reads the failure.
  mkdir -p "$tmp/a" "$tmp/b"
  (cd "$tmp/a" && ar x "$first") && (cd "$tmp/b" && ar x "$second")
  e2e_fail "two builds at different paths differ: $first and $second ($(cmp -s "$tmp/a/data.tar.xz" "$tmp/b/data.tar.xz" || echo data.tar) $(cmp -s "$tmp/a/control.tar.xz" "$tmp/b/control.tar.xz" || echo control.tar))"
fi
e2e_ok "two builds at different paths give the same $(basename "$first") ($(stat -c %s "$first") bytes)"

# lintian prints one line per tag on standard output, and only a note about
# running as root on standard error.
changes="${first%.deb}.changes"
[ -f "$changes" ] || e2e_fail "no $changes beside the package"
lintian --pedantic -I -E "$changes" >"$tmp/lintian-binary.log" 2>"$tmp/lintian-binary.err" ||
  e2e_fail "lintian failed on $changes: $(cat "$tmp/lintian-binary.log" "$tmp/lintian-binary.err")"
[ ! -s "$tmp/lintian-binary.log" ] || e2e_fail "lintian --pedantic on the binary package: $(cat "$tmp/lintian-binary.log")"
e2e_ok "lintian --pedantic finds nothing in $(basename "$changes") and its package"

# The source package, from the committed files.
src="$tmp/source/tarvelin"
mkdir -p "$src"
git -C "$root" archive HEAD | tar -xf - -C "$src"
(cd "$tmp/source" && dpkg-source -b tarvelin) >"$tmp/dpkg-source.log" 2>&1 ||
  e2e_fail "dpkg-source -b failed: $(tail -n 20 "$tmp/dpkg-source.log")"
dsc=$(ls "$tmp"/source/tarvelin_*.dsc)
lintian --pedantic -I -E "$dsc" >"$tmp/lintian-source.log" 2>"$tmp/lintian-source.err" ||
  e2e_fail "lintian failed on $dsc: $(cat "$tmp/lintian-source.log" "$tmp/lintian-source.err")"
[ ! -s "$tmp/lintian-source.log" ] || e2e_fail "lintian --pedantic on the source package: $(cat "$tmp/lintian-source.log")"
e2e_ok "lintian --pedantic finds nothing in the source package $(basename "$dsc")"

e2e_passed package_test
