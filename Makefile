# Ormolan: `make run` and `make test` set up everything they need on Debian 12.
# A thin wrapper over CMakePresets.json (dev, ci, asan, tsan, fuzz): the variables below override
# the preset's folder and cache values.
BUILD      ?= build
BUILD_TYPE ?= RelWithDebInfo
WERROR     ?= OFF
SANITIZE   ?= OFF
TSAN       ?= OFF
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX     ?= /usr/local

# Debian packages the build, the tests and the program need.
PACKAGES := cmake ninja-build g++ make pkg-config clang-format qt6-base-dev qt6-charts-dev qt6-svg-dev libgl-dev libgtest-dev libgmock-dev \
            libbenchmark-dev fonts-noto-cjk fonts-wqy-zenhei desktop-file-utils appstream \
            qt6-translations-l10n shared-mime-info poppler-utils \
            zlib1g-dev python3-docx libreoffice-writer-nogui clang clang-tidy clazy

.PHONY: all deps configure build run test sanitize-test tsan-test format-check lint clang-test fuzz bench screenshots install package clean

all: build

# Installs only what is missing; prints the command to run when it cannot install.
deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; \
	  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then SUDO="sudo"; \
	  else echo "Missing Debian packages:$$missing"; \
	       echo "Install them with: sudo apt-get update && sudo apt-get install -y$$missing"; exit 1; fi; \
	  echo "Installing:$$missing"; \
	  $$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y $$missing; \
	fi

configure: deps
	cmake --preset dev -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DORMOLAN_WERROR=$(WERROR) -DORMOLAN_SANITIZE=$(SANITIZE) -DORMOLAN_TSAN=$(TSAN) -DCMAKE_INSTALL_PREFIX=$(PREFIX)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@./scripts/run-app $(BUILD)

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every test under AddressSanitizer and UBSan, in a build folder of its own.
sanitize-test:
	$(MAKE) test BUILD=build-asan BUILD_TYPE=Debug SANITIZE=ON

# The core suites (the pile list's among them: its books and entries made on the workers),
# the command line (its tests run the program built with it) and the
# window's background job, the worker pool's users among them, under ThreadSanitizer in a
# build folder of their own (the tsan preset); any report fails the run. Qt is not built with
# the sanitizer: its own hand-over of queued signals is left out (tests/tsan_suppressions.txt).
# The window's own long work (run, save, sort, filter, export and their stops; a pile list
# import on the window's LongWork; a long project's open, its piles read on the workers; the
# journal's writer under a change of the ground) runs too,
# and the calculation report's suite, which writes the report on its job's thread (its tests
# start the programs they read the report with by posix_spawn: QProcess's clone runs Qt's code
# in a child that shares the memory of a program with threads, which the sanitizer cannot
# follow).
TSAN_SUITES := tests/optimize/optimize_tests tests/calc/calc_tests tests/book/book_tests tests/project/project_tests tests/workspace/workspace_tests tests/cli/cli_tests tests/cli/work_tests tests/app/job_tests tests/report/calcreport_tests tests/report/calcreport_window_tests tests/workspace/pileundo_tests
TSAN_ENV := QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan_suppressions.txt"
tsan-test: deps
	cmake --preset tsan -DORMOLAN_WERROR=$(WERROR)
	cmake --build --preset tsan -j $(JOBS) --target $(notdir $(TSAN_SUITES)) app_tests
	@for t in $(TSAN_SUITES); do echo "== $$t"; $(TSAN_ENV) build-tsan/$$t --gtest_brief=1 || exit 1; done
	@echo "== tests/app/app_tests (OptimizeWork, the window's long work, the ground screen's job, the journal's writer, the design screen's)"; \
	  $(TSAN_ENV) build-tsan/tests/app/app_tests \
	    --gtest_filter='OptimizeWork.*:PileListWindow.AnImported*:GroundWindow.ALongListsChangeRunsOnTheJobAndIsTakenAsOneStep:GroundWindow.AChangeOfManyPlacedPilesIsJournalled*:ProjectTest.ALongLeftJournal*:ProjectTest.OpeningALongProject*:DesignWindow.TheRunStopsAndBadSettingsAreRefusedByName:DesignWindow.TheChosenDesignAppliedAndUndone' --gtest_brief=1

# The sources as .clang-format wants them (nothing is changed; a difference fails).
FORMAT_DIRS := src tests bench fuzz
format-check: deps
	@files=$$(find $(FORMAT_DIRS) -name '*.cpp' -o -name '*.h' | sort); \
	clang-format --dry-run --Werror $$files && echo "clang-format: $$(echo $$files | wc -w) files formatted"

# The static checks: the whole tree (programs, tests, benchmarks, the fuzz replays) built by
# clang with clazy's Qt checks (level 1 and a QObject subclass without Q_OBJECT) as errors, in
# build-clang/, then clang-tidy (.clang-tidy: the bugprone, performance and modernize checks)
# over every source of ours in that build's compile commands; any finding fails. The clang
# build is also the second compiler `make clang-test` runs the tests with. A Debug build: the
# quickest to compile, and the sanitizers' build runs the tests at -O0 already.
LINT_BUILD := build-clang
lint: deps
	CXX=clazy cmake --preset dev -B $(LINT_BUILD) -DCMAKE_BUILD_TYPE=Debug -DORMOLAN_WERROR=ON -DORMOLAN_CLAZY=ON
	cmake --build $(LINT_BUILD) -j $(JOBS)
	@sources=$$(python3 scripts/lint-sources.py $(LINT_BUILD)/compile_commands.json) && [ -n "$$sources" ] \
	  || { echo "clang-tidy: no sources in $(LINT_BUILD)/compile_commands.json"; exit 1; }; \
	echo "== clang-tidy over $$(echo "$$sources" | wc -l) sources"; \
	echo "$$sources" | xargs -P $(JOBS) -n 1 clang-tidy -p $(LINT_BUILD) --quiet \
	  --header-filter='^$(CURDIR)/(src|tests|bench|fuzz)/' --warnings-as-errors='*' 2>/dev/null \
	  || { echo "clang-tidy: the findings above fail the check"; exit 1; }; \
	echo "clang-tidy: $$(echo "$$sources" | wc -l) sources clean"

# Every test again from the clang build `make lint` made.
clang-test: lint
	QT_QPA_PLATFORM=offscreen ctest --test-dir $(LINT_BUILD) --output-on-failure -j $(JOBS)

# Each fuzz target under libFuzzer (clang) for FUZZ_SECONDS, starting from its kept corpus in
# fuzz/corpus/<target>/; the inputs that reach new code are then merged into that corpus
# (only those, so it stays small). `make test` replays every kept input.
FUZZ_SECONDS ?= 120
FUZZ_TARGETS := fuzz_numbertext fuzz_compute fuzz_optimize fuzz_csv fuzz_project
FUZZ_MAX_LEN_fuzz_numbertext := 20000
FUZZ_MAX_LEN_fuzz_compute := 4000
FUZZ_MAX_LEN_fuzz_optimize := 4000
FUZZ_MAX_LEN_fuzz_csv := 4000
FUZZ_MAX_LEN_fuzz_project := 8000
fuzz: deps
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORMOLAN_SANITIZE=ON \
	  -DORMOLAN_FUZZ=ON -DORMOLAN_BUILD_TESTS=OFF -DORMOLAN_BUILD_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	@set -e; for t in $(FUZZ_TARGETS); do \
	  work=build-fuzz/corpus/$$t; mkdir -p $$work fuzz/corpus/$$t; \
	  echo "== $$t for $(FUZZ_SECONDS) s"; \
	  build-fuzz/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN_$$t) -print_final_stats=1 \
	    $$work fuzz/corpus/$$t; \
	  build-fuzz/fuzz/$$t -merge=1 -max_len=$(FUZZ_MAX_LEN_$$t) fuzz/corpus/$$t $$work; \
	  echo "== $$t: $$(ls fuzz/corpus/$$t | wc -l) kept inputs"; \
	done

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && echo "== $$b" && QT_QPA_PLATFORM=offscreen "$$b"; done

# Pictures of every screen into docs/, taken from the real window on the offscreen platform,
# of the PDF report's pages and of the charts.
screenshots: build
	QT_QPA_PLATFORM=offscreen ORMOLAN_SCREENSHOT_DIR=$(CURDIR)/docs \
	  $(BUILD)/tests/app/app_tests --gtest_filter='Screens.PicturesOfEveryScreen:ChecksWindow.PictureOfTheScreen:PileListWindow.PictureOfTheScreen:MethodWindow.PicturesOfTheLineAndTheChoice:GroundWindow.TheScreenFitsTheWindowOverlapsNothingAndShowsTheImportedGround:DesignWindow.PictureOfTheScreen'
	QT_QPA_PLATFORM=offscreen ORMOLAN_SCREENSHOT_DIR=$(CURDIR)/docs \
	  $(BUILD)/tests/report/report_tests --gtest_filter='PdfPictures.*'
	QT_QPA_PLATFORM=offscreen ORMOLAN_SCREENSHOT_DIR=$(CURDIR)/docs \
	  $(BUILD)/tests/report/calcreport_tests --gtest_filter='ReportContent.Pictures:ReportChecksContent.Picture:ReportParts.Pictures:ReportMethod.ReadsBackFromThePdfAndTheWordFile:ReportGround.Picture:ReportDesign.TheReportOfADesignedProjectAsPdfAndWord'
	QT_QPA_PLATFORM=offscreen ORMOLAN_SCREENSHOT_DIR=$(CURDIR)/docs \
	  $(BUILD)/tests/charts/charts_gui_tests --gtest_filter='ChartPictures.PicturesOfEveryChart:ChartScreenTest.TheSocketChartOfAPileComparingBothMethods'

# Installs the program, its icon, menu entry and metadata under PREFIX (default /usr/local).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Builds the Debian package into $(BUILD)/ (ormolan_VERSION_ARCH.deb).
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz build-clang
