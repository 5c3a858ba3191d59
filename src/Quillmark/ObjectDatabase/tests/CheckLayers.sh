#!/usr/bin/env bash
# CheckLayers.sh <layer list> <nm> <archive of layer 0> <archive of layer 1> ...
# Fails when the engine's layers are not one-way: when a file of a layer
# includes a header of a higher layer, or when a layer's archive needs a
# symbol that only a higher layer's archive defines. The layer list has one
# line per file, "<layer number> <path>"; a header belongs to the layer of
# its source file or where it is listed, else to the line "default <n>".
set -euo pipefail
list=$1 nm=$2
shift 2
archives=("$@")
declare -A layerOf
default=0
while read -r layer path; do
  if [ "$layer" = default ]; then default=$path; continue; fi
  base=$(basename "$path")
  layerOf[${base%.*}.h]=$layer
  layerOf[$base]=$layer
done < "$list"

status=0
while read -r layer path; do
  [ "$layer" = default ] && continue
  for file in "$path" "${path%.*}.h"; do
    [ -f "$file" ] || continue
    for header in $(sed -n 's/^#include "\(Zuz[A-Za-z0-9]*\.h\)".*/\1/p' "$file"); do
      target=${layerOf[$header]:-$default}
      if [ "$target" -gt "$layer" ]; then
        echo "$(basename "$file") (layer $layer) includes $header (layer $target)"
        status=1
      fi
    done
  done
done < "$list"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in "${!archives[@]}"; do
  "$nm" --defined-only "${archives[$i]}" | awk 'NF >= 3 && $2 ~ /[TDBRVWu]/ { print $3 }' | sort -u > "$work/defined$i"
  "$nm" --undefined-only "${archives[$i]}" | awk '$1 == "U" { print $2 }' | sort -u > "$work/undefined$i"
done
for i in "${!archives[@]}"; do
  cat $(for j in $(seq 0 "$i"); do echo "$work/defined$j"; done) | sort -u > "$work/below"
  for j in "${!archives[@]}"; do
    [ "$j" -le "$i" ] && continue
    upward=$(comm -12 "$work/undefined$i" "$work/defined$j" | comm -23 - "$work/below")
    if [ -n "$upward" ]; then
      echo "$(basename "${archives[$i]}") needs symbols of $(basename "${archives[$j]}"):"
      echo "$upward" | head -20
      status=1
    fi
  done
done
[ "$status" -eq 0 ] && echo "layers are one-way (${#archives[@]} archives)"
exit "$status"
