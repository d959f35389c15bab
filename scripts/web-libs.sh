#!/usr/bin/env bash
# Builds the C and C++ libraries of the web build from Debian's own source packages with
# Debian's emscripten, once per machine: into a cache keyed by the library versions, the
# compiler and the flags, outside the clone, so a fresh clone and every later build reuse it.
# Prints the prefix (include/, lib/) on stdout; progress goes to stderr.
#   MIMBLETON_WEB_CACHE   the cache folder (default: $XDG_CACHE_HOME/mimbleton-web)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
say() { echo "web-libs: $*" >&2; }

# Debian's emscripten finds its JavaScript optimiser's modules only through Debian's node path.
export NODE_PATH=/usr/share/nodejs
cache="${MIMBLETON_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mimbleton-web}"

# The source packages and the flags every library is built with. No threads: the page runs
# without SharedArrayBuffer, so no special hosting headers are needed.
packages=(libsdl2 freetype harfbuzz libsdl2-ttf libsdl2-image libsdl2-mixer sqlite3 imgui fmtlib nlohmann-json3)
cflags="-O2"
# The game catches what its hooks throw: C++ code is built with exceptions on.
cxxflags="$cflags -fexceptions"

root_cmd=()
[[ $(id -u) -ne 0 ]] && root_cmd=(sudo)

# apt-get source needs deb-src entries; they are made from this machine's own apt sources, so
# the sources come from the same archive as its binary packages.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/mimbleton-web-src.sources
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then return; fi
  say "adding deb-src entries derived from the machine's apt sources"
  local tmp
  tmp=$(mktemp)
  if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null; then
    for f in /etc/apt/sources.list.d/*.sources; do
      [[ $f == "$list" ]] && continue
      grep -q '^Types:.*\bdeb\b' "$f" || continue
      sed -E 's/^Types:.*/Types: deb-src/' "$f" >>"$tmp"
      echo >>"$tmp"
    done
  fi
  if [[ -f /etc/apt/sources.list ]]; then
    grep -E '^deb\s' /etc/apt/sources.list | sed -E 's/^deb(\s)/deb-src\1/' >"${tmp}.list" || true
    if [[ -s ${tmp}.list ]]; then "${root_cmd[@]}" cp "${tmp}.list" /etc/apt/sources.list.d/mimbleton-web-src.list; fi
    rm -f "${tmp}.list"
  fi
  if [[ -s $tmp ]]; then "${root_cmd[@]}" cp "$tmp" "$list"; "${root_cmd[@]}" chmod 644 "$list"; fi
  rm -f "$tmp"
  "${root_cmd[@]}" apt-get update -q -o Acquire::Retries=3 >&2
}

version_of() { apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1; }

ensure_deb_src
emcc_version=$(emcc --version 2>/dev/null | head -1)
versions=""
for p in "${packages[@]}"; do
  v=$(version_of "$p")
  [[ -n $v ]] || { say "no source package $p in the machine's apt sources"; exit 1; }
  versions+="$p=$v;"
done
key=$(printf '%s\n' "$emcc_version" "$cflags" "$cxxflags" "$versions" "$(cat "${BASH_SOURCE[0]}")" | sha256sum | cut -c1-16)
prefix="$cache/libs-$key"
if [[ -f $prefix/.complete ]]; then
  say "reusing the libraries in $prefix"
  echo "$prefix"
  exit 0
fi

say "building the libraries into $prefix (once per machine; several minutes)"
work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
jobs="${MIMBLETON_JOBS:-$(nproc)}"
log="$work/build.log"
run() { "$@" >>"$log" 2>&1 || { say "failed: $* (log: $log)"; tail -40 "$log" >&2; exit 1; }; }

cd "$work"
for p in "${packages[@]}"; do
  say "fetching the source of $p"
  run apt-get source -o Acquire::Retries=3 --only-source "$p"
done
srcdir() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1" | head -1; }

ecmake() { # source-dir, then options
  local src=$1; shift
  local b="$src/build-web"
  run emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" "$@"
  run cmake --build "$b" --parallel "$jobs"
  run cmake --install "$b"
}

say "building SDL2"
ecmake "$(srcdir 'libsdl2-[0-9]*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
say "building FreeType"
ecmake "$(srcdir 'freetype-*')" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
say "building HarfBuzz"
ecmake "$(srcdir 'harfbuzz-*')" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF \
  -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_TESTS=OFF
say "building SDL2_ttf"
ecmake "$(srcdir 'libsdl2-ttf-*')" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
say "building SDL2_image"
# PNG through the library's own stb_image reader: no libpng or zlib in the page.
ecmake "$(srcdir 'libsdl2-image-*')" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
  -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
  -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
say "building SDL2_mixer"
# The music is Ogg Vorbis, read by the library's own stb_vorbis; every other codec is off.
ecmake "$(srcdir 'libsdl2-mixer-*')" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF
say "building fmt"
ecmake "$(srcdir 'fmtlib-*')" -DFMT_TEST=OFF -DFMT_DOC=OFF
say "installing nlohmann-json"
ecmake "$(srcdir 'nlohmann-json3-*')" -DJSON_BuildTests=OFF

say "building SQLite"
sq=$(srcdir 'sqlite3-*')
# The amalgamation is generated by the source tree's own native build, then compiled for the page.
mkdir -p "$sq/native"
(cd "$sq/native" && run ../configure --disable-tcl && run make sqlite3.c)
run emcc $cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$sq/native/sqlite3.c" -o "$work/sqlite3.o"
run emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
cp "$sq/native/sqlite3.h" "$sq/native/sqlite3ext.h" "$prefix/include/"

say "building Dear ImGui"
im=$(srcdir 'imgui-*')
mkdir -p "$prefix/include/imgui" "$work/imgui-o"
for f in imgui imgui_draw imgui_tables imgui_widgets imgui_demo; do
  [[ -f $im/$f.cpp ]] || continue
  run em++ $cxxflags -I"$im" -c "$im/$f.cpp" -o "$work/imgui-o/$f.o"
done
run emar rcs "$prefix/lib/libimgui.a" "$work"/imgui-o/*.o
cp "$im"/imgui.h "$im"/imconfig.h "$im"/imgui_internal.h "$im"/imstb_*.h "$prefix/include/imgui/"
mkdir -p "$prefix/include/imgui/backends"
# The two back ends are sources: the game compiles them with its own SDL.
cp "$im"/backends/imgui_impl_sdlrenderer.* "$im"/backends/imgui_impl_sdl.* "$prefix/include/imgui/backends/"

touch "$prefix/.complete"
rm -rf "$work"
say "libraries ready in $prefix"
echo "$prefix"
