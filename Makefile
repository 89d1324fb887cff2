# SPDX-License-Identifier: MIT
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
DEB_DIR ?= build-deb
WIN_DIR ?= build-win
WEB_DIR ?= build-web
JOBS ?= $(shell nproc)
# The program is built as the Debian package builds it: CMake's build type None with
# dpkg-buildflags' flags, hardening included, so that the program the tests run is the one the
# package ships (`make test-deb` compares the compile commands of the two).
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
SHIP_CXXFLAGS := $(shell $(DEB_FLAGS) CXXFLAGS) $(shell $(DEB_FLAGS) CPPFLAGS)
SHIP_LDFLAGS := $(shell $(DEB_FLAGS) LDFLAGS)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=$(SHIP_CXXFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(SHIP_LDFLAGS)" "-DCMAKE_SHARED_LINKER_FLAGS=$(SHIP_LDFLAGS)" \
  "-DCMAKE_MODULE_LINKER_FLAGS=$(SHIP_LDFLAGS)"

.PHONY: all deps test-deps deb-deps windows-deps web-deps build run test test-asan test-deb deb \
  windows windows-for-tests web serve-web bench screenshot clean

all: build

deps:
	@scripts/install-deps.sh build

test-deps:
	@scripts/install-deps.sh test

deb-deps:
	@scripts/install-deps.sh deb

windows-deps:
	@scripts/install-deps.sh windows

web-deps:
	@scripts/install-deps.sh web

build: deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/eapprox

# The Windows tests (the cross-built program under Wine) and the browser's (Chromium, Firefox
# ESR and WebKitGTK) are part of the plain build's suite.
test: test-deps
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DEAPPROX_WINDOWS_TESTS=ON -DEAPPROX_WEB_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) test-asan
	$(MAKE) test-deb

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

# The Debian package, built from a copy of the tree inside $(DEB_DIR) (the tree itself and its
# parent folder stay as they are); prints the path of the .deb.
deb: deb-deps
	@scripts/build-deb.sh $(DEB_DIR) $(JOBS)

# The package built once, then checked: what it holds and needs, lintian, and that its program
# is compiled as the one the tests ran.
test-deb: test-deps
	scripts/build-deb.sh $(DEB_DIR) $(JOBS)
	tests/system/desktop/deb-check.sh $(DEB_DIR)/eapprox_*_$$(dpkg --print-architecture).deb $(CURDIR)
	/usr/bin/python3 tests/system/desktop/same_build.py $(BUILD_DIR) $(DEB_DIR)/build-commands

# The Windows program, cross-built with MinGW-w64 against Qt built from Debian's qt6-base source
# (once, into ~/.cache/eapprox): prints the paths of the portable zip and of the installer.
windows: windows-deps
	@EAPPROX_JOBS=$(JOBS) scripts/windows/build.sh $(WIN_DIR)

# The same, with the programs that the tests run under Wine.
windows-for-tests: windows-deps
	@EAPPROX_JOBS=$(JOBS) scripts/windows/build.sh --test-programs $(WIN_DIR)

# The program for the browser, built with Debian's emscripten against Qt built from Debian's
# qt6-base source (once, into ~/.cache/eapprox): prints the paths of the page's folder and zip.
web: web-deps
	@EAPPROX_JOBS=$(JOBS) scripts/web/build.sh $(WEB_DIR)

# The page served on the loopback, as a school's web server would serve it.
serve-web: web
	@/usr/bin/python3 scripts/web/serve.py $(WEB_DIR)/eapprox-$$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' $(WEB_DIR)/build/CMakeCache.txt)-web 8417 | \
	  sed -u 's|^\(.*\)$$|Open \1 in a browser (Ctrl+C stops the server)|'

# The previous design, the commit before the timer ran its ticks in batches, is built beside the
# benchmark so that it runs side by side with the program.
bench: test-deps build
	bench/previous_design.sh $(CURDIR) $(BUILD_DIR)/bench/previous-design $(JOBS)
	./$(BUILD_DIR)/bench/eapprox-evaluate-cost
	./$(BUILD_DIR)/bench/eapprox-bench
	@echo "eapprox in the browser (headless Chromium on the loopback):"
	@EAPPROX_JOBS=$(JOBS) bench/web/web_bench.sh $(CURDIR) $(CURDIR)/$(WEB_DIR) $(CURDIR)/$(BUILD_DIR)/eapprox

# The README's picture, drawn offscreen in the substitute fonts the tests use.
screenshot: build
	QT_QPA_PLATFORM=offscreen QT_QPA_FONTDIR=/usr/share/fonts PULSE_SERVER=unix:/nonexistent \
	  ./$(BUILD_DIR)/eapprox-screenshot docs/screenshot.png

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(DEB_DIR) $(WIN_DIR) $(WEB_DIR)
