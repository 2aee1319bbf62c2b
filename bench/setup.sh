# setup.sh - sourced by the benchmark scripts: $top, $repeat and the built $lzhpack
# (the release preset is built first when it is missing), and a check that the tools
# named in $tools are there.
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
repeat="${REPEAT:-5}"
lzhpack="$top/build/release/lzhpack/lzhpack"

if [ ! -x "$lzhpack" ]; then
  cmake -S "$top" --preset release >/dev/null
  cmake --build "$top/build/release" --target lzhpack_program >/dev/null
fi
for tool in $tools; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
