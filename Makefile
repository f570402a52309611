# A thin driver over CMake. `make` builds the release binary at build/hgbell.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
# Every suite leaves out the tests labelled race (the full count of two
# nodes' runs at once), which `make test-race` runs.
CTEST      := ctest --output-on-failure -j $(JOBS) --label-exclude race
FUZZ_BUILD ?= build-fuzz
# `make fuzz` runs each fuzz target for FUZZ_SECONDS; FUZZ_LIMIT=-runs=N bounds executions instead.
FUZZ_SECONDS ?= 60
FUZZ_LIMIT ?= -max_total_time=$(FUZZ_SECONDS)
# The Windows build: cross-compiled with mingw-w64 for 32-bit Windows (XP SP3
# on), tested under 32-bit wine. build-win holds the program sysops get, made
# with the win32 thread model; build-win-test the same sources with posix
# threads, for GoogleTest.
WIN_BUILD  ?= build-win
WIN_TEST_BUILD ?= build-win-test
WIN_TOOLCHAIN := -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain/mingw-w64-i686.cmake
# ON only for `make test-windows-xp`, in folders of its own: the XP way of
# every call XP lacks, taken even where the call is there. Never a sysop's.
WIN_XP_WAYS ?= OFF
# WERROR=ON fails every gcc build on any warning (HGBELL_WERROR): `make test`
# builds so, and .ci/run for every build it makes. The fuzz build (clang)
# keeps its warnings warnings.
WERROR     ?= OFF
# `make install` puts bin/hgbell, share/man/man1/hgbell.1 and the systemd user
# unit lib/systemd/user/hgbell@.service under $(DESTDIR)$(PREFIX).
PREFIX     ?= /usr/local
DESTDIR    ?=
# Every archive is dated the last commit, not the hour of the build, so the
# same commit makes the same packages (CPack and the zip read it).
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)
ifneq ($(SOURCE_DATE_EPOCH),)
export SOURCE_DATE_EPOCH
endif

.PHONY: all deps-build deps-package deps-test deps-windows deps-fuzz deps-docs deps-release lint tidy test test-release \
        test-asan test-race mutants demo bench bench-build fuzz docs install package clean windows test-windows test-windows-xp package-windows \
        release check-reproducible

all: deps-build
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DHGBELL_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

test: deps-test
	$(MAKE) lint test-release tidy test-asan WERROR=ON

# Installs the Debian packages that are missing (tools/install-deps.sh): each
# target that builds asks first for what it needs.
deps-build deps-package deps-test deps-windows deps-fuzz deps-docs deps-release deps-root: deps-%:
	bash tools/install-deps.sh $*

# The house format (.clang-format) holds for every C++ file in the tree,
# every include runs down the floors (tools/check-includes.sh), and every
# Markdown file renders whole, its pictures and links found
# (tools/check-markdown.sh).
CLANG_FORMAT ?= $(shell command -v clang-format-14 || command -v clang-format)
lint: deps-test
	@test -n "$(CLANG_FORMAT)" || { echo "clang-format is not installed (Debian package clang-format)"; exit 1; }
	git ls-files -z '*.cc' '*.h' | xargs -0 $(CLANG_FORMAT) --dry-run -Werror
	bash tools/check-includes.sh
	bash tools/check-markdown.sh

# The checks of .clang-tidy over src/: the POSIX files with a native
# build's compile commands, the Win32 ones with a mingw build's. Both builds
# are only configured, in folders of their own, so that tidy waits for no
# other build and touches none.
CLANG_TIDY ?= $(shell command -v clang-tidy-14 || command -v clang-tidy)
TIDY_BUILD ?= build-tidy
TIDY_WIN_BUILD ?= build-tidy-win
tidy: deps-test
	@test -n "$(CLANG_TIDY)" || { echo "clang-tidy is not installed (Debian package clang-tidy-14)"; exit 1; }
	cmake -S . -B $(TIDY_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DHGBELL_TESTS=OFF -DHGBELL_WERROR=$(WERROR) >/dev/null
	cmake -S . -B $(TIDY_WIN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DHGBELL_TESTS=OFF -DHGBELL_WERROR=$(WERROR) \
	  $(WIN_TOOLCHAIN) >/dev/null
	bash tools/tidy.sh $(CLANG_TIDY) $(TIDY_BUILD) $(TIDY_WIN_BUILD)

test-release: deps-test all
	cd $(BUILD) && $(CTEST)

test-asan: deps-test
	cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DHGBELL_SANITIZE=ON -DHGBELL_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=verify_asan_link_order=0 $(CTEST)

# The race trials at their full count (ctest's label race): two nodes'
# runs at once, 200 times, on the release build.
test-race: deps-test all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --label-regex race

# Each fault planted in tests/mutants/ must fail the suite (see its README).
mutants: deps-test
	bash tests/mutants/run.sh

demo: deps-build
	$(MAKE) all
	bash tools/demo.sh $(BUILD)/hgbell

# Micro-benchmarks of the hot paths (Release, build-bench); `bench/run` gives
# the end-to-end table against cat (see docs/performance.md).
bench: bench-build
	build-bench/hgbell_bench
# The benchmarks built, not run: CI keeps them building with the program.
bench-build: deps-test
	cmake -S . -B build-bench $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DHGBELL_BENCH=ON -DHGBELL_WERROR=$(WERROR)
	cmake --build build-bench -j $(JOBS)

# Regenerates the pictures in docs/images/ (needs ansilove, tmux, faketime).
docs: deps-docs all
	bash docs/render-images.sh $(BUILD)

fuzz: deps-fuzz
	cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DHGBELL_FUZZ=ON \
	  -DHGBELL_WERROR=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target configuration_fuzz item_reader_fuzz whole_run_fuzz
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_LIMIT)

install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# The Linux packages are built in a Debian root of the oldest release they
# install on (HGBELL_OLDEST, bullseye), with its compilers and C library,
# and tried in one of the newest (HGBELL_NEWEST, trixie): packaging/root.sh
# makes each root once and keeps it in /var/cache/hgbell-roots
# (HGBELL_ROOTS). The build on this machine (make, make test, make demo)
# does not use them. `make roots` makes both (or finds them made).
OLDEST_BUILD ?= build-oldest
ROOT_ENV   := WERROR=$(WERROR) JOBS=$(JOBS)
IN_OLDEST  := $(ROOT_ENV) bash packaging/root.sh run oldest --
.PHONY: deps-root roots test-oldest test-newest test-host-install
roots: deps-root
	bash packaging/root.sh path oldest
	bash packaging/root.sh path newest

# $(OLDEST_BUILD)/hgbell_<version>_amd64.deb, built in the oldest root with
# CPack and checked there (packaging/package-build.sh, package-check.sh).
package: deps-root
	$(IN_OLDEST) bash packaging/package-build.sh $(OLDEST_BUILD) amd64

# The whole suite built and run in the oldest root ($(OLDEST_BUILD)-test);
# then the glibc symbol check shown failing on a program built here and
# passing on the root's.
test-oldest: deps-root
	$(IN_OLDEST) bash packaging/package-build.sh --test $(OLDEST_BUILD)-test amd64
	bash packaging/check-glibc-symbols-test.sh $(OLDEST_BUILD)-test/hgbell

# The oldest root's package installed by dpkg in the newest root, lintian's
# word on it there, and the end-to-end tests run against /usr/bin/hgbell.
test-newest: deps-root
	$(IN_OLDEST) bash packaging/package-build.sh --copy $(OLDEST_BUILD)-newest.deb $(OLDEST_BUILD) amd64
	$(ROOT_ENV) bash packaging/root.sh run newest -- bash packaging/try-installed.sh $(OLDEST_BUILD)-newest.deb $(OLDEST_BUILD)

# The same package installed by dpkg on this machine itself, the demo board
# run on it, and removed again (root; refuses when hgbell is installed).
test-host-install: deps-root
	$(IN_OLDEST) bash packaging/package-build.sh --copy $(OLDEST_BUILD)-host.deb $(OLDEST_BUILD) amd64
	bash packaging/try-installed.sh --host $(OLDEST_BUILD)-host.deb $(OLDEST_BUILD)

# $(WIN_BUILD)/hgbell.exe, for every Windows from XP SP3 on; then the proof
# that it imports nothing XP lacks.
windows: deps-windows
	cmake -S . -B $(WIN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DHGBELL_TESTS=OFF -DHGBELL_WERROR=$(WERROR) \
	  -DHGBELL_FORCE_XP_WAYS=$(WIN_XP_WAYS) $(WIN_TOOLCHAIN)
	cmake --build $(WIN_BUILD) -j $(JOBS) --target hgbell
	bash packaging/check-xp-imports.sh $(WIN_BUILD)/hgbell.exe

# The unit tests and the end-to-end tests that apply to Windows, under wine32
# with one wine server for the run; the end-to-end tests run the hgbell.exe
# of `make windows`, their dates pinned by faketime as the native ones are
# (through tests/harness/wine_clock.c, built with gcc -m32, as faketime's
# own library does not reach 32-bit wine's clock). A test that fails is run
# once more: under load, wine now and then crashes a test program of this
# build (posix threads, for GoogleTest) as it exits, its test passed; a
# fault of the program fails both runs.
test-windows: deps-windows windows
	cmake -S . -B $(WIN_TEST_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DHGBELL_MINGW_THREADS=posix \
	  -DHGBELL_WERROR=$(WERROR) -DHGBELL_FORCE_XP_WAYS=$(WIN_XP_WAYS) \
	  -DHGBELL_E2E_WINDOWS_EXE=$(abspath $(WIN_BUILD))/hgbell.exe $(WIN_TOOLCHAIN)
	bash tests/harness/with-wineserver.sh $(WIN_TEST_BUILD)/wine-prefix \
	  sh -c 'cmake --build $(WIN_TEST_BUILD) -j $(JOBS) && cd $(WIN_TEST_BUILD) && $(CTEST) --repeat until-pass:2'

# The same suite with every newer call's lookup failing, as on XP (wine has
# them all): the XP ways, in build-win-xp and build-win-xp-test.
test-windows-xp:
	$(MAKE) test-windows WIN_XP_WAYS=ON WIN_BUILD=build-win-xp WIN_TEST_BUILD=build-win-xp-test

# $(WIN_BUILD)/hgbell-<version>-windows-x86.zip: hgbell.exe, the manual as text, the README.
package-windows: windows all
	bash packaging/package-windows.sh $(WIN_BUILD) $(BUILD)/hgbell

# Linux on ARM, cross-compiled with Debian's cross compilers; the unit and
# end-to-end tests run under qemu-user. `make arm64` builds build-arm64/hgbell,
# `make test-arm64` tests it, `make package-arm64` makes and checks
# build-arm64/hgbell_<version>_arm64.deb; the same for armhf.
ARM_TOOLCHAIN_arm64 := aarch64-linux-gnu
ARM_TOOLCHAIN_armhf := arm-linux-gnueabihf
ARM_CMAKE = cmake -S . -B build-$* $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DHGBELL_WERROR=$(WERROR) \
            -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain/$(ARM_TOOLCHAIN_$*).cmake
.PHONY: deps-arm arm64 armhf test-arm64 test-armhf package-arm64 package-armhf
deps-arm:
	bash tools/install-deps.sh arm
arm64 armhf: %: deps-arm
	$(ARM_CMAKE)
	cmake --build build-$* -j $(JOBS) --target hgbell
test-arm64 test-armhf: test-%: deps-arm
	$(ARM_CMAKE)
	cmake --build build-$* -j $(JOBS)
	cd build-$* && $(CTEST)
# The ARM packages, like the amd64 one, are built in the oldest root, with
# its cross compilers, and checked there under its qemu-user.
package-arm64 package-armhf: package-%: deps-root
	$(IN_OLDEST) bash packaging/package-build.sh $(OLDEST_BUILD)-$* $*

# release/: the three Debian packages and the Windows zip, each built in a
# fresh folder and checked, with SHA256SUMS (packaging/release.sh).
release: deps-release deps-root
	WERROR=$(WERROR) JOBS=$(JOBS) bash packaging/release.sh

# Two clean clones of HEAD at two paths make the same amd64 package and zip.
check-reproducible: deps-root deps-windows
	WERROR=$(WERROR) JOBS=$(JOBS) bash packaging/check-reproducible.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WIN_BUILD) $(WIN_TEST_BUILD) build-win-xp build-win-xp-test build-arm64 build-armhf build-bench build-fuzz build-tidy build-tidy-win demo \
	  build-release-amd64 build-release-arm64 build-release-armhf build-release-windows release \
	  $(OLDEST_BUILD) $(OLDEST_BUILD)-test $(OLDEST_BUILD)-arm64 $(OLDEST_BUILD)-armhf $(OLDEST_BUILD)*.deb $(OLDEST_BUILD)*.lock
