#!/usr/bin/env bash
# scripts/bench on a tree that scripts/run configured first (benchmarks off):
# it turns them on and runs them; with no benchmark built it fails. A small
# stand-in project takes the place of the real one, so nothing heavy builds.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

make_root() {
  local root="$1" benchmarks="$2"
  mkdir -p "$root/scripts/lib"
  cp "$here/bench" "$root/scripts/bench"
  cp "$here/lib/jobs.sh" "$root/scripts/lib/jobs.sh"
  printf '#!/bin/sh\nexit 0\n' > "$root/scripts/install"
  chmod +x "$root/scripts/install"
  cat > "$root/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(standin NONE)
option(MORROW_BUILD_TESTS "" ON)
option(MORROW_BUILD_BENCH "" OFF)
if(MORROW_BUILD_BENCH AND $benchmarks)
  file(MAKE_DIRECTORY \${CMAKE_BINARY_DIR}/bench)
  file(WRITE \${CMAKE_BINARY_DIR}/bench/fill "#!/bin/sh\necho \"fill ran with \$@\"\n")
  file(CHMOD \${CMAKE_BINARY_DIR}/bench/fill PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endif()
add_custom_target(morrow-bench)
CMAKE
  # As scripts/run configures it: Release, no tests, no benchmarks.
  cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORROW_BUILD_TESTS=OFF >/dev/null
}

make_root "$work/with" TRUE
out="$(MORROW_JOBS=1 "$work/with/scripts/bench" --benchmark_format=json 2>&1)" || { echo "$out"; echo "FAIL: scripts/bench failed"; exit 1; }
if ! grep -q "fill ran with --benchmark_format=json" <<<"$out"; then
  echo "$out"
  echo "FAIL: no benchmark ran after scripts/run had configured the tree"
  exit 1
fi

make_root "$work/without" FALSE
if out="$(MORROW_JOBS=1 "$work/without/scripts/bench" 2>&1)"; then
  echo "$out"
  echo "FAIL: scripts/bench reported success without running a benchmark"
  exit 1
fi
grep -q "no benchmark program was built" <<<"$out" || { echo "$out"; echo "FAIL: no reason given"; exit 1; }
echo "ok"
