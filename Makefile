# The two commands that set up a fresh Debian 12 machine: `make install` and `make test`.
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja
RELEASE_DIR = build/release
TEST_DIR = build/test
ASAN_DIR = build/asan
VERSION = 12.1.0
PLUGIN_DIR = $(HOME)/.terraform.d/plugins/registry.terraform.io/tivrak/tivrak/$(VERSION)/linux_amd64

.PHONY: setup install test test-asan bench fuzz clean

setup:
	@bash scripts/setup.sh

install: setup
	cmake -S . -B $(RELEASE_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTIVRAK_BENCH=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	@bash scripts/install-plugin.sh $(RELEASE_DIR) $(PLUGIN_DIR)

test: setup
	cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DTIVRAK_WERROR=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest -j $(JOBS) --output-on-failure --timeout 600

test-asan: setup
	cmake -S . -B $(ASAN_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DTIVRAK_WERROR=ON -DTIVRAK_SANITIZE=ON -DTIVRAK_BENCH=OFF
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest -j $(JOBS) --output-on-failure --timeout 900

bench: setup
	cmake -S . -B $(RELEASE_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTIVRAK_BENCH=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	@bash scripts/run-benchmarks.sh $(RELEASE_DIR)

clean:
	rm -rf build
