#!/usr/bin/env bash
# small_encoder.sh - what LZHPACK_ENCODER=small gains over the exact encoder, and what
# it costs, beside gzip -9 and xz -6 on the same inputs.
#
# Sizes, in total over each set of inputs: a corpus of BBS-sized messages (made by
# make_corpus.sh: 2 to 20 KB pieces with CR LF line ends), each kind of source in it,
# its pieces of 5 KB or less, the vim help text (all of vim-runtime's doc/*.txt in one
# file) and a binary (/usr/bin/gdb, or the lzhpack program itself). Every small file is
# expanded and compared with its text, and none may be larger than the exact encoder's
# file (the script fails otherwise).
#
# Speed on the vim text: the four commands run in turn, REPEAT rounds (default 5), and
# each one's median time is taken, so that other work on the machine falls on all of
# them alike; the same for both encoders over the whole corpus, one run per message.
# Peak resident memory of both encoders on a text of 1 MB and on one of 200 MB.
#
#   bench/small_encoder.sh              # REPEAT=3 bench/small_encoder.sh for a quicker run
set -euo pipefail
tools="gzip xz /usr/bin/time bc"
source "$(dirname "$0")/setup.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- Inputs ------------------------------------------------------------------------------

kinds="changelog copyright manual vim"
mkdir -p "$work/corpus" "$work/short" "$work/vim" "$work/binary"
"$top/bench/make_corpus.sh" "$work/corpus" 400 2>/dev/null
for f in "$work/corpus"/*.txt; do
  (($(stat -c %s "$f") <= 5120)) && cp "$f" "$work/short/"
done
for kind in $kinds; do
  mkdir -p "$work/kind-$kind"
  cp "$work/corpus/$kind"-*.txt "$work/kind-$kind/"
done
cat /usr/share/vim/vim*/doc/*.txt >"$work/vim/vim.txt"
if [ -f /usr/bin/gdb ]; then cp /usr/bin/gdb "$work/binary/gdb"; else cp "$lzhpack" "$work/binary/lzhpack"; fi

# ---- Sizes -------------------------------------------------------------------------------

# sizes SET: compresses every file of the set four ways, checks the small files, and
# prints one row of totals.
sizes() {
  local set=$1 name=$2 f text=0 exact=0 small=0 gz=0 xz=0 e s worst=0 n=0
  for f in "$work/$set"/*; do
    { echo "header line"; cat "$f"; } >"$work/in"
    LZHPACK_ENCODER=exact "$lzhpack" E "$work/in" "$work/exact" 1
    LZHPACK_ENCODER=small "$lzhpack" E "$work/in" "$work/small" 1
    rm -f "$work/back"
    "$lzhpack" D "$work/small" "$work/back"
    cmp -s "$f" "$work/back" || { echo "$f: the small file expands to another text" >&2; exit 1; }
    e=$(stat -c %s "$work/exact") s=$(stat -c %s "$work/small")
    ((s <= e)) || { echo "$f: the small file is larger ($s > $e)" >&2; exit 1; }
    worst=$(echo "r = $s / $e; if (r > $worst) r else $worst" | bc -l)
    text=$((text + $(stat -c %s "$f"))) exact=$((exact + e)) small=$((small + s))
    gz=$((gz + $(gzip -9 -c "$f" | wc -c))) xz=$((xz + $(xz -6 -c "$f" | wc -c)))
    n=$((n + 1))
  done
  printf '| %-22s | %5d | %10d | %10d | %10d | %10d | %10d | %6.4f | %6.4f |\n' "$name" "$n" "$text" \
    "$exact" "$small" "$gz" "$xz" "$(echo "$small / $exact" | bc -l)" "$worst"
}

echo "Sizes in bytes, in total over each set (small / exact: the total's ratio, and the"
echo "largest ratio of one file; no small file is larger than its exact one)"
echo
echo "| inputs                 | files | text       | exact      | small      | gzip -9    | xz -6      | small / exact   |"
echo "|                        |       |            |            |            |            |            | total  | worst  |"
echo "|------------------------|-------|------------|------------|------------|------------|------------|--------|--------|"
sizes corpus "BBS messages 2-20 KB"
for kind in $kinds; do sizes "kind-$kind" "  of them: $kind"; done
sizes short "the messages <= 5 KB"
sizes vim "vim help text"
sizes binary "$(ls "$work/binary")"

# ---- Speed on the vim text -----------------------------------------------------------------

now() { echo "${EPOCHREALTIME/,/.}"; }
in="$work/vim/vim.txt"
{ echo "header line"; cat "$in"; } >"$work/vim.lzin"
run_small() { LZHPACK_ENCODER=small "$lzhpack" E "$work/vim.lzin" "$work/out" 1; }
run_exact() { LZHPACK_ENCODER=exact "$lzhpack" E "$work/vim.lzin" "$work/out" 1; }
run_gzip() { gzip -9 -c "$in" >"$work/out"; }
run_xz() { xz -6 -c "$in" >"$work/out"; }
declare -A times
for ((i = 0; i < repeat; ++i)); do
  for cmd in small gzip exact xz; do
    start=$(now)
    "run_$cmd"
    times[$cmd]+="$(echo "$(now) - $start" | bc -l) "
  done
done
median() { printf '%s\n' $1 | sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }
size=$(stat -c %s "$in")
echo
echo "Compressing the vim help text ($size bytes): median of $repeat rounds, the commands in turn"
echo
echo "| command       | seconds | MB/s   |"
echo "|---------------|---------|--------|"
for cmd in small exact gzip xz; do
  t=$(median "${times[$cmd]}")
  printf '| %-13s | %7.3f | %6.2f |\n' "$cmd" "$t" "$(echo "$size / 1000000 / $t" | bc -l)"
done
ratio=$(echo "$(median "${times[gzip]}") / $(median "${times[small]}")" | bc -l)
printf '\nsmall against gzip -9: %.2f times its speed (target: at least 0.5)\n' "$ratio"

# ---- Speed over the corpus: one run of lzhpack per message ---------------------------------

for f in "$work/corpus"/*.txt; do { echo "header line"; cat "$f"; } >"$f.lzin"; done
corpus_run() {
  local f
  for f in "$work/corpus"/*.lzin; do LZHPACK_ENCODER=$1 "$lzhpack" E "$f" "$work/out" 1; done
}
declare -A corpus_times
for ((i = 0; i < repeat; ++i)); do
  for cmd in small exact; do
    start=$(now)
    corpus_run "$cmd"
    corpus_times[$cmd]+="$(echo "$(now) - $start" | bc -l) "
  done
done
small_t=$(median "${corpus_times[small]}") exact_t=$(median "${corpus_times[exact]}")
echo
printf 'The corpus, one lzhpack E per message (median of %d rounds): small %.3f s, exact %.3f s (%.2f times)\n' \
  "$repeat" "$small_t" "$exact_t" "$(echo "$small_t / $exact_t" | bc -l)"

# ---- Peak memory -----------------------------------------------------------------------------

# The vim text again and again, cut to `bytes` after the header line.
text_of() {
  local bytes=$1 file=$2
  echo "header line" >"$file"
  while (($(stat -c %s "$file") < bytes + 12)); do cat "$in" >>"$file"; done
  truncate -s $((bytes + 12)) "$file"
}
text_of 1000000 "$work/1mb"
text_of 200000000 "$work/200mb"
peak_kib() { LZHPACK_ENCODER=$1 /usr/bin/time -f %M -o "$work/rss" "$lzhpack" E "$2" "$work/out" 1; cat "$work/rss"; }
echo
echo "Peak resident memory (KiB; target for small: at most 32768 KiB at any size)"
echo
echo "| text   | exact | small |"
echo "|--------|-------|-------|"
for size in 1mb 200mb; do
  printf '| %-6s | %5d | %5d |\n' "$size" "$(peak_kib exact "$work/$size")" "$(peak_kib small "$work/$size")"
done
