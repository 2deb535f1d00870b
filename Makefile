# Every target sets up what it needs, in .venv/ and build/.
PYTHON ?= $(shell sh tools/find_python.sh)
JOBS ?= $(shell getconf _NPROCESSORS_ONLN)
OUT ?= build/chart

BIN := .venv/bin
PIP := $(BIN)/python -m pip install --quiet --disable-pip-version-check --constraint constraints.txt
PYTEST := $(BIN)/python -m pytest --quiet --numprocesses $(JOBS) --maxprocesses 4 --dist worksteal
CONFIGURE := cmake --log-level=WARNING -G Ninja -DENGINE_WERROR=ON
WITH_PYTHON := -DPython_EXECUTABLE="$(CURDIR)/$(BIN)/python"
CXX_FILES := $(shell find src host -name '*.[ch]pp' -o -name '*.h')
CMAKE_FILES := CMakeLists.txt $(wildcard cmake/* src/*/CMakeLists.txt host/*/CMakeLists.txt)
HOST_FILES := $(shell find host -type f -not -path '*/__pycache__/*')

export PATH := $(CURDIR)/$(BIN):$(PATH)
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)
# Through the environment, a file name reaches the script whatever characters it holds.
export CHART_SONG := $(value SONG)
export CHART_OUT := $(value OUT)
unexport SONG OUT

.PHONY: build chart test bench lint format sanitize portability wheel clean
.NOTPARALLEL:

build: build/app.stamp

chart: build $(if $(filter 1,$(BASS)),.venv/extras.stamp)
	@$(BIN)/python host/chart.py --root build/app --out="$$CHART_OUT" \
	    $${CHART_SONG:+--song="$$CHART_SONG"} $(if $(filter 1,$(BASS)),--bass)

test: build .venv/extras.stamp .venv/tools.stamp
	$(PYTEST)

bench: build .venv/extras.stamp .venv/tools.stamp
	@sh tools/need.sh fluidsynth fluidsynth
	@sh tools/need.sh /usr/share/sounds/sf2/TimGM6mb.sf2 timgm6mb-soundfont
	@status=0; for script in bench/bench_*.py; do \
	    PYTHONPATH=tests:host $(BIN)/python $$script || status=1; done; exit $$status

lint: build .venv/tools.stamp
	$(BIN)/ruff format --check
	$(BIN)/ruff check
	@$(BIN)/clang-format --dry-run --Werror $(CXX_FILES)
	@# The compilers judge warnings; clang-tidy's newer front end, given -Werror, would stop on
	@# deprecations that the installed standard library's headers use.
	find src -name '*.cpp' | xargs -n 4 -P $(JOBS) $(BIN)/clang-tidy --quiet -p build/cmake \
	    --extra-arg=-Wno-unknown-warning-option --extra-arg=-Wno-ignored-optimization-argument \
	    --extra-arg=-Wno-error

format: .venv/tools.stamp
	$(BIN)/ruff format
	@$(BIN)/clang-format -i $(CXX_FILES)

# The interpreter is not instrumented, so the runtime is preloaded, and what the interpreter keeps
# until exit would drown the leak report: tests/test_leaks.py looks for leaks instead.
sanitize: build .venv/extras.stamp .venv/tools.stamp
	$(CONFIGURE) -B build/sanitize $(WITH_PYTHON) -DENGINE_SANITIZE=ON -DENGINE_WERROR=OFF \
	    -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1
	cmake --build build/sanitize -- --quiet
	LD_PRELOAD="$$(g++ -print-file-name=libasan.so) $$(g++ -print-file-name=libstdc++.so)" \
	    ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1:abort_on_error=1 \
	    UBSAN_OPTIONS=print_stacktrace=1:abort_on_error=1 \
	    PYTHONPATH="$(CURDIR)/build/sanitize/modules" $(PYTEST) -m "not torch" $(TESTS)

MINGW := -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++-posix
portability: .venv/base.stamp
	@sh tools/need.sh clang++ clang
	@sh tools/need.sh x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix
	$(CONFIGURE) -B build/clang $(WITH_PYTHON) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None
	cmake --build build/clang -- --quiet
	$(CONFIGURE) -B build/mingw $(MINGW) -DENGINE_PYTHON=OFF
	cmake --build build/mingw -- --quiet
	$(CONFIGURE) -B build/mingw-vldecode $(MINGW) -S host/vldecode
	cmake --build build/mingw-vldecode -- --quiet

wheel: build
	rm -rf dist build/wheel-env
	$(BIN)/python -m pip wheel --quiet --no-build-isolation --no-deps -w dist $(BUILD_SETTINGS) .
	$(BIN)/python -m venv build/wheel-env
	build/wheel-env/bin/python -m pip install --quiet --constraint constraints.txt dist/*.whl
	build/wheel-env/bin/python tools/check_wheel.py dist/*.whl build/app

# build/app/ stays: it may hold Demucs weights.
clean:
	rm -rf .venv dist $(filter-out build/app,$(wildcard build/*))

.venv/base.stamp: constraints.txt
	@test -x $(BIN)/python || { python="$(PYTHON)"; test -n "$$python" && "$$python" -m venv .venv; }
	$(PIP) numpy scipy soundfile onnxruntime onnx nanobind scikit-build-core cmake ninja
	@touch $@

.venv/extras.stamp: .venv/base.stamp
	$(PIP) torch torchaudio demucs music21
	@touch $@

.venv/tools.stamp: .venv/base.stamp
	$(PIP) pytest pytest-xdist hypothesis ruff clang-format clang-tidy
	@touch $@

# A newer compiler's new warnings should stop CI, but not someone's first chart.
BUILD_SETTINGS := -C build-dir=build/cmake -C cmake.define.ENGINE_WERROR=$(if $(CI),ON,OFF)
build/modules.stamp: .venv/base.stamp pyproject.toml $(CXX_FILES) $(CMAKE_FILES)
	@echo "Compiling the engine; the first time takes a few minutes."
	$(PIP) --no-build-isolation --no-deps $(BUILD_SETTINGS) .
	$(CONFIGURE) -B build/vldecode -S host/vldecode -DENGINE_WERROR=$(if $(CI),ON,OFF)
	cmake --build build/vldecode -- --quiet
	@touch $@

build/app.stamp: build/modules.stamp $(HOST_FILES) $(if $(wildcard build/app),,FORCE)
	$(BIN)/python host/assemble.py build/app build/vldecode/*vldecode.*
	@touch $@

FORCE:
