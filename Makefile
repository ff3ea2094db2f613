# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# A new build folder is configured with clang, which compiles this project in
# about 60% of g++'s processor time at the same optimisation; an existing
# folder keeps the compiler it was configured with. `make COMPILER=gcc` picks g++.
COMPILER ?= clang
compiler_flags = $(if $(wildcard $(BUILD)/CMakeCache.txt),,$(if $(filter gcc,$(COMPILER)),-DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++,-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++))

.PHONY: all deps configure build run test bench sanitize fuzz clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(compiler_flags) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-demo.sh $(BUILD)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*; do [ -x "$$b" ] && [ -f "$$b" ] && "$$b"; done; true

# Every test and the demo built with GCC's address and undefined-behaviour
# sanitizers in build-sanitize/; any finding fails.
sanitize: deps
	@JOBS=$(JOBS) scripts/sanitize.sh

# libFuzzer runs of each reader, built with clang in build-fuzz/.
fuzz: deps
	@scripts/fuzz.sh

clean:
	@rm -rf $(BUILD) build-sanitize build-fuzz
