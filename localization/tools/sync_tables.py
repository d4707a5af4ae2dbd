#!/usr/bin/env python3
"""Keeps the ten translation tables in step with LANG_RU.txt.

LANG_RU.txt holds the keys: every Russian text the program shows, mapped to itself. To add a
text, add its line to LANG_RU.txt where it belongs and run

    localization/tools/sync_tables.py --fix

which rewrites every other table in the order of LANG_RU.txt: existing translations are kept,
a new key gets an empty value (the tests fail until it is translated) and a key that is no
longer in LANG_RU.txt is dropped and listed. Without --fix the tables are only checked: UTF-8
with a byte-order mark, CR LF line ends, the keys of LANG_RU.txt in its order, no empty value.
"""
import os
import sys

TABLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tables")
CODES = ["RU", "EN", "DE", "FR", "ES", "IT", "PT", "HE", "KK", "SR"]
BOM = "\ufeff"


def read(code):
    with open(os.path.join(TABLES, "LANG_%s.txt" % code), "rb") as f:
        text = f.read().decode("utf-8")
    problems = []
    if not text.startswith(BOM):
        problems.append("no byte-order mark")
    body = text[len(BOM):] if text.startswith(BOM) else text
    if body.replace("\r\n", "").count("\n") or body.replace("\r\n", "").count("\r"):
        problems.append("a line does not end in CR LF")
    entries = []
    for line in body.replace("\r\n", "\n").replace("\r", "\n").split("\n"):
        if line:
            name, eq, value = line.partition("=")
            if not eq:
                problems.append("line without '=': %r" % line)
                continue
            entries.append((name, value))
    return entries, problems


def write(code, entries):
    data = BOM + "".join("%s=%s\r\n" % pair for pair in entries)
    with open(os.path.join(TABLES, "LANG_%s.txt" % code), "wb") as f:
        f.write(data.encode("utf-8"))


def main():
    fix = "--fix" in sys.argv[1:]
    ru, problems = read("RU")
    keys = [name for name, _ in ru]
    failed = bool(problems)
    for p in problems:
        print("LANG_RU: %s" % p)
    folded = {}
    for name in keys:
        if name.casefold() in folded:
            print("LANG_RU: %r repeats %r; the earlier line would always win" % (name, folded[name.casefold()]))
            failed = True
        folded[name.casefold()] = name
    if fix:
        write("RU", [(name, name) for name in keys])
    for code in CODES[1:]:
        entries, problems = read(code)
        values = dict(entries)
        if fix:
            for name in values.keys() - set(keys):
                print("LANG_%s: dropped %r" % (code, name))
            write(code, [(name, values.get(name, "")) for name in keys])
            entries = [(name, values.get(name, "")) for name in keys]
            problems = []
        for p in problems:
            print("LANG_%s: %s" % (code, p))
        if [name for name, _ in entries] != keys:
            print("LANG_%s: keys differ from LANG_RU.txt or stand in another order" % code)
            problems.append("order")
        empty = [name for name, value in entries if not value.strip()]
        for name in empty:
            print("LANG_%s: no translation for %r" % (code, name))
        failed = failed or bool(problems) or bool(empty)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
