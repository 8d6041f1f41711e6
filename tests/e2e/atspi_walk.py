#!/usr/bin/python3
"""What a screen reader finds in a program's window, read through AT-SPI.

    atspi_walk.py --start                 starts the accessibility bus (before the program starts,
                                          so that the program's toolkit finds it)
    atspi_walk.py <program> <window>      prints every object of the window that is showing, one
                                          a line: role, a tab, the name, a tab, its path of roles

The window is the program's top-level object of that name; it is waited for up to 10 seconds.
Exit codes: 0 found, 3 no such window, 4 AT-SPI is missing (python3-gi, gir1.2-atspi-2.0).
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
    return states.contains(Atspi.StateType.SHOWING) and states.contains(Atspi.StateType.VISIBLE)


def walk(accessible, path, out):
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is None or not showing(child):
            continue
        role = child.get_role_name()
        here = f"{path}/{role}[{index}]"
        out.append((role, child.get_name() or "", here))
        walk(child, here, out)


def find_window(program, window):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is None or application.get_name() != program:
            continue
        for child in range(application.get_child_count()):
            top = application.get_child_at_index(child)
            if top is not None and top.get_name() == window and showing(top):
                return top
    return None


def main(arguments):
    if arguments == ["--start"]:
        Atspi.get_desktop(0)
        return 0
    if len(arguments) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program, name = arguments
    end = time.monotonic() + 10
    window = find_window(program, name)
    while window is None and time.monotonic() < end:
        time.sleep(0.2)
        window = find_window(program, name)
    if window is None:
        print(f"{program} shows no window named {name!r}", file=sys.stderr)
        return 3
    objects = []
    walk(window, window.get_role_name(), objects)
    for role, object_name, path in objects:
        print(f"{role}\t{object_name}\t{path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
