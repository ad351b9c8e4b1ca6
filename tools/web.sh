#!/usr/bin/env bash
# Builds the game for the browser with Debian's emscripten into build-web/;
# the page to serve is build-web/site/. Installs what it needs first.
#   bash tools/web.sh            build, then say how to serve the page
#   bash tools/web.sh --serve    build, then serve it on http://127.0.0.1:8000/
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash tools/setup.sh web
# emscripten's tools load Debian's node modules (acorn), which a node that is
# not Debian's does not look for by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
jobs="${TARVELIN_JOBS:-$(nproc)}"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release \
  -DTARVELIN_TESTS=OFF -DTARVELIN_BENCH=OFF -DTARVELIN_WERROR=ON >/dev/null
cmake --build build-web -j"$jobs" --target tarvelin
site="$root/build-web/site"
echo "The page is in $site. To play it, serve that folder and open it in a browser:"
echo "    cd $site && python3 -m http.server --bind 127.0.0.1 8000"
echo "    then open http://127.0.0.1:8000/"
if [ "${1:-}" = --serve ]; then
  cd "$site"
  exec /usr/bin/python3 -m http.server --bind 127.0.0.1 8000
fi
