#!/usr/bin/python3
"""The names a screen reader reads in a program's window, through AT-SPI.

    atspi_names.py <program> <window>

Prints every object of the program's top-level window of that name that is showing, one a line:
its role, a tab, its name. Waits up to 10 seconds for the window. Exit codes: 0 found, 3 no such
window, 4 AT-SPI is missing (Debian packages python3-gi, gir1.2-atspi-2.0, at-spi2-core).
"""

import sys
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
except (ImportError, ValueError) as missing:
    print(f"AT-SPI is missing: {missing}", file=sys.stderr)
    sys.exit(4)


def showing(accessible):
    states = accessible.get_state_set()
    return states.contains(Atspi.StateType.SHOWING)


def walk(accessible, out):
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is None or not showing(child):
            continue
        out.append((child.get_role_name(), child.get_name() or ""))
        walk(child, out)


def find_window(program, title):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is None or application.get_name() != program:
            continue
        for child in range(application.get_child_count()):
            top = application.get_child_at_index(child)
            if top is not None and top.get_name() == title and showing(top):
                return top
    return None


def main(arguments):
    if len(arguments) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program, title = arguments
    end = time.monotonic() + 10
    window = find_window(program, title)
    while window is None and time.monotonic() < end:
        time.sleep(0.2)
        window = find_window(program, title)
    if window is None:
        print(f"{program} shows no window named {title!r}", file=sys.stderr)
        return 3
    objects = []
    walk(window, objects)
    for role, name in objects:
        print(f"{role}\t{name}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
