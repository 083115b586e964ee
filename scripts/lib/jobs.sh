# The number of compilers a build may run at once: one a core, fewer where
# the memory available now would not hold them (a unity batch of the
# sanitizer tree takes g++ up to about 2 GB; a Release batch about 1.5 GB).
# MORROW_JOBS, when set, wins. Sourced by the scripts that build.
#   morrow_build_jobs [MiB per compiler]
morrow_build_jobs() {
  if [ -n "${MORROW_JOBS:-}" ]; then
    echo "$MORROW_JOBS"
    return
  fi
  local per="${1:-2048}"
  local cores available jobs
  cores="$(nproc)"
  available="$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo 2>/dev/null || true)"
  jobs="$cores"
  if [ -n "$available" ]; then
    local by_memory=$(( available / per ))
    [ "$by_memory" -lt "$jobs" ] && jobs="$by_memory"
  fi
  [ "$jobs" -lt 1 ] && jobs=1
  echo "$jobs"
}
