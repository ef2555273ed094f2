#!/usr/bin/env bash
# Each layer includes only its own headers and those of the layers below it:
# platform, link, controls, ports, app.
set -u
cd "$(dirname "$0")/.."
layers=(platform link controls ports app)
bad=0
for i in "${!layers[@]}"; do
  above=("${layers[@]:i+1}")
  [ ${#above[@]} -gt 0 ] || continue
  pattern=$(IFS='|'; echo "${above[*]}")
  if hits=$(grep -rnE "#include \"($pattern)/" "${layers[i]}"); then
    echo "${layers[i]}/ includes a header of a layer above it:"
    echo "$hits"
    bad=1
  fi
done
[ $bad -eq 0 ] && echo "layers: every include points down"
exit $bad
