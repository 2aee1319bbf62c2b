#!/usr/bin/env bash
# Builds the programs and runs each once on a temporary copy of the sample BBS directory
# examples/bbs, then shows what they wrote. The programs themselves print nothing: what
# you see below is this script showing the files and exit statuses.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
# The programs alone, in a build folder of their own: no GoogleTest needed, and the
# test build in build/release stays as it is.
echo "== building tamberix, pathline and lzhpack in build/programs (a minute at most the first time)"
cmake -S "$top" --preset programs >/dev/null
(cd "$top" && cmake --build --preset programs)
bin="$top/build/programs"
echo

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$top/examples/bbs" "$work/bbs"
cd "$work/bbs"

show() {  # a text file as the BBS sees it: ^M marks the CR of each CR LF
  echo "---- $1 ($(wc -c <"$1") bytes)"
  sed -e 's/\r$/^M/' "$1"
}

echo "== tamberix REQUEST.MSG $work/bbs/ F6ZZZ"
set +e
"$bin/infoserver/tamberix" REQUEST.MSG "$work/bbs/" F6ZZZ; status=$?
set -e
echo "exit status $status"
show REQUEST.MSG
show MAIL.IN

echo
echo "== tamberix --check $work/bbs/ F6ZZZ: the setup check, which prints for a person"
set +e
"$bin/infoserver/tamberix" --check "$work/bbs/" F6ZZZ; status=$?
set -e
echo "exit status $status"

echo
echo "== pathline RECEIVED.MSG"
show RECEIVED.MSG
set +e
"$bin/pathline/pathline" RECEIVED.MSG; status=$?
set -e
echo "exit status $status"
show RECEIVED.MSG

echo
echo "== lzhpack: compress REQUEST.MSG without its S line (skip count 1), then expand"
for crc in 0 1; do
  args=(); [ "$crc" = 1 ] && args=(1)
  set +e
  "$bin/lzhpack/lzhpack" E REQUEST.MSG packed.$crc 1 "${args[@]}"; e=$?
  "$bin/lzhpack/lzhpack" D packed.$crc unpacked.$crc "${args[@]}"; d=$?
  set -e
  echo "CRC word $([ "$crc" = 1 ] && echo on || echo off): E exit $e, D exit $d;" \
       "REQUEST.MSG $(wc -c <REQUEST.MSG) bytes -> packed $(wc -c <packed.$crc) bytes" \
       "-> unpacked $(wc -c <unpacked.$crc) bytes" \
       "($(tail -c +"$(($(head -n 1 REQUEST.MSG | wc -c) + 1))" REQUEST.MSG | cmp -s - unpacked.$crc && echo identical to the text after the skipped line || echo DIFFERENT))"
done
echo "---- packed.1, the first bytes: CRC word, length field, code"
od -A d -t x1 packed.1 | head -n 3
