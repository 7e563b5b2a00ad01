#!/usr/bin/env bash
# Installs the Debian packages that README's commands need and this machine lacks:
#   ./setup.sh demo   what building the program needs: compiler, CMake, Ninja,
#                     GoogleTest and ICU (the configuration requires both)
#   ./setup.sh test   that, and what the tests need: Google Benchmark, ezdxf,
#                     clang with its runtime libraries for the fuzz and sanitizer
#                     runs, clang-tidy for the static checks
# Nothing is done when everything is installed. apt-get runs as root, else
# through sudo; when neither works the missing packages are named.
set -euo pipefail

build_pkgs="cmake ninja-build g++ libgtest-dev libgmock-dev libicu-dev"
test_pkgs="libbenchmark-dev python3 python3-ezdxf clang libclang-rt-dev clang-tidy"

case "${1:-}" in
  demo) pkgs=$build_pkgs ;;
  test) pkgs="$build_pkgs $test_pkgs" ;;
  *) echo "usage: $0 demo|test" >&2; exit 2 ;;
esac

# Not a Debian machine: whoever runs it has installed the packages by hand.
command -v dpkg-query >/dev/null 2>&1 || exit 0

missing=""
for p in $pkgs; do
  # One status line per architecture a package is installed for.
  status=$(dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null || true)
  grep -qx 'install ok installed' <<<"$status" || missing="$missing $p"
done
[ -n "$missing" ] || exit 0

give_up() {
  echo "setup: these Debian packages are missing:$missing" >&2
  echo "setup: $1; install them (apt-get install$missing) and run again" >&2
  exit 1
}

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  give_up "not root, and sudo is not installed"
fi

echo "setup: installing$missing"
# shellcheck disable=SC2086
if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null ||
   ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
       apt-get install -y -q --no-install-recommends $missing >/dev/null; then
  give_up "apt-get could not install them"
fi
