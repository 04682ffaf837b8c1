# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build asan-test bench fuzz clean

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
