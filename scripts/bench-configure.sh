# The first step of scripts/bench.sh and scripts/campaign-speed.sh, sourced by
# both: configures the optimised host build without sanitizers in the folder
# given, making its parent first (a fresh clone has no build/ yet).
#   bench_configure <folder>
bench_configure() {
  local dir=$1
  mkdir -p "$(dirname "$dir")"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/host-m32.cmake \
    -DVK_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
}
