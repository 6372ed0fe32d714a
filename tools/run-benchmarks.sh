#!/usr/bin/env bash
# Installs what is missing, builds in Release, and runs the benchmarks.
# Extra arguments go to the benchmark binary (e.g. --benchmark_filter=Element).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev
BUILD_DIR="$ROOT_DIR/build-bench"
build_project -DCMAKE_BUILD_TYPE=Release -DFEM1D_BUILD_TESTS=OFF -DFEM1D_BUILD_BENCHMARKS=ON

"$BUILD_DIR/bin/fem1d_bench" "$@"
[ "$#" -eq 0 ] || exit 0

# Whole fresh processes, the runs of each group interleaved (A B C A B C ...),
# five rounds: the median of each run's own solve time and of the process's
# wall time, and its peak memory.
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
compare() {
    local out
    out="$(mktemp -d)"
    for round in 1 2 3 4 5; do
        local k=0
        for run in "$@"; do
            k=$((k + 1))
            start=$(date +%s%N)
            # shellcheck disable=SC2086
            "$BUILD_DIR/bin/fem1d_fresh" $run >"$out/last" || true # a refusal is a result
            echo "$(( ($(date +%s%N) - start) / 1000000 ))" >>"$out/wall$k"
            sed -n 's/.*solve \([0-9.]*\) s.*/\1/p' "$out/last" >>"$out/solve$k" || true
            sed -n 's/.*peak memory \([0-9.]*\) MB.*/\1/p' "$out/last" >"$out/peak$k" || true
            if [ "$round" = 1 ]; then sed 's/, solve.*//' "$out/last" >"$out/name$k"; fi
        done
    done
    k=0
    for run in "$@"; do
        k=$((k + 1))
        printf '  %-58s solve %6s s  process %5s ms  peak %6s MB\n' "$(cat "$out/name$k")" \
            "$(median <"$out/solve$k")" "$(median <"$out/wall$k")" "$(cat "$out/peak$k")"
    done
    rm -rf "$out"
}

echo "Order 1 Poisson, 10^6 elements: the minimal floor, the toolkit in double and extended"
compare "floor 1000000" "poisson 1000000 double" "poisson 1000000 extended"
echo "Hermite cantilever in extended arithmetic: static 10^5 and 10^6, 10 modes at 10^5"
compare "cantilever 100000 extended" "cantilever 1000000 extended" "modes 100000 10 extended"
echo "Time stepping, fixed steps: 10^4 order 1 elements, 10^4 Crank-Nicolson steps; a Hermite beam, 10^3 elements, 10^4 Newmark steps"
compare "transient 10000 10000 double" "transient 10000 10000 extended" "dynamic 1000 10000 double" \
    "dynamic 1000 10000 extended"
echo "The double path refuses what it cannot solve"
compare "modes 100000 10 double"
"$BUILD_DIR/bin/fem1d_accuracy"
