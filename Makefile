# Vornhollow: `make play` sets up, builds and starts the game; `make test` sets up, builds and runs every test;
# `make contact-sheet` renders every model and interface image into PNG files under $(BUILD)/contact-sheet.

JOBS     ?= $(shell nproc)
SANITIZE ?=
ifeq ($(SANITIZE),1)
BUILD    ?= build-sanitize
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVNH_SANITIZE=ON
else ifeq ($(SANITIZE),thread)
BUILD    ?= build-tsan
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVNH_SANITIZE=thread
else
BUILD    ?= build
CMAKE_FLAGS = -DCMAKE_BUILD_TYPE=Release
endif
FUZZ_BUILD   ?= build-fuzz
# Sanitizer builds run their own tools at build time too: system libraries' own leaks are not reported as ours.
export LSAN_OPTIONS := suppressions=$(CURDIR)/tools/lsan.supp print_suppressions=0
# A data race makes its test program fail; only the system libraries' own races are suppressed.
export TSAN_OPTIONS := suppressions=$(CURDIR)/tools/tsan.supp second_deadlock_stack=1
FUZZ_SECONDS ?= 60

.PHONY: all deps build play test contact-sheet fuzz bench balance clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	cd $(BUILD)/run && ./vornhollow

test: build
	@tools/run-tests.sh $(BUILD) $(JOBS)

contact-sheet: build
	@tools/with-display.sh $(BUILD)/tools/contactsheet/vnh_contactsheet $(BUILD)/run $(BUILD)/contact-sheet

balance: build
	cd $(BUILD)/run && ../tools/balance/vnh_balance

# The scene and busy-game benchmarks draw: every benchmark runs on the display, or under a virtual one.
bench: build
	@for b in $(BUILD)/bench/vnh_bench_*; do [ -x "$$b" ] && VNH_BROADCAST_ADDR=127.255.255.255 \
	    VNH_MESSAGE_BOX=stderr ALSOFT_DRIVERS=$${ALSOFT_DRIVERS:-null} tools/with-display.sh "$$b"; done; true

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVNH_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target vnh_fuzzers
	@tools/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf build build-sanitize build-tsan build-fuzz
