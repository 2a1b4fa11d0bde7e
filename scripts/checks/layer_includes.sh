#!/usr/bin/env bash
# Refuses an include that points up the layers of the application module (README, "Layers"):
#
#   foundation  src/core/foundation, src/core/config   may include: itself
#   domain      src/domain                             foundation
#   data        src/data                               foundation, domain
#   kit         src/presentation/shared                foundation, domain
#   features    src/presentation/<every other folder>  foundation, domain, kit
#   desktop     src/core/desktop                       foundation, domain, kit, engine
#   app         src/app                                everything
#   engine      src/vellum                             itself
#   host        src/host                               engine
#
# Every layer may include its own headers. Data and the kit both stand on the domain, side by
# side: nothing in presentation or the desktop frame sees data; only the composition root (app)
# joins them. Every file under src/ lies in one of these folders (a new folder elsewhere is
# refused until it is placed in a layer here and in CMakeLists.txt). Tests, benchmarks and fuzz
# targets link what they need and are not checked.
#
# Usage: layer_includes.sh [build folder]   checks ./src (the build folder is not used)
#        layer_includes.sh --tree DIR       checks DIR/src only (no self-test)
set -euo pipefail
cd "$(dirname "$0")/../.."

# The layer of a path below src/ ("" when it lies in none), and "a/b/../c" -> "a/c".
readonly layer_functions='
function layer(path) {
    if (path ~ /^core\/(foundation|config)\//) return "foundation"
    if (path ~ /^domain\//) return "domain"
    if (path ~ /^data\//) return "data"
    if (path ~ /^presentation\/shared\//) return "kit"
    if (path ~ /^presentation\/[^\/]+\//) return "features"
    if (path ~ /^core\/desktop\//) return "desktop"
    if (path ~ /^app\//) return "app"
    if (path ~ /^vellum\//) return "engine"
    if (path ~ /^host\//) return "host"
    return ""
}
function normalize(path,    parts, count, i, out, depth) {
    count = split(path, parts, "/")
    depth = 0
    for (i = 1; i <= count; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (depth > 0) depth--; continue }
        out[++depth] = parts[i]
    }
    path = ""
    for (i = 1; i <= depth; i++) path = path (i > 1 ? "/" : "") out[i]
    return path
}'

# Prints one line per file that lies in no layer and per include that leaves what its layer may
# see; fails when there is any. Every file under src/ but the CMake lists counts, whatever its
# name ends with (.inc, .rc, ...), and so does every "#include" line of a text file, wherever the
# directive stands on it (after a comment too; one in a comment is refused as well).
check_tree() {
    local status=0
    (cd "$1" && find src -type f ! -name CMakeLists.txt | LC_ALL=C sort) |
        awk "$layer_functions"'
        {
            file = $0
            sub(/^src\//, "", file)
            if (layer(file) == "") {
                printf "src/%s: in no layer: move it into a folder of one (the list in this script)\n", file
                refused++
            }
        }
        END { exit refused > 0 }' || status=1
    (cd "$1" && { grep -rnIE '#[[:space:]]*include[[:space:]]*["<]' src || [[ $? == 1 ]]; }) |
        awk -F: "$layer_functions"'
        BEGIN {
            may["foundation"] = " foundation "
            may["domain"] = " foundation domain "
            may["data"] = " foundation domain data "
            may["kit"] = " foundation domain kit "
            may["features"] = " foundation domain kit features "
            may["desktop"] = " foundation domain kit desktop engine "
            may["app"] = " foundation domain data kit features desktop app engine "
            may["engine"] = " engine "
            may["host"] = " host engine "
        }
        {
            file = $1
            sub(/^src\//, "", file)
            from = layer(file)
            if (from == "") next
            text = substr($0, length($1) + length($2) + 3)
            if (!match(text, /#[ \t]*include[ \t]*["<][^">]+[">]/)) next
            text = substr(text, RSTART, RLENGTH)
            match(text, /["<][^">]+[">]$/)
            header = substr(text, RSTART + 1, RLENGTH - 2)
            to = layer(normalize(header))
            if (to == "" || header ~ /^\.\.?\//) {
                # Relative to the including file (a system header lands in the folder of the file,
                # which is harmless).
                folder = file
                sub(/[^\/]*$/, "", folder)
                to = layer(normalize(folder header))
            }
            if (to != "" && index(may[from], " " to " ") == 0) {
                printf "src/%s:%s: the %s layer may not include \"%s\" (%s)\n", file, $2, from, header, to
                refused++
            }
        }
        END { exit refused > 0 }' || status=1
    return "$status"
}

if [[ "${1:-}" == "--tree" ]]; then
    check_tree "$2"
    exit
fi

# Self-test on a small tree: it passes as written, and each leak added to it alone is refused.
fixture="$(mktemp -d)"
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture"/src/{core/foundation,core/desktop,domain/entities,data/repositories,presentation/shared/kit,presentation/cashier/views,app}
printf '#include <QString>\n#include "core/foundation/money.h"\n' >"$fixture/src/domain/entities/product.h"
printf '#include "domain/entities/product.h"\n#include "data/repositories/tarnel_client.h"\n' \
    >"$fixture/src/data/repositories/shop.cpp"
printf '#include "../sheet_host.h"\n#include "domain/entities/product.h"\n' >"$fixture/src/presentation/shared/kit/note.cpp"
printf '#include "presentation/shared/brand_ui.h"\n#include "vellum/engine.h"\n' >"$fixture/src/core/desktop/frame.cpp"
printf '#include "presentation/shared/brand_ui.h"\n#include "cashier_page.h"\n' \
    >"$fixture/src/presentation/cashier/views/cashier_page.cpp"
printf '#include "data/repositories/shop.h"\n#include "presentation/cashier/views/cashier_page.h"\n' \
    >"$fixture/src/app/root.cpp"
if ! check_tree "$fixture" >"$fixture/out"; then
    cat "$fixture/out"
    echo "layer_includes: self-test failed: the sound fixture tree was refused" >&2
    exit 1
fi
leaks=(
    'data/repositories/shop_load.cpp|#include "presentation/shared/module_key.h"'
    'presentation/cashier/views/cart.cpp|#include "data/repositories/tarnel_client.h"'
    'presentation/cashier/views/bill.cpp|#include "../../../data/dto/contract_json.h"'
    'core/foundation/clock.cpp|#include "domain/entities/product.h"'
    'presentation/shared/kit/chip.cpp|#include "presentation/cashier/views/cashier_page.h"'
    'domain/entities/cart.h|#include <app/movik_app.h>'
    'core/util/strings.h|#include <QString>'
    'presentation/cashier/views/till.cpp|/* till */ #include "data/repositories/tarnel_client.h"'
    'domain/entities/cart_lines.inc|#include "presentation/shared/brand_ui.h"'
)
for leak in "${leaks[@]}"; do
    file="$fixture/src/${leak%%|*}"
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "${leak#*|}" >"$file"
    if check_tree "$fixture" >"$fixture/out" || ! grep -q "^src/${leak%%|*}:" "$fixture/out"; then
        echo "layer_includes: self-test failed: src/${leak%%|*} with ${leak#*|} was not refused" >&2
        exit 1
    fi
    rm "$file"
    rmdir -p --ignore-fail-on-non-empty "$(dirname "$file")"
done

if ! check_tree . >"$fixture/out"; then
    cat "$fixture/out" >&2
    echo "layer_includes: includes above their layer (see the list in scripts/checks/layer_includes.sh)" >&2
    exit 1
fi
echo "layer_includes: every file in a layer, no include points up ($(find src -type f ! -name CMakeLists.txt | wc -l) files; self-test refused ${#leaks[@]} leaks)"
