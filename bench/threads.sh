#!/usr/bin/env bash
# threads.sh - lzhpack E on 1, 2, 4 and 8 threads and D, each against gzip in the same
# run, and lzhpack's peak resident memory by thread count on a small and a large input.
#
# The machine may be busy with other work, so the commands are paired: each repeat runs
# gzip -6, then lzhpack E with each thread count, then gzip -d and lzhpack D, one after
# another; the table gives the median time of each over REPEAT repeats (default 7), in
# MB/s (10^6 bytes of text per second), and each lzhpack figure as a multiple of gzip's
# from the same repeats. Every compressed file is checked to be the same for every
# thread count, and every expansion against the original.
#
#   bench/threads.sh [FILE...]     # default: the vim help text and /usr/bin/gdb
#
# BEFORE=path/to/an/older/lzhpack adds that program to every repeat (E with the
# environment as given, and D), so a change is measured against what came before it in
# the same runs; its compressed files must be the same bytes as well.
#
# The vim help text is every doc/*.txt of the vim runtime (/usr/share/vim/vim*/doc),
# concatenated in name order; when it is missing and the script runs as root, the
# vim-runtime package is installed with apt-get.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
repeat="${REPEAT:-7}"
lzhpack="${LZHPACK:-$top/build/release/lzhpack/lzhpack}"
before="${BEFORE:-}"
threads=(1 2 4 8)

if [ ! -x "$lzhpack" ]; then
  cmake -S "$top" --preset release >/dev/null
  cmake --build "$top/build/release" --target lzhpack_program >/dev/null
fi
for tool in gzip /usr/bin/time bc; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

vimdoc() { ls /usr/share/vim/vim*/doc/*.txt 2>/dev/null | head -n 1; }
if [ $# -eq 0 ]; then
  if [ -z "$(vimdoc)" ] && command -v apt-get >/dev/null && [ "$(id -u)" = 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    { apt-get install -y -q vim-runtime || { apt-get update -q && apt-get install -y -q vim-runtime; }; } \
      </dev/null >/dev/null 2>&1 || true
  fi
  [ -n "$(vimdoc)" ] || { echo "no vim help text found (install vim-runtime)" >&2; exit 1; }
  cat "$(dirname "$(vimdoc)")"/*.txt >"$work/vim-help.txt"
  set -- "$work/vim-help.txt" /usr/bin/gdb
fi

now() { echo "${EPOCHREALTIME/,/.}"; }
seconds() {  # seconds CMD...: wall time of one run
  local start end
  start=$(now)
  "$@"
  end=$(now)
  echo "$end - $start" | bc -l
}
median() { sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
mbps() { echo "scale=1; $1 / 1000000 / $2" | bc -l; }
times() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }

lz_e() { LZHPACK_THREADS=$1 "$lzhpack" E "$lzin" "$work/packed.$1" 1; }
lz_d() { rm -f "$work/back"; "$lzhpack" D "$work/packed.1" "$work/back"; }
old_e() { "$before" E "$lzin" "$work/packed.before" 1; }
old_d() { rm -f "$work/back.before"; "$before" D "$work/packed.before" "$work/back.before"; }
gz_e() { gzip -6 -c "$in" >"$work/packed.gz"; }
gz_d() { gzip -d -c "$work/packed.gz" >"$work/back.gz"; }

for in in "$@"; do
  size=$(stat -L -c %s "$in")
  lzin="$work/$(basename "$in").lzin"   # one leading line to skip, then the same bytes
  { echo "header line"; cat "$in"; } >"$lzin"
  declare -A t=()
  for ((r = 0; r < repeat; ++r)); do
    t[gz_e]+="$(seconds gz_e) "
    # BEFORE runs first in even repeats and last in odd ones, so that neither side is
    # always the one that follows the other's writes.
    ((r % 2)) || [ -z "$before" ] || t[old_e]+="$(seconds old_e) "
    for n in "${threads[@]}"; do t[e$n]+="$(seconds lz_e "$n") "; done
    ((r % 2 == 0)) || [ -z "$before" ] || t[old_e]+="$(seconds old_e) "
    t[gz_d]+="$(seconds gz_d) "
    ((r % 2)) || [ -z "$before" ] || t[old_d]+="$(seconds old_d) "
    t[lz_d]+="$(seconds lz_d) "
    ((r % 2 == 0)) || [ -z "$before" ] || t[old_d]+="$(seconds old_d) "
  done
  if [ -n "$before" ]; then
    cmp -s "$work/packed.1" "$work/packed.before" || { echo "$in: BEFORE wrote other bytes" >&2; exit 1; }
    cmp -s "$in" "$work/back.before" || { echo "$in: BEFORE's expansion differs" >&2; exit 1; }
  fi
  for n in "${threads[@]}"; do
    cmp -s "$work/packed.1" "$work/packed.$n" || { echo "$in: $n threads wrote other bytes" >&2; exit 1; }
  done
  cmp -s "$in" "$work/back" || { echo "$in: the expansion differs" >&2; exit 1; }
  med() { printf '%s\n' ${t[$1]} | median; }
  gz_e_s=$(med gz_e) gz_d_s=$(med gz_d)
  echo
  echo "$(basename "$in"): $size bytes, median of $repeat paired repeats"
  echo
  echo "| command              | MB/s   | x gzip |"
  echo "|----------------------|--------|--------|"
  printf '| %-20s | %6s |        |\n' "gzip -6" "$(mbps "$size" "$gz_e_s")"
  if [ -n "$before" ]; then
    s=$(med old_e)
    printf '| %-20s | %6s | %6s |\n' "before: E" "$(mbps "$size" "$s")" "$(times "$gz_e_s" "$s")"
  fi
  for n in "${threads[@]}"; do
    s=$(med e$n)
    printf '| %-20s | %6s | %6s |\n' "lzhpack E, $n thr" "$(mbps "$size" "$s")" "$(times "$gz_e_s" "$s")"
  done
  printf '| %-20s | %6s |        |\n' "gzip -d" "$(mbps "$size" "$gz_d_s")"
  if [ -n "$before" ]; then
    s=$(med old_d)
    printf '| %-20s | %6s | %6s |\n' "before: D" "$(mbps "$size" "$s")" "$(times "$gz_d_s" "$s")"
  fi
  s=$(med lz_d)
  printf '| %-20s | %6s | %6s |\n' "lzhpack D" "$(mbps "$size" "$s")" "$(times "$gz_d_s" "$s")"
  rm -f "$lzin"
  unset t
done

# ---- Peak memory -------------------------------------------------------------------------

[ "${MEMORY:-1}" = 1 ] || exit 0
peak_kib() { /usr/bin/time -f %M -o "$work/rss" env "$@"; cat "$work/rss"; }
text="$1"
echo
echo "lzhpack peak resident memory (KiB): E by thread count, and D"
echo
if [ -n "$before" ]; then
  echo "| input  | before: E | E, 1 thread | E, 8 threads | before: D | D     |"
  echo "|--------|-----------|-------------|--------------|-----------|-------|"
else
  echo "| input  | E, 1 thread | E, 8 threads | D     |"
  echo "|--------|-------------|--------------|-------|"
fi
for mb in 1 200; do
  big="$work/big.$mb"
  echo "header line" >"$big"
  while (($(stat -c %s "$big") < mb * 1000000)); do cat "$text" >>"$big"; done
  truncate -s $((mb * 1000000)) "$big"
  one=$(peak_kib LZHPACK_THREADS=1 "$lzhpack" E "$big" "$big.1" 1)
  eight=$(peak_kib LZHPACK_THREADS=8 "$lzhpack" E "$big" "$big.8" 1)
  cmp -s "$big.1" "$big.8" || { echo "$mb MB: 8 threads wrote other bytes" >&2; exit 1; }
  rm -f "$big.out"
  d=$(peak_kib "$lzhpack" D "$big.1" "$big.out")
  tail -n +2 "$big" | cmp -s - "$big.out" || { echo "$mb MB: the expansion differs" >&2; exit 1; }
  if [ -n "$before" ]; then
    old_e=$(peak_kib "$before" E "$big" "$big.before" 1)
    rm -f "$big.out"
    old_d=$(peak_kib "$before" D "$big.before" "$big.out")
    printf '| %3d MB | %9d | %11d | %12d | %9d | %5d |\n' "$mb" "$old_e" "$one" "$eight" "$old_d" "$d"
  else
    printf '| %3d MB | %11d | %12d | %5d |\n' "$mb" "$one" "$eight" "$d"
  fi
  rm -f "$big" "$big.1" "$big.8" "$big.before" "$big.out"
done
