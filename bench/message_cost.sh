#!/usr/bin/env bash
# message_cost.sh - what one message costs: each program run once on a 2 KB message, in an
# empty directory and beside 20,000 files, against /bin/true (starting a program at all)
# and gzip -6 -c (a small C program doing a similar job).
#
# The BBS starts one program per message, in directories that hold thousands of
# messages, so a run must cost about the same whatever the directory holds. Each
# command runs in two directories that differ only in the 20,000 files ("12345.MSG"
# style names): the message 12345.MSG (2 KB, three routing lines), and for tamberix its
# TAMBERIX.CFG, INFO.001 and MAIL.IN. Every run writes a new file or rewrites one, as
# at the BBS:
#   - lzhpack E 12345.MSG <n>.LZH 1, to a new output name each run;
#   - lzhpack D <a compressed file> <n>.TXT, to a new output name each run;
#   - pathline 12345.MSG (the message, rewritten in place, keeps being rewritten);
#   - tamberix 12345.MSG <dir>/ F6ZZZ, a request for INFO.001, appended to MAIL.IN;
#   - gzip -6 -c 12345.MSG > <n>.gz, and /bin/true.
# The runs are paired: each repeat runs a batch of BATCH runs (default 100) of every
# command in one directory, then in the other (which goes first alternates), and the
# figures are the medians over REPEAT repeats (default 9) of the time per run and of
# the ratio between the two directories of the same repeat.
#
#   bench/message_cost.sh            # the programs of build/release
#   BIN=path/to/build bench/message_cost.sh
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
repeat="${REPEAT:-9}"
batch="${BATCH:-100}"
bin="${BIN:-$top/build/release}"
files="${FILES:-20000}"
lzhpack="$bin/lzhpack/lzhpack" pathline="$bin/pathline/pathline" tamberix="$bin/infoserver/tamberix"

for program in "$lzhpack" "$pathline" "$tamberix"; do
  [ -x "$program" ] || { echo "missing: $program (build it first)" >&2; exit 1; }
done
for tool in gzip bc; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

crlf() { sed -e 's/$/\r/'; }
message() {   # a 2 KB request for INFO.001, as the BBS keeps it
  printf '%s\n' 'SP F6ZZZ @F6ZZZ.FRA.EU <F1ABC $10042_F1ABC' '/INFO 1' \
    'R:231222/0102Z @:F6XXX.FRA.EU' 'R:231222/0101Z @:F6YYY.FRA.EU' 'R:231222/0100Z @:F1ABC.FRA.EU'
  for ((line = 0; line < 30; ++line)); do
    echo "Line $line of the message body, as a station writes it to the BBS, plain text."
  done | head -c 1850
  printf '\n/EX\n'
}
setup() {   # setup DIR: a BBS directory with the message and what tamberix reads
  mkdir -p "$1"
  message | crlf >"$1/12345.MSG"
  printf 'MYCALL F6ZZZ\nPATH %s/\n' "$1" | crlf >"$1/TAMBERIX.CFG"
  echo "The info." | crlf >"$1/INFO.001"
  : >"$1/MAIL.IN"
  "$lzhpack" E "$1/12345.MSG" "$1/PACKED.LZH" 1
}
setup "$work/empty"
setup "$work/full"
(cd "$work/full" && seq -f '%05g.MSG' 1 "$files" | xargs touch)
echo "message: $(stat -c %s "$work/empty/12345.MSG") bytes; $files files beside it in the full directory"

now() { echo "${EPOCHREALTIME/,/.}"; }
median() { sort -g | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }

run_true() { for ((i = 0; i < batch; ++i)); do /bin/true; done; }
run_gzip() { for ((i = 0; i < batch; ++i)); do gzip -6 -c 12345.MSG >"$i.gz"; done; }
run_e() { for ((i = 0; i < batch; ++i)); do "$lzhpack" E 12345.MSG "$i.LZH" 1; done; }
run_d() { for ((i = 0; i < batch; ++i)); do "$lzhpack" D PACKED.LZH "$i.TXT"; done; }
run_pathline() { for ((i = 0; i < batch; ++i)); do "$pathline" 12345.MSG; done; }
run_tamberix() { for ((i = 0; i < batch; ++i)); do "$tamberix" 12345.MSG "$PWD/" F6ZZZ; done; }
clean() {   # what the runs wrote, taken away between batches (not timed)
  for ((i = 0; i < batch; ++i)); do rm -f "$i.gz" "$i.LZH" "$i.TXT"; done
  : >MAIL.IN
}
commands=(run_true run_gzip run_e run_d run_pathline run_tamberix)
declare -A label=([run_true]="/bin/true" [run_gzip]="gzip -6 -c" [run_e]="lzhpack E, new output"
                  [run_d]="lzhpack D, new output" [run_pathline]="pathline" [run_tamberix]="tamberix")

# Each program does its work here, as in every timed run.
(
  cd "$work/empty"
  "$lzhpack" D PACKED.LZH CHECK.TXT && tail -n +2 12345.MSG | cmp -s - CHECK.TXT ||
    { echo "lzhpack E then D changed the text" >&2; exit 1; }
  "$tamberix" 12345.MSG "$PWD/" F6ZZZ && grep -q $'^SP F1ABC @F1ABC.FRA.EU <F6ZZZ\r$' MAIL.IN ||
    { echo "tamberix wrote no reply" >&2; exit 1; }
  cp 12345.MSG CHECK.MSG
  "$pathline" CHECK.MSG && grep -q $'^Path: !F6XXX!F6YYY!F1ABC\r$' CHECK.MSG ||
    { echo "pathline wrote no Path line" >&2; exit 1; }
  rm CHECK.TXT CHECK.MSG
  : >MAIL.IN
) </dev/null

per_run_us() {   # per_run_us DIR COMMAND: microseconds per run of one batch
  local start end
  cd "$1"
  start=$(now)
  "$2"
  end=$(now)
  clean
  cd "$work"
  echo "($end - $start) * 1000000 / $batch" | bc -l
}

declare -A t=() ratio=()
for ((r = 0; r < repeat; ++r)); do
  for c in "${commands[@]}"; do
    if ((r % 2)); then
      full=$(per_run_us "$work/full" "$c"); empty=$(per_run_us "$work/empty" "$c")
    else
      empty=$(per_run_us "$work/empty" "$c"); full=$(per_run_us "$work/full" "$c")
    fi
    t[$c.empty]+="$empty " t[$c.full]+="$full "
    ratio[$c]+="$(echo "$full / $empty" | bc -l) "
  done
done

med() { printf '%s\n' $1 | median; }
true_us=$(med "${t[run_true.empty]}")
gzip_us=$(med "${t[run_gzip.empty]}")
echo
echo "median of $repeat paired repeats of $batch runs each; time per run in microseconds"
echo
printf '| %-22s | %9s | %11s | %12s | %11s | %6s |\n' command "empty dir" "$files files" \
  "full / empty" "x /bin/true" "x gzip"
echo "|------------------------|-----------|-------------|--------------|-------------|--------|"
for c in "${commands[@]}"; do
  e=$(med "${t[$c.empty]}") f=$(med "${t[$c.full]}") q=$(med "${ratio[$c]}")
  printf '| %-22s | %9.0f | %11.0f | %12.2f | %11.2f | %6.2f |\n' "${label[$c]}" "$e" "$f" "$q" \
    "$(echo "$e / $true_us" | bc -l)" "$(echo "$e / $gzip_us" | bc -l)"
done
