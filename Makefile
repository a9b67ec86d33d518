# The two commands that set up a fresh Debian 12 machine: `make install` and `make test`.
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja
RELEASE_DIR = build/release
TEST_DIR = build/test
VERSION = 12.1.0
PLUGIN_DIR = $(HOME)/.terraform.d/plugins/registry.terraform.io/tivrak/tivrak/$(VERSION)/linux_amd64

# The one test build: Debug with AddressSanitizer and UndefinedBehaviorSanitizer and warnings as
# errors. Line tables are all a sanitizer report needs to name file and line; full debug info would
# cost a tenth of the build (-DCMAKE_CXX_FLAGS_DEBUG=-g on a tree of your own brings it back).
# Its libraries are shared: some fifty test programs linking them statically took 11 GB of disk.
TEST_FLAGS = -DCMAKE_BUILD_TYPE=Debug -DTIVRAK_WERROR=ON -DTIVRAK_SANITIZE=ON -DTIVRAK_SHARED=ON \
	-DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
# The sanitizer records a stack at every allocation and free, a share of every test's CPU that
# grows with its depth: ten frames (of the default thirty) still reach past the standard library's
# allocation frames (a make_shared takes nine in this unoptimised build) to the code that allocated.
# Detection is the same; only a report's allocation and free stacks (a leak's, a use after free's)
# stop ten frames down; the stack of the faulting access is whole.
TEST_ASAN_OPTIONS = detect_leaks=1:malloc_context_size=10
# CPU (user, sys) and wall seconds of each step, read by scripts/build-report.sh.
TIMED = /usr/bin/time -a -o $(abspath $(TEST_DIR))/times.txt -f

.PHONY: setup install test test-asan flaky-check bench fuzz docs clean

setup:
	@bash scripts/setup.sh

# A user's install builds the plug-in and the driver that proves it serves, no test programs.
INSTALL_TARGETS = terraform-provider-tivrak tfdriver

install: setup
	cmake -S . -B $(RELEASE_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTIVRAK_BENCH=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target $(INSTALL_TARGETS)
	@bash scripts/install-plugin.sh $(RELEASE_DIR) $(PLUGIN_DIR)

test: setup
	@mkdir -p $(TEST_DIR) && rm -f $(TEST_DIR)/times.txt
	$(TIMED) "configure %U %S %e" cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) $(TEST_FLAGS)
	$(TIMED) "build %U %S %e" cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ASAN_OPTIONS=$(TEST_ASAN_OPTIONS) UBSAN_OPTIONS=print_stacktrace=1 \
		$(TIMED) "test %U %S %e" ctest -j $(JOBS) --output-on-failure --timeout 900

# The test build is the sanitized one.
test-asan: test

# The time-sensitive entries (label timing), ROUNDS times over at twice the cores while busy loops
# load every core, with what failed and how often; the test tree must be built (make test).
ROUNDS ?= 20
flaky-check:
	@bash scripts/flaky-check.sh $(ROUNDS) $(TEST_DIR)

# The benchmark programs and what they link, no test programs.
BENCH_TARGETS = tivrak_benchmarks

bench: setup
	cmake -S . -B $(RELEASE_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DTIVRAK_BENCH=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target $(BENCH_TARGETS)
	@bash scripts/run-benchmarks.sh $(RELEASE_DIR)

# The reference pages under docs/, from the plug-in's own schema answer and examples/; it lists the
# attributes that still have no description. Built in the test tree, which `make test` keeps.
docs: setup
	cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) $(TEST_FLAGS)
	cmake --build $(TEST_DIR) -j $(JOBS) --target tivrak-docs
	$(TEST_DIR)/docsgen/tivrak-docs --root .

clean:
	rm -rf build
