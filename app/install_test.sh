#!/usr/bin/env bash
# Installs the program from the build folder given as the argument into a fresh prefix and
# plays a level with it from an unrelated working directory, without GLIMVALE_ASSETS: the
# program must find its assets in the prefix. Then a prefix whose level library is broken
# must fail naming the prefix's file, so the assets really came from there. The second argument
# says whether the build is a development one (1) or a release one (0): a release program must
# carry none of the developer screens, a development one must carry them.
set -euo pipefail
build=$1
development=${2:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
mkdir -p "$work/elsewhere"

cmake --install "$build" --prefix "$prefix" >/dev/null
if grep -qa AdminPanelUIButtonController "$prefix/bin/glimvale"; then carries=1; else carries=0; fi
if [ "$carries" != "$development" ]; then
  echo "the installed program's developer screens: found $carries, expected $development" >&2
  exit 1
fi
cd "$work/elsewhere"
if ! env -u GLIMVALE_ASSETS "$prefix/bin/glimvale" --level 1 >"$work/run.txt" 2>&1; then
  cat "$work/run.txt"
  echo "the installed program did not play a level from its prefix" >&2
  exit 1
fi

echo '{' >"$prefix/share/glimvale/assets/Level Library.json"
if env -u GLIMVALE_ASSETS "$prefix/bin/glimvale" --level 1 >"$work/broken.txt" 2>&1; then
  echo "the installed program played without its prefix's level library" >&2
  exit 1
fi
if ! grep -qF "$prefix/share/glimvale/assets/Level Library.json" "$work/broken.txt"; then
  cat "$work/broken.txt"
  echo "the installed program read its assets from somewhere else" >&2
  exit 1
fi
