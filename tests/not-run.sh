#!/bin/sh
# The stand-in for a test group whose tool was missing when the build folder was configured (see
# vantrel_add_not_run_test in tests/CMakeLists.txt): prints why the group did not run, then counts as skipped, or
# as failed under CI (CI=true), where every tool the tests need must be installed.
echo "not run: $1"
[ "${CI:-}" = true ] && exit 1
exit 77
