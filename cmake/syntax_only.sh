#!/bin/sh
# Compiler launcher of the front-end checks (the header checks, and every compile of a KIVO_SYNTAX_ONLY
# build): runs the compile command with -fsyntax-only, which writes no object, then leaves the empty
# object the build expects, so that a check runs again only when something it includes changes. A
# precompiled header is made for real: the checks of its library's sources read it.
# With --link first it is the linker launcher of a KIVO_SYNTAX_ONLY build: the objects are empty, so
# nothing is linked, and the library the build expects is left empty in its place.
link=
if [ "$1" = "--link" ]; then
  link=1
  shift
fi
out=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
if [ -z "$link" ]; then
  case "$out" in
    *.pch | *.gch) exec "$@" ;;
  esac
  "$@" -fsyntax-only || exit $?
fi
[ -z "$out" ] || : >"$out"
