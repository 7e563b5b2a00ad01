#!/bin/sh
# Compiles the help topics of this folder into ../Tarnwickstole.chm with chmcmd
# (Free Pascal's CHM compiler). Run it after changing a topic, then commit the
# compiled file with the sources.
set -eu
cd "$(dirname "$0")"
if ! command -v chmcmd >/dev/null 2>&1; then
  echo "build.sh: chmcmd not found (Debian package fp-utils)" >&2
  exit 1
fi
chmcmd --verbosity 1 Tarnwickstole.hhp
mv -f Tarnwickstole.chm ../Tarnwickstole.chm
echo "wrote $(cd .. && pwd)/Tarnwickstole.chm"
