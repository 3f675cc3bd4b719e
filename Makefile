# Tavrin! build entry points. Every target installs what it needs first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
DEB_BUILD  ?= build-deb
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
CMAKE_FLAGS ?=

.PHONY: all deps test-deps run test test-plain test-asan test-fuzz fuzz fuzz-build bench install clean format \
        deb deb-check screenshots screenshots-check dos-check

all: deps
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target tavrin

deps:
	@scripts/install-deps.sh build

test-deps:
	@scripts/install-deps.sh test

# The program runs in build/run, which holds a copy of the help file, so that
# "Help with Tavrin!" works and saved files stay out of the source tree.
run: all
	@mkdir -p $(BUILD)/run
	@if [ -f "doc/TAVRIN!.DOC" ]; then cp "doc/TAVRIN!.DOC" $(BUILD)/run/; fi
	cd $(BUILD)/run && ../tavrin

test: test-deps test-plain test-asan test-fuzz

test-plain:
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) -DTAVRIN_WERROR=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan:
	cmake -S . -B $(ASAN_BUILD) -DTAVRIN_SANITIZE=ON -DTAVRIN_WERROR=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Benchmarks: one table of figures, each a ratio against a reference measured in the same run, of the
# program as `make` and `make install` build it (RelWithDebInfo: -O2).
bench:
	@scripts/install-deps.sh bench
	cmake -S . -B build-bench -DTAVRIN_BENCH=ON -DTAVRIN_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIN_WERROR=ON \
	  $(CMAKE_FLAGS) >/dev/null
	cmake --build build-bench -j $(JOBS)
	build-bench/bench/tavrin_bench --tavrin build-bench/tavrin

# libFuzzer targets (clang): a short run of each over the committed seeds in `make test`, and
# FUZZ_SECONDS each in `make fuzz`.
fuzz-build:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DTAVRIN_FUZZ=ON -DTAVRIN_TESTS=OFF -DTAVRIN_WERROR=ON \
	  $(CMAKE_FLAGS) >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

test-fuzz: fuzz-build
	cd $(FUZZ_BUILD)/fuzz && ctest --output-on-failure -j $(JOBS)

fuzz: test-deps fuzz-build
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

install: all
	cmake --build $(BUILD) -j $(JOBS) --target tavrin_manual_page
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package $(DEB_BUILD)/tavrin_1.5_<arch>.deb, prefix /usr, built with Debian's own compiler
# and linker flags only (dpkg-buildflags, all hardening on; build type None, as debhelper does), then
# checked by lintian: an error fails the target.
deb:
	@scripts/install-deps.sh deb
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DTAVRIN_DEB=ON \
	  -DTAVRIN_TESTS=OFF "-DCMAKE_CXX_FLAGS=$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS)" $(CMAKE_FLAGS) >/dev/null
	cmake --build $(DEB_BUILD) -j $(JOBS)
	rm -f $(DEB_BUILD)/tavrin_*.deb
	cd $(DEB_BUILD) && cpack -G DEB
	lintian --fail-on error --display-info $(DEB_BUILD)/tavrin_*.deb

# Installs the package on this machine with apt-get, runs it, removes it and checks that nothing is left
# (needs root or sudo; it changes the system, so it is not part of `make test`).
deb-check: deb
	scripts/check-deb.sh $(DEB_BUILD)/tavrin_*.deb

# The pictures of the screens in doc/screens, drawn by the program itself (headless, the clock stopped).
# A test in `make test` fails when they are no longer what the program draws; this target makes them again.
screenshots: test-deps
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target tavrin_screenshots
	$(BUILD)/tools/screenshots/tavrin_screenshots "doc/TAVRIN!.DOC" doc/screens

# The pictures as a browser shows them: headless Chromium renders each to $(BUILD)/screens/*.png.
screenshots-check:
	@scripts/install-deps.sh browser
	scripts/render-svg.sh $(BUILD)/screens doc/screens/*.svg

# A real DOS to check against (not part of make test): the program driven headless with the keys composes
# prompts, saves them, merges them into the FDAUTO.BAT an FDCONFIG.SYS names (replacing an earlier one) and
# loads them back; the files are checked on the host and run through FreeDOS's shell in a headless DOSBox
# (../shared/dos/, or where DOS_SHELL_DIR points), its screen compared cell by cell with the preview the
# program drew under --dos=freedos. Skips, in one line saying why, where the shell or DOSBox is missing.
dos-check:
	@scripts/dos-check.sh build-dos $(JOBS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-bench build-dos $(FUZZ_BUILD) $(DEB_BUILD)
