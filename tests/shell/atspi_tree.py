#!/usr/bin/python3
"""What a screen reader sees of one program, through AT-SPI.

atspi_tree.py PID                 prints every accessible object of the program, one JSON
                                  object a line: role, name, description, and the value (with
                                  its range and step) or the text where the object has them.
atspi_tree.py PID NAME VALUE      sets the value of the object called NAME that has one, as a
                                  screen reader would, then prints the tree.
"""
import json
import sys

import pyatspi


def program(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def objects(accessible):
    yield accessible
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is not None:
            yield from objects(child)


def describe(accessible):
    entry = {
        "role": accessible.getRoleName(),
        "name": accessible.name,
        "description": accessible.description,
    }
    try:
        value = accessible.queryValue()
        entry.update(value=value.currentValue, minimum=value.minimumValue,
                     maximum=value.maximumValue, step=value.minimumIncrement)
    except NotImplementedError:
        pass
    try:
        text = accessible.queryText()
        entry["text"] = text.getText(0, -1)
    except NotImplementedError:
        pass
    return entry


def main():
    app = program(int(sys.argv[1]))
    if app is None:
        return 1
    if len(sys.argv) == 4:
        for accessible in objects(app):
            if accessible.name != sys.argv[2]:
                continue
            try:
                accessible.queryValue().currentValue = float(sys.argv[3])
                break
            except NotImplementedError:  # a label of the same name
                pass
    for accessible in objects(app):
        print(json.dumps(describe(accessible), ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
