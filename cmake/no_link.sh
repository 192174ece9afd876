#!/bin/sh
# Linker launcher of a syntax-only build: its objects are empty, so nothing is linked; the output the
# build expects is left empty in its place.
out=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
[ -z "$out" ] || : >"$out"
