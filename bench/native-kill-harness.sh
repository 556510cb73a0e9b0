#!/bin/sh
# Installs of 2,000 files killed with SIGKILL at random moments, each followed by a full run and
# an uninstall; prints the seed and "N/N exact": after the full run the tree holds exactly the
# product's files and no put-aside copy is left anywhere, after the uninstall the product's
# parent folder is exactly as before.
#   bench/native-kill-harness.sh <build folder with tests> [runs] [seed]
set -eu
build=${1:?build folder (with test_e2e)}
ZELT_KILL_RUNS=${2:-20}
export ZELT_KILL_RUNS
if [ $# -ge 3 ]; then ZELT_KILL_SEED=$3; export ZELT_KILL_SEED; fi
exec "$build/tests/test_e2e" --gtest_also_run_disabled_tests \
  --gtest_filter='NativeKill.DISABLED_KilledAtRandomMoments'
