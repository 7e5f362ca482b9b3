#!/usr/bin/env bash
# Every relative link of README.md and docs/*.md leads to a file of the
# repository, and every #anchor to a heading of the page it names. The guide
# also ships alone, with only the pictures it shows beside it (in the Debian
# package and the Windows zip), so its links may lead only to those pictures
# and to its own headings.
# Usage: links_test.sh REPOSITORY
set -euo pipefail
root=${1:?usage: links_test.sh REPOSITORY}
cd "$root"
# Headings are matched as GitHub makes anchors of them, Cyrillic included.
export LC_ALL=C.UTF-8

failures=0
fail() { echo "$1: $2" >&2; failures=$((failures + 1)); }

# The anchors of a page's headings: lower case, punctuation dropped, spaces
# made hyphens. Lines in fenced code blocks are no headings.
anchors_of() {
    awk '/^```/ { code = !code; next } !code && /^#+ / { sub(/^#+ +/, ""); print }' "$1" |
        sed -E 's/.*/\L&/; s/[^[:alnum:] _-]//g; s/ /-/g'
}

# The targets of a page's inline links and pictures, [text](target).
targets_of() {
    awk '/^```/ { code = !code; next } !code' "$1" |
        grep -oE '\]\([^)[:space:]]+\)' | sed -E 's/^\]\((.*)\)$/\1/' || true
}

pages=(README.md docs/*.md)
for page in "${pages[@]}"; do
    while IFS= read -r target; do
        case $target in
            http://* | https://* | mailto:*) continue ;;
        esac
        file=${target%%#*}
        anchor=
        [ "$file" = "$target" ] || anchor=${target#*#}
        if [ -z "$file" ]; then
            linked=$page
        else
            linked=$(dirname "$page")/$file
        fi
        if [ ! -e "$linked" ]; then
            fail "$page" "$target: no such file"
            continue
        fi
        if [ -n "$anchor" ]; then
            case $linked in
                *.md) anchors_of "$linked" | grep -qxF -- "$anchor" ||
                          fail "$page" "$target: no such heading" ;;
            esac
        fi
        if [ "$page" = docs/guide.md ] && [ -n "$file" ]; then
            case $file in
                */* | *.md) fail "$page" "$target: the guide ships alone, with only its pictures" ;;
            esac
        fi
    done < <(targets_of "$page")
done

if [ "$failures" -gt 0 ]; then
    echo "$failures broken links" >&2
    exit 1
fi
echo "The links of ${#pages[@]} pages lead where they say"
