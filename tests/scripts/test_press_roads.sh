#!/usr/bin/env bash
# Every control that acts on a mouse press acts from the keyboard too: the windows give such a
# control its act through the press roads (common/windows/press_roads.h), which take the keys
# with the mouse. A mouse handler of a window's own, a list's, grid's or heading's click signal, or a view
# that sorts itself on a heading click, leaves
# the act to the mouse alone. The few that stand beside a road, or act on no press of the user's
# (the idle clock), are in press_road_exceptions.txt beside this script, each with the word that
# names the control (within three lines of the handler) and the reason.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
here="$repo/tests/scripts"
cd "$repo"
# shellcheck source=listed_exceptions.sh
source "$here/listed_exceptions.sh"

pattern='QHeaderView::section(Clicked|Pressed|DoubleClicked)\b|setSortingEnabled\(true\)|MouseButton(Press|Release|DblClick)|mouse(Press|Release|DoubleClick)Event|::(item|cell)(Clicked|DoubleClicked|Pressed)\b|Q(AbstractItem|List|Tree|Table)(View|Widget)?::(clicked|pressed|doubleClicked)\b'

check_unlisted "$pattern" "$here/press_road_exceptions.txt" common/windows/press_roads.cpp \
    "Mouse handlers outside the press roads, and not listed exceptions:" \
    "ok: every control that acts on a mouse press acts through a press road or is a listed exception"
