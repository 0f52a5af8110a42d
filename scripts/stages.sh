# Stages of a test run and the one summary at its end; sourced by the test scripts.
#
# Every stage adds a line "name<TAB>passed<TAB>failed<TAB>skipped<TAB>note" to the file named by
# VANTREL_STAGE_RESULTS, followed by a line "test<TAB>-<TAB>0<TAB>0<TAB>why" for each of its tests that did not run
# (skipped, or a test group whose tool is missing, see tests/not-run.sh), so that the summary names it. The
# outermost script (the first to call stages_begin) creates that file and prints the summary with stages_end: the
# stages' counts, then "N passed, M failed" for the whole run. A stage that cannot run its tests at all (a failed
# build, a test program that does not start) counts as one failure, so that M is never 0 when something went wrong.

# Sets up the results file, unless an outer script already did.
stages_begin() {
    stages_owner=0
    if [ -z "${VANTREL_STAGE_RESULTS:-}" ]; then
        VANTREL_STAGE_RESULTS=$(mktemp)
        export VANTREL_STAGE_RESULTS
        stages_owner=1
    fi
    stages_failed_before=$(stages_failed)
}

# The number of failures recorded so far.
stages_failed() {
    awk -F'\t' '{ f += $3 } END { print f + 0 }' "$VANTREL_STAGE_RESULTS"
}

# stage_record NAME PASSED FAILED [SKIPPED [NOTE]]
stage_record() {
    printf '%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "${4:-0}" "${5:-}" >> "$VANTREL_STAGE_RESULTS"
}

# stage_record_not_run TEST WHY: a test of the stage just recorded that did not run, shown under it in the summary.
stage_record_not_run() {
    printf '%s\t-\t0\t0\t%s\n' "$1" "${2:-no reason given}" >> "$VANTREL_STAGE_RESULTS"
}

# stage_step NAME COMMAND...: one check that passes when COMMAND exits with 0. Its output is kept out of the log
# unless it fails.
stage_step() {
    local name=$1 log status=0
    shift
    log=$(mktemp)
    "$@" > "$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        echo "---- $name failed (exit status $status); its output:"
        cat "$log"
        echo "---- end of $name"
    fi
    rm -f "$log"
    if [ "$status" -eq 0 ]; then stage_record "$name" 1 0; else stage_record "$name" 0 1 0 "exit status $status"; fi
}

# stage_build NAME COMMAND...: a build; only a failure counts (as one failed test), a success is recorded with no
# tests so that the summary shows it. Returns the build's status, so that a script can skip the tests of a failed
# build; the other stage functions record the outcome and return 0.
stage_build() {
    local name=$1 status=0
    shift
    "$@" || status=$?
    if [ "$status" -eq 0 ]; then stage_record "$name" 0 0; else stage_record "$name" 0 1 0 "build failed"; fi
    return "$status"
}

# stage_ctest NAME BUILD-DIR [CTEST ARGUMENTS...]: CTest's own closing count ("x% tests passed, F tests failed out
# of T"), less the tests it lists as not run (skipped or disabled), which CTest counts as passed.
stage_ctest() {
    local name=$1 dir=$2 log status=0 line total failed skipped skipped_tests
    shift 2
    log=$(mktemp)
    ctest --test-dir "$dir" --output-on-failure "$@" 2>&1 | tee "$log" || status=$?
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
    # The tests CTest lists as not run (skipped or disabled), which it counts as passed.
    skipped_tests=$(sed -nE 's/^[[:space:]]+[0-9]+ - (.*) \((Skipped|Disabled)\)$/\1/p' "$log")
    skipped=$(grep -c . <<< "$skipped_tests" || true)
    rm -f "$log"
    if [ -z "$line" ]; then
        stage_record "$name" 0 1 0 "ctest ran no tests (exit status $status)"
        return 0
    fi
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<< "$line")
    failed=$(sed -E 's/.*% tests passed, ([0-9]+) tests? failed.*/\1/' <<< "$line")
    [ "$status" -eq 0 ] || [ "$failed" -gt 0 ] || failed=1
    stage_record "$name" $((total - failed - skipped)) "$failed" "$skipped"
    # Why each skipped test did not run, from its output in CTest's log: a stand-in's "not run: ..." line, or the
    # message under GoogleTest's "...: Skipped".
    local test reasons
    reasons=$(awk '/^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); test = $0; after = 0; next }
                   /^not run: / && test != "" { sub(/^not run: /, ""); print test "\t" $0; test = ""; next }
                   after && test != "" { print test "\t" $0; test = ""; next }
                   { after = /: Skipped$/ }' "$dir/Testing/Temporary/LastTest.log" 2>/dev/null || true)
    while IFS= read -r test; do
        if [ -n "$test" ]; then
            stage_record_not_run "$test" "$(awk -F'\t' -v t="$test" '$1 == t { print $2; exit }' <<< "$reasons")"
        fi
    done <<< "$skipped_tests"
}

# stage_gtest NAME PROGRAM [ARGUMENTS...]: a GoogleTest program, counted from its XML report. A program that
# fails without a failed test in its report (a crash, a sanitizer stop) counts one failure more.
stage_gtest() {
    local name=$1 xml status=0 counts tests failures errors disabled skipped failed
    shift
    xml=$(mktemp --suffix=.xml)
    rm -f "$xml"
    "$@" --gtest_output="xml:$xml" || status=$?
    if [ ! -s "$xml" ]; then
        rm -f "$xml"
        stage_record "$name" 0 1 0 "no test report (exit status $status)"
        return 0
    fi
    counts=$(grep -m1 -o '<testsuites [^>]*>' "$xml")
    # Each skipped test with the last line of its skip message (the one given to GTEST_SKIP).
    local skips
    skips=$(awk '/<testcase / && /result="skipped"/ {
                     n = $0; sub(/.* name="/, "", n); sub(/".*/, "", n)
                     c = $0; sub(/.* classname="/, "", c); sub(/".*/, "", c); test = c "." n; next }
                 /<skipped message="/ && test != "" {
                     m = $0; sub(/.*<skipped message="/, "", m); sub(/".*/, "", m); sub(/.*&#x0A;/, "", m)
                     gsub(/&quot;/, "\"", m); gsub(/&apos;/, "\x27", m); gsub(/&lt;/, "<", m); gsub(/&gt;/, ">", m)
                     gsub(/&amp;/, "\\&", m); print test "\t" m; test = "" }' "$xml")
    rm -f "$xml"
    stage_attribute() { sed -nE "s/.* $1=\"([0-9]+)\".*/\1/p" <<< "$counts"; }
    tests=$(stage_attribute tests)
    failures=$(stage_attribute failures)
    errors=$(stage_attribute errors)
    disabled=$(stage_attribute disabled)
    # (The summary element of the report carries no count of skipped tests: they are counted one by one.)
    skipped=$(grep -c . <<< "$skips" || true)
    failed=$((${failures:-0} + ${errors:-0}))
    [ "$status" -eq 0 ] || [ "$failed" -gt 0 ] || failed=1
    stage_record "$name" $((${tests:-0} - ${failures:-0} - ${errors:-0} - ${disabled:-0} - ${skipped:-0})) "$failed" \
        $((${disabled:-0} + ${skipped:-0}))
    local test why
    while IFS=$'\t' read -r test why; do
        if [ -n "$test" ]; then stage_record_not_run "$test" "$why"; fi
    done <<< "$skips"
}

# stage_script NAME COMMAND...: another test script, which records its own stages; when it stops with an error
# before recording a failure (its set-up failed, say), that counts as one failure of NAME.
stage_script() {
    local name=$1 before status=0
    shift
    before=$(stages_failed)
    "$@" || status=$?
    if [ "$status" -ne 0 ] && [ "$(stages_failed)" -eq "$before" ]; then
        stage_record "$name" 0 1 0 "stopped with exit status $status"
    fi
}

# Prints the summary when this script set up the results file; returns non-zero when a stage of this script (or
# of the scripts it ran) failed.
stages_end() {
    local failed
    failed=$(( $(stages_failed) - stages_failed_before ))
    if [ "$stages_owner" -eq 1 ]; then
        echo
        echo "== Summary"
        awk -F'\t' '$2 == "-" { printf "    not run: %s (%s)\n", $1, $5; next }
                     { printf "%-48s %6d passed %6d failed%s%s\n", $1, $2, $3, ($4 > 0 ? sprintf(" %6d skipped", $4) : ""),
                             ($5 == "" ? "" : "  (" $5 ")") }' "$VANTREL_STAGE_RESULTS"
        awk -F'\t' '{ p += $2; f += $3; s += $4 }
                     END { printf "%d passed, %d failed%s\n", p, f, (s > 0 ? sprintf(", %d skipped", s) : "") }' \
            "$VANTREL_STAGE_RESULTS"
        rm -f "$VANTREL_STAGE_RESULTS"
    fi
    [ "$failed" -eq 0 ]
}
