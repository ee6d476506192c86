#!/usr/bin/env bash
# Redraws the IDE's embedded images from ide/images/generator/images.txt into
# ide/images/png/, rewrites the list of names the library compiles, and writes contact
# sheets of the whole set into the folder given (default out/image-sheets) to look at.
set -euo pipefail
cd "$(dirname "$0")/.."
sheets="${1:-out/image-sheets}"
cmake --build out --target orv_draw_images
mkdir -p "$sheets" ide/images/png
rm -f ide/images/png/*.png
out/ide/images/generator/orv_draw_images ide/images/generator/images.txt ide/images/png \
  ide/images/EmbeddedImageList.h "$sheets"
