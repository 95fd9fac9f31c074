#!/usr/bin/env python3
"""Checks the English texts against the sources: check_messages.py TABLE SOURCE_FOLDER

A literal counts as a message key when it is passed to localizedString or localizedFormat, or to a
function that hands it on to them; when it ends as only keys do; or when it stands in a column of a
table whose other rows hold keys.
"""

import re
import sys
from collections import namedtuple
from pathlib import Path

TOKEN = re.compile(
    r"""//[^\n]*|/\*.*?\*/|R"(\w*)\(.*?\)\1"|"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*'"""
    r"""|\d[\w'.]*|\w+|\.\.\.|[=!]=|\S""", re.S)
PLACEHOLDER = re.compile(r"%%|%(?:(\d+)\$)?[-+0]*\d*(?:\.\d*)?[lhqz]*[@sdiuxXfeg]")
KEY_ENDING = re.compile(r"\w+Msg")

# Where a function takes the key, how many arguments it adds itself, and from where on it passes its
# own along (None: it does not).
Localizer = namedtuple("Localizer", "key adds passes_from")


class Group(list):
    """What stands between a pair of brackets: a list of tokens and groups for each comma."""

    def __init__(self, bracket, before):
        super().__init__([[]])
        self.bracket = bracket
        self.before = before  # The tokens that lead up to it.

    def name(self):
        return self.before[-1] if self.before and isinstance(self.before[-1], str) else None

    def walk(self, parents=()):
        yield self, parents
        for part in self:
            for item in part:
                if isinstance(item, Group):
                    yield from item.walk(parents + (self,))


def parse(text):
    stack = [Group("{", [])]
    for match in TOKEN.finditer(text):
        token, part = match[0], stack[-1][-1]
        if token in ("(", "[", "{"):
            stack.append(Group(token, part[-8:]))
            part.append(stack[-1])
        elif token in (")", "]", "}"):
            stack.pop()
        elif token == ",":
            stack[-1].append([])
        elif not token.startswith(("//", "/*")):
            part.append(token)
    return stack[0]


def literal(item):
    return item[1:-1] if isinstance(item, str) and item.startswith('"') else None


def keys_of(argument):
    """The literals that an argument may be: itself, or the branches of a conditional."""
    padded = [":", *argument, ":"]
    return [literal(item) for before, item, after in zip(padded, argument, padded[2:])
            if literal(item) and before in ("?", ":") and after == ":"]


def signature(body):
    """The name and the parameters of the function or named lambda whose body this is."""
    lead = [item for item in body.before if item not in ("const", "override")]
    if body.bracket != "{" or not lead or not isinstance(lead[-1], Group):
        return None, []
    parameters = lead[-1]
    is_lambda = parameters.before[-2:-1] == ["="] and len(parameters.before) > 2
    name = parameters.before[-3] if is_lambda else parameters.name()
    names = [(part[:part.index("=")] if "=" in part else part)[-1:] for part in parameters]
    return name, names


def calls(tree, localizers):
    """Each call with its key argument, the number of values for the text, and where it stands."""
    for group, parents in tree.walk():
        localizer = localizers.get(group.name()) if group.bracket == "(" else None
        if localizer and localizer.key < len(group):
            passed = 0 if localizer.passes_from is None else len(group) - localizer.passes_from
            yield group, group[localizer.key], localizer.adds + passed, parents


def with_forwarders(tree, known):
    """`known`, and the functions of `tree` that hand a parameter on to one of them as the key."""
    found = dict(known)
    for call, key, count, parents in calls(tree, known):
        for name, parameters in map(signature, reversed(parents)):
            if name and key in parameters:
                passes = call[-1][-1] == "..."
                found.setdefault(name, Localizer(parameters.index(key), count - passes,
                                                 len(parameters) - 1 if passes else None))
                break
    return found if found == known else with_forwarders(tree, found)


def implied_keys(tree, texts):
    for group, _ in tree.walk():
        literals = [literal(item) for part in group for item in part if literal(item)]
        yield from filter(KEY_ENDING.fullmatch, literals)
        rows = [part[0] for part in group if len(part) == 1 and isinstance(part[0], Group)]
        for cells in zip(*rows):
            column = {key for cell in cells for key in keys_of(cell)}
            if 2 * len(column & texts.keys()) > len(column):
                yield from column


def arguments_of(text):
    """The positions, from 1, of the arguments that a text shows."""
    positions = [match[1] for match in PLACEHOLDER.finditer(text) if match[0] != "%%"]
    return {int(each) for each in positions if each} | set(range(1, positions.count(None) + 1))


def problems(table, folder):
    texts = {}
    for line in map(str.strip, table.read_text("utf-8").splitlines()):
        if line and not line.startswith("#"):
            key, _, text = map(str.strip, line.partition("="))
            if key in texts or not text:
                yield f"{table.name}: {key} " + ("is there twice" if text else "has no text")
            texts[key] = text

    trees = {path: parse(path.read_text("utf-8")) for path in sorted(folder.rglob("*.[hc]*"))}
    shared = {"localizedString": Localizer(0, 0, None), "localizedFormat": Localizer(0, 0, 1)}
    for path, tree in trees.items():
        if path.suffix == ".h":
            shared = with_forwarders(tree, shared)

    for path, tree in trees.items():
        uses = [(key, count) for _, argument, count, _ in calls(tree, with_forwarders(tree, shared))
                for key in keys_of(argument)]
        for key in sorted({key for key, _ in uses}.union(implied_keys(tree, texts)) - texts.keys()):
            yield f"{path}: {key} has no text"
        for key, count in uses:
            if key in texts and arguments_of(texts[key]) != set(range(1, count + 1)):
                yield f"{path}: {key} is given {count} argument(s) for: {texts[key]}"


if __name__ == "__main__":
    sys.exit("\n".join(problems(Path(sys.argv[1]), Path(sys.argv[2]))) or None)
