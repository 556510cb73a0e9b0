# Sourced by the build scripts. step_time <label> <command>...: runs the command and prints its
# wall time and the CPU time it and its children used, so every CI log shows what each step costs.
step_time() {
  local label=$1
  shift
  /usr/bin/time -f "step-time: $label: %e s wall, %U s user, %S s system" "$@"
}
