# Entry points for a new user and for CI.
#   make test         install missing packages, configure, build, run every test
#   make run          build and start the VESK editor
#   make run-rb7      build and start the Rb7 editor
#   make run-gateway  build and start p2gateway in host mode with a scratch root
#   make check-sanitizers  every test under AddressSanitizer and UBSan, the
#                     threaded areas under ThreadSanitizer (build-asan, build-tsan)
#   make fuzz         every fuzz target for FUZZ_SECONDS under the sanitizers
#                     (clang; build-fuzz; findings in build-fuzz/fuzz/findings)
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build test run run-rb7 run-gateway bench clean check-sanitizers fuzz screenshots

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

run: build
	@$(BUILD)/vesk/shell/vesk

run-rb7: build
	@if [ -x $(BUILD)/rb7/shell/rb7 ]; then $(BUILD)/rb7/shell/rb7; \
	else echo "The Rb7 editor has no window yet (see README)."; exit 1; fi

# The backplane and the two field ports are pseudo-terminal pairs joined by
# socat, so the program never opens this machine's serial ports: its ends are
# $(GW)/backplane, field1 and field2, the other ends $(GW)/mainmodule (for a
# main module or a test master), field1-plc and field2-plc (for PLCs). The
# mail sender and the DF1 daemon built here stand in the module's program
# folders; the settings file names the daemon and a stand-in for "killall"
# that ends only the daemon of this root. The mail job goes to media/ram.
GW = $(abspath $(BUILD))/gateway-root
run-gateway: build
	@mkdir -p $(GW)/media/ram $(GW)/home/Vesk/Email $(GW)/home/Vesk/Df1 $(GW)/bin
	@ln -sf $(abspath $(BUILD))/platform/bmail/bmail $(GW)/home/Vesk/Email/bmail.exe
	@ln -sf $(abspath $(BUILD))/platform/df1d/df1d $(GW)/home/Vesk/Df1/df1d
	@printf '%s\n' '#!/bin/sh' '# "killall df1d": ends the daemon started from this root, nothing else.' \
	  'pid=$$(cat $(GW)/home/Vesk/Df1/df1d.pid 2>/dev/null) || exit 1' \
	  'grep -qaF $(GW)/home/Vesk/Df1/df1d /proc/"$$pid"/cmdline 2>/dev/null || exit 1' \
	  'kill "$$pid"' > $(GW)/bin/killall
	@chmod 755 $(GW)/bin/killall
	@printf 'cmd.df1d=%s\ncmd.killall=%s\n' $(GW)/home/Vesk/Df1/df1d $(GW)/bin/killall > $(GW)/settings.conf
	@cd $(GW) && rm -f backplane mainmodule field1 field1-plc field2 field2-plc; pids=; \
	  trap 'kill $$pids 2>/dev/null; bin/killall df1d' EXIT INT TERM; \
	  for pair in backplane:mainmodule field1:field1-plc field2:field2-plc; do \
	    socat pty,raw,echo=0,link=$${pair%%:*} pty,raw,echo=0,link=$${pair##*:} & pids="$$pids $$!"; \
	  done; \
	  for i in $$(seq 50); do \
	    [ -e backplane ] && [ -e mainmodule ] && [ -e field1 ] && [ -e field1-plc ] && [ -e field2 ] && \
	      [ -e field2-plc ] && break; sleep 0.1; \
	  done; \
	  $(abspath $(BUILD))/p2gateway/src/p2gateway --root $(GW) --address 3 --settings $(GW)/settings.conf \
	    --backplane $(GW)/backplane --field1 $(GW)/field1 --field2 $(GW)/field2

# Each sanitizer build has its own folder; a report stops the test that
# caused it. Suppressions (tests/sanitizers) cover outside libraries only.
SAN_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
ASAN_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$(CURDIR)/tests/sanitizers/ubsan.supp
TSAN_ENV = TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/sanitizers/tsan.supp
# The labels of the areas with threads of their own.
TSAN_LABELS = common unitcomm rb7-unitcomm p2gateway
empty =
space = $(empty) $(empty)

check-sanitizers: deps
	@cmake -S . -B build-asan $(SAN_FLAGS) "-DSANITIZE=address;undefined;float-cast-overflow;float-divide-by-zero"
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && $(ASAN_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300
	@cmake -S . -B build-tsan $(SAN_FLAGS) -DSANITIZE=thread
	@cmake --build build-tsan -j $(JOBS) --target $(addprefix tests_labelled_,$(TSAN_LABELS))
	@cd build-tsan && $(TSAN_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300 \
	  -L '^($(subst $(space),|,$(TSAN_LABELS)))$$'

FUZZ_SECONDS ?= 60
fuzz: deps
	@cmake -S . -B build-fuzz $(SAN_FLAGS) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DFUZZ=ON \
	  "-DSANITIZE=address;undefined;float-cast-overflow;float-divide-by-zero"
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	@scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS) $(JOBS)

# Pictures of every form, page, view and dialog of both editors at its
# default size, drawn offscreen: $(BUILD)/screenshots/<program>/<form>.png.
screenshots: build
	@$(BUILD)/tests/screens/screenshots $(BUILD)/screenshots

bench: build
	@for b in $(BUILD)/bench/*/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	@rm -rf $(BUILD) build-asan build-tsan build-fuzz
