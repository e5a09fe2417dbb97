#!/usr/bin/env python3
"""Prints an APT source entry for Debian's source packages, copied from the machine's own entry for
its release (the same address, suites, components and key), in the format that entry has; prints
nothing when no entry for the release is found.

    deb-src-entry.py CODENAME
"""

import glob
import sys


def deb822_entries(path):
    with open(path, encoding="utf-8") as f:
        stanza = {}
        for line in f.read().splitlines() + [""]:
            if line.startswith("#"):
                continue
            if not line.strip():
                if stanza:
                    yield stanza
                stanza = {}
                continue
            if line[0].isspace() and stanza:
                key = list(stanza)[-1]
                stanza[key] += "\n" + line
                continue
            key, _, value = line.partition(":")
            stanza[key.strip().lower()] = value.strip()


def from_deb822(codename):
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        for entry in deb822_entries(path):
            if "deb" in entry.get("types", "").split() and codename in entry.get("suites", "").split() \
                    and entry.get("enabled", "yes").lower() != "no":
                lines = ["Types: deb-src"]
                for key, name in (("uris", "URIs"), ("suites", "Suites"), ("components", "Components"),
                                  ("signed-by", "Signed-By")):
                    if key in entry:
                        lines.append(f"{name}: {entry[key]}")
                return "\n".join(lines) + "\n", "sources"
    return None


def from_one_line(codename):
    for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
        try:
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            continue
        for line in lines:
            words = line.split("#", 1)[0].split()
            if not words or words[0] != "deb":
                continue
            rest = words[1:]
            options = []
            if rest and rest[0].startswith("["):
                while rest:
                    options.append(rest.pop(0))
                    if options[-1].endswith("]"):
                        break
            if len(rest) >= 3 and rest[1] == codename:
                return " ".join(["deb-src"] + options + rest) + "\n", "list"
    return None


def main():
    codename = sys.argv[1]
    found = from_deb822(codename) or from_one_line(codename)
    if found:
        text, kind = found
        print(kind)
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
