# SPDX-License-Identifier: MIT
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps test-deps build run test test-asan bench clean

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

# Today's design, the commit before the timer ran its ticks in batches, is built beside the
# benchmark so that it runs side by side with the program.
bench: test-deps build
	bench/todays_design.sh $(CURDIR) $(BUILD_DIR)/bench/todays-design $(JOBS)
	./$(BUILD_DIR)/bench/eapprox-bench

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR)
