# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build asan-test bench fuzz fuzz-build fuzz-ci clean

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target zm38

run: build
	./$(BUILD)/zm38

test:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZM38_TESTS=ON -DZM38_REQUIRE_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same suite under the address and undefined-behaviour sanitizers.
asan-test:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZM38_SANITIZE=ON -DZM38_TESTS=ON -DZM38_REQUIRE_TESTS=ON
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) build-asan build-bench build-fuzz

# Benchmarks of the packet path (Google Benchmark): build/bench/zm38_bench.
bench:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DZM38_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS) --target zm38_bench
	./$(BUILD)/bench/zm38_bench

# libFuzzer targets, each for a fixed number of runs from its committed seed
# corpus (about a minute each here); new inputs go to build-fuzz/corpus, never into
# the committed one. fuzz-ci is the short round CI runs on every submission.
FUZZ_TARGETS = fuzz_numbers fuzz_args fuzz_simsettings fuzz_program
FUZZ_RUNS = 1500000 45000 3000000 12000
FUZZ_CI_RUNS = 100000 5000 200000 3000

fuzz-build:
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DZM38_FUZZ=ON -DZM38_TESTS=OFF
	cmake --build build-fuzz -j $(JOBS)

define fuzzrun
	set -e; set -- $(1); for t in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$t; \
	  ./build-fuzz/fuzz/$$t -runs=$$1 -artifact_prefix=build-fuzz/$$t- \
	    build-fuzz/corpus/$$t fuzz/corpus/$$t; \
	  shift; \
	done
endef

fuzz: fuzz-build
	$(call fuzzrun,$(FUZZ_RUNS))

fuzz-ci: fuzz-build
	$(call fuzzrun,$(FUZZ_CI_RUNS))
