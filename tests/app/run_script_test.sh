#!/usr/bin/env bash
# scripts/run's one-time copy of the work from the old program folder in build/src/app, run in a
# copy of the script whose setup, build and program are stand-ins, with a temporary HOME.
set -euo pipefail
script=$1
root=$(mktemp -d)
trap 'rm -rf -- "$root"' EXIT
repo=$root/repo
old=$repo/build/src/app
mkdir -p "$repo/scripts" "$old/Drawing" "$old/quickframe/Page1" "$root/home"
cp "$script" "$repo/scripts/run"
printf '#!/bin/sh\n' >"$repo/scripts/setup"
printf '#!/bin/sh\n' >"$repo/scripts/build"
printf '#!/bin/sh\necho "home=$DAVED_HOME args=$*"\n' >"$old/daved"
chmod +x "$repo/scripts/"* "$old/daved"
printf 'kept\r\n3\r\n' >"$old/Daved.ini"
echo drawing >"$old/Drawing/one.ddr"
echo frames >"$old/quickframe/Page1/a.ild"

fail() { echo "FAIL: $*"; exit 1; }
run() { env -i PATH="$PATH" HOME="$root/home" "$@" bash "$repo/scripts/run" --simulate 1; }
new=$root/home/.local/share/daved

out=$(run)
grep -q "copied to $new" <<<"$out" || fail "no word of where the work went: $out"
grep -q "home=$new args=--simulate 1" <<<"$out" || fail "not started on the new folder: $out"
cmp -s "$old/Daved.ini" "$new/Daved.ini" || fail "Daved.ini not copied"
cmp -s "$old/Drawing/one.ddr" "$new/Drawing/one.ddr" || fail "drawing not copied"
cmp -s "$old/quickframe/Page1/a.ild" "$new/quickframe/Page1/a.ild" || fail "page not copied"
[ -f "$old/Drawing/one.ddr" ] || fail "the old work was removed"
ls -a "$root/home/.local/share" | grep -q daved-copy && fail "staging folder left behind"

# Once only: later work in the new folder is never overwritten by the old.
echo changed >"$new/Drawing/one.ddr"
out=$(run)
grep -q copied <<<"$out" && fail "copied a second time: $out"
[ "$(cat "$new/Drawing/one.ddr")" = changed ] || fail "the new folder's work was replaced"

# DAVED_HOME chooses the folder itself: nothing is copied there.
out=$(run DAVED_HOME="$root/elsewhere")
grep -q "home=$root/elsewhere " <<<"$out" || fail "DAVED_HOME not kept: $out"
[ ! -e "$root/elsewhere" ] || fail "copied into DAVED_HOME"
echo ok
