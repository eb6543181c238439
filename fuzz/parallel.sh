# Sourced by the fuzz scripts: runs "$1" once for each further argument, $jobs at a time.
runEach() {
  local run="$1" running=0 item
  shift
  for item in "$@"; do
    "$run" "$item" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || true
      running=$((running - 1))
    fi
  done
  wait
}
