# Two entry points: `make run` builds and starts Corvane, `make test` builds and runs every test.
# Both install what the build needs first (scripts/bootstrap).
#
# Hardening and packaging:
#   make test-sanitize  the same tests in a second tree built with ASan and UBSan
#   make fuzz           every libFuzzer harness of fuzz/ for FUZZ_SECONDS each (clang)
#   make package        the Debian package of debian/ in build/package/ (dpkg-buildpackage, tests
#                       included; DEB_BUILD_OPTIONS=nocheck make package leaves them out)

RELEASE_DIR  := build/release
TEST_DIR     := build/test
SANITIZE_DIR := build/sanitize
FUZZ_DIR     := build/fuzz
PACKAGE_DIR  := build/package
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

.PHONY: run test bootstrap build-release build-test clean test-sanitize fuzz package

bootstrap:
	@scripts/bootstrap

build-release: bootstrap
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF -DCORVANE_BENCH=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# The test tree builds the benchmarks too (bench/), so that they keep compiling.
build-test: bootstrap
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TESTS=ON -DCORVANE_BENCH=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

# Starts the window where a display is available; otherwise computes the default box headless.
run: build-release
	@scripts/run-corvane $(RELEASE_DIR)/bin

test: build-test
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

# Qt is not instrumented: a report that lies wholly inside Qt or a system library would be
# filtered by fuzz/lsan.supp or fuzz/ubsan.supp (each entry says why; none is needed today).
SANITIZER_ENV := \
	ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/fuzz/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$(CURDIR)/fuzz/ubsan.supp

# -O1 with line tables only: quicker to build than an optimised tree, reports still name lines.
test-sanitize: bootstrap
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
	      -DCORVANE_TESTS=ON -DCORVANE_BENCH=OFF -DCORVANE_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	$(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)

fuzz:
	@scripts/bootstrap fuzz
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DCMAKE_CXX_COMPILER=clang++ \
	      -DCORVANE_FUZZ=ON -DCORVANE_TESTS=OFF -DCORVANE_BENCH=OFF
	cmake --build $(FUZZ_DIR) --target fuzzers -j $(JOBS)
	$(SANITIZER_ENV) fuzz/run-fuzzers $(FUZZ_DIR)/fuzz $(FUZZ_SECONDS)

# dpkg-buildpackage writes the package beside the source tree, so it builds a copy of the
# sources: the .deb lands in build/package/.
package:
	@scripts/bootstrap package
	rm -rf $(PACKAGE_DIR)
	mkdir -p $(PACKAGE_DIR)/source
	tar -c --exclude=./build --exclude='./build-*' --exclude=./.git --exclude=./obj-corvane . \
	    | tar -x -C $(PACKAGE_DIR)/source
	cd $(PACKAGE_DIR)/source && dpkg-buildpackage -us -uc -b -j$(JOBS)
	@ls $(PACKAGE_DIR)/*.deb

clean:
	rm -rf build
