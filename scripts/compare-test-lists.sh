#!/usr/bin/env bash
# compare-test-lists.sh <plain build> <other build> [<label>...]
#
# Fails when the other build (a sanitizer build) would run a different list
# of tests than the plain build: for each label given, or, with none, for
# every label of the plain build, for the set of labels and for the whole
# list. It also fails when a test of the plain build has no label, since a
# run filtered by label never reaches it, and when two tests share a name:
# ctest gives the properties of a name (labels, time-out, environment) to
# every test of that name, whichever program it is in. Run it in the
# environment the other build's tests run in: a build that lists its tests
# as ctest starts runs each test program to list them.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 <plain build> <other build> [<label>...]" >&2
  exit 2
fi
plain=$1
other=$2
shift 2
export QT_QPA_PLATFORM=offscreen

# The test names of a build, sorted, for the given ctest arguments.
tests_of() {
  local dir=$1
  shift
  (cd "$dir" && ctest -N "$@") | sed -n 's/^ *Test *#[0-9]*: //p' | LC_ALL=C sort
}

labels_of() {
  (cd "$1" && ctest --print-labels) | sed -n 's/^  *//p' | LC_ALL=C sort
}

failed=0
# The lines of a list, none for an empty one.
lines() { [ -z "$1" ] || printf '%s\n' "$1"; }
# differ <what> <plain list> <other list>
differ() {
  if [ "$2" != "$3" ]; then
    echo "$other: $1 differs from $plain (< only in $plain, > only in $other):" >&2
    diff <(lines "$2") <(lines "$3") | grep '^[<>]' | head -50 >&2 || true
    failed=1
  fi
}

count() { lines "$1" | wc -l; }

unlabelled=$(tests_of "$plain" -LE '.')
if [ -n "$unlabelled" ]; then
  echo "$plain: tests without a label:" >&2
  printf '%s\n' "$unlabelled" | head -50 >&2
  failed=1
fi

twice=$(tests_of "$plain" | uniq -d)
if [ -n "$twice" ]; then
  echo "$plain: test names used by more than one test:" >&2
  lines "$twice" | head -50 >&2
  failed=1
fi

labels=("$@")
if [ ${#labels[@]} -eq 0 ]; then
  plain_labels=$(labels_of "$plain")
  differ "the list of labels" "$plain_labels" "$(labels_of "$other")"
  mapfile -t labels <<<"$plain_labels"
  plain_all=$(tests_of "$plain")
  other_all=$(tests_of "$other")
  differ "the list of all tests" "$plain_all" "$other_all"
  echo "all tests: $(count "$plain_all") in $plain, $(count "$other_all") in $other"
fi

for label in "${labels[@]}"; do
  [ -n "$label" ] || continue
  mine=$(tests_of "$plain" -L "^${label}\$")
  theirs=$(tests_of "$other" -L "^${label}\$")
  if [ -z "$mine" ]; then
    echo "$plain: no test has the label $label" >&2
    failed=1
  fi
  differ "the list of tests labelled $label" "$mine" "$theirs"
  echo "label $label: $(count "$mine") in $plain, $(count "$theirs") in $other"
done
exit $failed
