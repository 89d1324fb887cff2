# SPDX-License-Identifier: MIT
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps test-deps build run test test-asan bench screenshot clean

all: build

deps:
	@scripts/install-deps.sh build

test-deps:
	@scripts/install-deps.sh test

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/eapprox

test: test-deps build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-asan

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer. The sound test
# (a real server, long recordings) and the soak (its memory figures mean nothing beside the
# sanitizer's quarantine) run in the plain build only.
test-asan: test-deps
	cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DEAPPROX_SANITIZE=ON -DEAPPROX_BENCH=OFF
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -LE 'sound|soak'

bench: test-deps build
	./$(BUILD_DIR)/bench/eapprox-bench

# The README's picture, drawn offscreen in the substitute fonts the tests use.
screenshot: build
	QT_QPA_PLATFORM=offscreen QT_QPA_FONTDIR=/usr/share/fonts PULSE_SERVER=unix:/nonexistent \
	  ./$(BUILD_DIR)/eapprox-screenshot docs/screenshot.png

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
