#!/usr/bin/env bash
# make_corpus.sh - builds a corpus of BBS-sized messages from texts every Debian system
# has: pieces of 2 to 20 KB, cut at line ends, with CR LF line ends, at most three pieces
# from each source text. Sources, in turn: package change logs, package copyright
# files, manual pages rendered to text, and the vim help files. The pieces' sizes come
# from a fixed seed, so the same machine always makes the same corpus. Each piece's name
# says its kind of source: DIR/changelog-0001.txt, copyright-, manual-, vim-.
#
#   bench/make_corpus.sh DIR [COUNT]      # COUNT pieces (default 400) into DIR/*-0001.txt ...
set -euo pipefail
dir="$1"
count="${2:-400}"
mkdir -p "$dir"
rm -f "$dir"/*.txt

# Every source text on standard output, one after another, each begun by a line of a
# form feed and its kind, so that the cutter knows where a source starts.
sources() {
  local f p
  find /usr/share/doc -name 'changelog.Debian.gz' | sort | head -n 60 | while read -r f; do
    printf '\fchangelog\n'
    zcat "$f" 2>/dev/null || true
  done
  find /usr/share/doc -name copyright -size +3k | sort | head -n 60 | while read -r f; do
    printf '\fcopyright\n'
    cat "$f"
  done
  for p in bash cp find grep sed awk tar gzip ls ssh rsync make gcc man less top ps kill \
           mount chmod chown ln mv rm sort uniq cut tr xargs date cron crontab git curl \
           wget ip ping diff patch dd df du head tail tee wc env sudo su login passwd; do
    printf '\fmanual\n'
    MANWIDTH=80 man -P cat "$p" 2>/dev/null | col -b || true
  done
  for f in /usr/share/vim/vim*/doc/*.txt; do
    printf '\fvim\n'
    cat "$f"
  done
}

# Cuts each source into pieces of 2 to 20 KB at line ends (three at most per source,
# sources too short for a piece give none) and writes them with CR LF line ends.
sources | tr -d '\r' | awk -v dir="$dir" -v count="$count" '
  function want() { seed = (seed * 1103515245 + 12345) % 2147483648; return 2048 + seed % (18 * 1024) }
  function flush_piece() {
    if (length(piece) >= 2048 && made < count && taken < 3) {
      file = sprintf("%s/%s-%04d.txt", dir, kind, ++made)
      printf "%s", piece > file
      close(file)
      ++taken
    }
    piece = ""; target = want()
  }
  BEGIN { seed = 1; target = want() }
  /^\f(changelog|copyright|manual|vim)$/ {
    kind = substr($0, 2); piece = ""; taken = 0
    if (sources_seen++) target = want()
    next
  }
  {
    piece = piece $0 "\r\n"
    if (length(piece) >= target) flush_piece()
  }
  END { print made " pieces" > "/dev/stderr" }
'
