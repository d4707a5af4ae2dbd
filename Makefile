# Two entry points: `make run` builds and starts Corvane, `make test` builds and runs every test.
# Both install what the build needs first (scripts/bootstrap).

RELEASE_DIR := build/release
TEST_DIR    := build/test
JOBS        ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test bootstrap build-release build-test clean

bootstrap:
	@scripts/bootstrap

build-release: bootstrap
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

build-test: bootstrap
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TESTS=ON
	cmake --build $(TEST_DIR) -j $(JOBS)

# Starts the window where a display is available; otherwise computes the default box headless.
run: build-release
	@scripts/run-corvane $(RELEASE_DIR)/bin

test: build-test
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

clean:
	rm -rf build
