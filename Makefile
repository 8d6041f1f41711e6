# Front door for building, running, testing and benchmarking Kiv.
#   make run    build, then start Kiv on the simulated adapter (default scenario)
#   make test   build a normal and a sanitizer configuration and run every test in both
#   make bench  build optimised and print every benchmark figure
#   make deb    build, then the Debian package build/kiv_<version>_<arch>.deb
# Each target first installs the Debian packages of tools/packages.txt that are missing.

JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench

.PHONY: all deps build run test test-normal test-asan bench deb format clean

all: build

deps:
	@tools/ensure-packages.sh

# The everyday build: light optimisation and line tables keep it quick to compile and still let
# GCC's flow-based warnings run; `make bench` measures an optimised build of its own.
$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" \
	    "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" -DKIV_WERROR=ON

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/run-kiv.sh $(BUILD)/bin/kiv

test: test-normal test-asan

test-normal: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

$(ASAN_BUILD)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" \
	    -DKIV_SANITIZE=ON -DKIV_WERROR=ON -DKIV_FUZZ=ON

test-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

$(BENCH_BUILD)/build.ninja:
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
	    "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" -DKIV_WERROR=ON

bench: deps $(BENCH_BUILD)/build.ninja
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@tools/run-benchmarks.sh $(BENCH_BUILD)

deb: build
	cd $(BUILD) && cpack -G DEB

format:
	git ls-files '*.cpp' '*.h' '*.c' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD)
