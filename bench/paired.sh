#!/usr/bin/env bash
# paired.sh A B [compress|expand] [FILE] - two builds of the codec compared in one process.
#
# A and B are folders laid out as lzh/ is (CMakeLists.txt, include/, src/): for instance
# one unpacked from an older commit (git archive COMMIT lzh | tar -x -C DIR) and this
# tree's lzh/. Each is compiled as the release preset compiles it, with its namespace
# renamed, and both are linked into one program that times them call by call, taking
# turns (bench/paired_main.cpp); twice, as two programs that link A's code and B's code
# first in turn. Pinned to processor CPU (default 2; CPU=2-5 with THREADS=4). PAIRS pairs
# (default 40); THREADS threads find the encoder's matches (default 1); CRC=1 for files
# with the CRC word. FILE defaults to the vim help text, as bench/lzh_bench.cpp reads it.
# KEEP=PATH leaves the program there, to count instructions: valgrind --tool=callgrind
# PATH expand FILE 1 1, then callgrind_annotate --inclusive=yes shows paired_a:: and
# paired_b::.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
a="$(cd "$1" && pwd)"; b="$(cd "$2" && pwd)"
mode="${3:-expand}"
file="${4:-}"
pairs="${PAIRS:-40}"
cpu="${CPU:-2}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ -z "$file" ]; then
  file="$work/text"
  cat /usr/share/vim/vim90/doc/*.txt >"$file"
fi
build() {  # folder variant
  local dir="$1" name="$2" objects=()
  # The library's sources, as its CMakeLists.txt lists them, but those of the C interface:
  # their C names would clash, and the calls timed are the C++ ones.
  for source in $(grep -o 'src/[a-z0-9_]*\.cpp' "$dir/CMakeLists.txt"); do
    grep -q 'extern "C"' "$dir/$source" && continue
    objects+=("$work/$name-${source##*/}.o")
    g++ -std=c++20 -O3 -DNDEBUG -pthread -Dlzh="lzh_$name" -I"$dir/include" -I"$dir/src" \
        -c "$dir/$source" -o "${objects[-1]}" &
    while (($(jobs -rp | wc -l) >= 6)); do wait -n; done
  done
  g++ -std=c++20 -O3 -DNDEBUG -Dlzh="lzh_$name" -DPAIRED_VARIANT="paired_$name" -I"$dir/include" \
      -c "$top/bench/paired_variant.cpp" -o "$work/$name-variant.o"
  wait
  objects+=("$work/$name-variant.o")
  printf '%s\n' "${objects[@]}" >"$work/$name.list"
}
build "$a" a
build "$b" b
# Where each build's code lands in the program moves its speed by a percent or two, so
# the pairs are run twice: with A's code linked first, then B's.
g++ -std=c++20 -O3 -pthread "$top/bench/paired_main.cpp" $(cat "$work/a.list" "$work/b.list") -o "$work/paired_ab"
g++ -std=c++20 -O3 -pthread "$top/bench/paired_main.cpp" $(cat "$work/b.list" "$work/a.list") -o "$work/paired_ba"
[ -n "${KEEP:-}" ] && cp "$work/paired_ab" "$KEEP"
for order in ab ba; do
  echo -n "$order linked: "
  taskset -c "$cpu" "$work/paired_$order" "$mode" "$file" "$pairs" "${THREADS:-1}" $([ "${CRC:-0}" = 1 ] && echo crc)
done
