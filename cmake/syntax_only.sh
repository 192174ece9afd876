#!/bin/sh
# Compiler launcher of the front-end checks (the header checks, and every compile of a KIVO_SYNTAX_ONLY
# build): runs the compile command with -fsyntax-only, which writes no object, then leaves the empty
# object the build expects, so that a check runs again only when something it includes changes. A
# precompiled header is made for real: the checks of its library's sources read it.
out=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
case "$out" in
  *.pch | *.gch) exec "$@" ;;
esac
"$@" -fsyntax-only || exit $?
[ -z "$out" ] || : >"$out"
