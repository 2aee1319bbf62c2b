#!/usr/bin/env bash
# compare.sh - times lzhpack against gzip, zstd and xz on text and on random bytes, and
# measures lzhpack's peak resident memory on a small and a large input.
#
# lzhpack E runs on as many threads as it takes by default (bench/threads.sh sets the
# number). Each command runs REPEAT times (default 5); the table shows the median speed in MB/s
# (10^6 bytes of uncompressed text per second, for compressing and for expanding), the
# compressed size and the ratio (compressed / original). Every expansion is checked
# against the original. Builds the release preset first when the program is missing.
#
#   bench/compare.sh                    # REPEAT=3 bench/compare.sh for a quicker run
set -euo pipefail
tools="gzip zstd xz /usr/bin/time"
source "$(dirname "$0")/setup.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- Inputs ------------------------------------------------------------------------------

# The text: the plain-text documentation of Debian's vim-runtime package, several MB.
vimdoc() { ls /usr/share/vim/vim*/doc/*.txt 2>/dev/null | head -n 1; }
if [ -z "$(vimdoc)" ] && command -v apt-get >/dev/null && [ "$(id -u)" = 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  { apt-get install -y -q vim-runtime || { apt-get update -q && apt-get install -y -q vim-runtime; }; } \
    </dev/null >/dev/null 2>&1 || true
fi
if [ -n "$(vimdoc)" ]; then
  dir="$(dirname "$(vimdoc)")"
  cat "$dir"/*.txt >"$work/text"
  text_name="vim-runtime doc/*.txt"
else
  # Another text every Debian system has: the copyright files of its packages.
  find /usr/share/doc -name copyright -type f -print0 | sort -z | xargs -0 cat >"$work/text"
  text_name="/usr/share/doc/*/copyright"
fi
# Random bytes from a fixed seed, so every run compresses the same file.
perl -e 'srand(1); print pack("C*", map { int(rand(256)) } 1 .. 4000000)' >"$work/random"

# lzhpack leaves out at least one leading line: give it one in front of the same bytes.
with_header() { { echo "header line"; cat "$1"; } >"$1.lzin"; }

# ---- Timing ------------------------------------------------------------------------------

now() { echo "${EPOCHREALTIME/,/.}"; }

# median_seconds CMD...: runs CMD REPEAT times and prints the median wall time.
median_seconds() {
  local times=() start end
  for ((i = 0; i < repeat; ++i)); do
    start=$(now)
    "$@"
    end=$(now)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

mbps() { echo "scale=1; $1 / 1000000 / $2" | bc -l; }

# The commands: compress $in to $packed, expand $packed to $back.
lz_e() { "$lzhpack" E "$in.lzin" "$packed" 1; }
lz_d() { rm -f "$back"; "$lzhpack" D "$packed" "$back"; }
gz6_e() { gzip -6 -c "$in" >"$packed"; }
gz1_e() { gzip -1 -c "$in" >"$packed"; }
gz_d() { gzip -d -c "$packed" >"$back"; }
zs_e() { zstd -q -3 -c "$in" >"$packed"; }
zs_d() { zstd -q -d -c "$packed" >"$back"; }
xz_e() { xz -6 -c "$in" >"$packed"; }
xz_d() { xz -d -c "$packed" >"$back"; }

declare -A e_speed d_speed   # the latest table's speeds, by tool

row() {  # row NAME COMPRESS EXPAND
  local name=$1 e=$2 d=$3 te td size
  packed="$work/packed.$name" back="$work/back.$name"
  te=$(median_seconds "$e")
  td=$(median_seconds "$d")
  cmp -s "$in" "$back" || { echo "$name: the expanded file differs from the input" >&2; exit 1; }
  size=$(stat -c %s "$packed")
  e_speed[$name]=$(mbps "$in_size" "$te") d_speed[$name]=$(mbps "$in_size" "$td")
  printf '| %-10s | %9s | %9s | %10d | %6.3f |\n' "$name" "$(mbps "$in_size" "$te")" \
    "$(mbps "$in_size" "$td")" "$size" "$(echo "$size / $in_size" | bc -l)"
}

table() {  # table FILE TITLE
  in="$1"
  in_size=$(stat -c %s "$in")
  with_header "$in"
  echo
  echo "$2: $in_size bytes, median of $repeat runs"
  echo
  echo "| tool       | E MB/s    | D MB/s    | size       | ratio  |"
  echo "|------------|-----------|-----------|------------|--------|"
  row lzhpack lz_e lz_d
  row "gzip -6" gz6_e gz_d
  row "gzip -1" gz1_e gz_d
  row "zstd -3" zs_e zs_d
  row "xz -6" xz_e xz_d
}

table "$work/text" "Text ($text_name)"
echo
echo "lzhpack against the targets on this text: E / gzip -6 =" \
  "$(printf %.2f "$(echo "${e_speed[lzhpack]} / ${e_speed[gzip -6]}" | bc -l)") (at least 1)," \
  "D / gzip -d = $(printf %.2f "$(echo "${d_speed[lzhpack]} / ${d_speed[gzip -6]}" | bc -l)") (at least 0.5)"
table "$work/random" "Random bytes"

# ---- Peak memory -------------------------------------------------------------------------

# peak_kib CMD...: the command's peak resident set in KiB.
peak_kib() { /usr/bin/time -f %M -o "$work/rss" "$@"; cat "$work/rss"; }

echo
echo "lzhpack peak resident memory (KiB)"
echo
echo "| input  | E     | D     |"
echo "|--------|-------|-------|"
worst=0
for mb in 1 200; do
  big="$work/big.$mb"
  echo "header line" >"$big"
  while (($(stat -c %s "$big") < mb * 1000000)); do cat "$work/text" >>"$big"; done
  truncate -s $((mb * 1000000)) "$big"
  e=$(peak_kib "$lzhpack" E "$big" "$big.lzh" 1)
  rm -f "$big.out"
  d=$(peak_kib "$lzhpack" D "$big.lzh" "$big.out")
  tail -n +2 "$big" | cmp -s - "$big.out" || { echo "$mb MB: expansion differs" >&2; exit 1; }
  printf '| %3d MB | %5d | %5d |\n' "$mb" "$e" "$d"
  peak=$((e > d ? e : d)) worst=$((peak > worst ? peak : worst))
  rm -f "$big" "$big.lzh" "$big.out"
done
echo
echo "largest: $worst KiB (E on as many threads as it takes by default; targets: the same for"
echo "both inputs, under 6144 KiB on 8 threads, under 3072 KiB on one: bench/threads.sh)"
